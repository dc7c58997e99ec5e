/*
 * Covers the free helpers: batching and order-keeping deduplication of vectors, glob filtering of
 * path lists, machine information read from Linux sources, resident memory and its peak, the
 * documents directory chosen from the environment and the user-dirs file, random version-4 UUIDs,
 * and the names and busy flags of model states. The documents test swaps HOME, XDG_CONFIG_HOME and
 * XDG_DOCUMENTS_DIR through ScopedEnvironment objects, which restore them when they leave scope.
 * It writes into a per-process temporary home and removes that home at the end.
 */
#include "ScopedEnvironment.h"
#include "engine/core/FoundationExtensions.h"
#include "engine/core/ModelState.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <unistd.h>
#include <vector>

namespace korvan {
namespace {

using vendra::testing::ScopedEnvironment;

TEST(ListHelpersTest, Batched) {
    std::vector<int> five = {1, 2, 3, 4, 5};
    // Five items in batches of 2 give two full batches and a last batch with the one leftover
    // item. A size at or above the count gives one batch, and a size of 0 is rejected.
    EXPECT_EQ(batched(five, 2), (std::vector<std::vector<int>>{{1, 2}, {3, 4}, {5}}));
    EXPECT_EQ(batched(five, 5), (std::vector<std::vector<int>>{{1, 2, 3, 4, 5}}));
    EXPECT_EQ(batched(five, 16), (std::vector<std::vector<int>>{{1, 2, 3, 4, 5}}));
    EXPECT_TRUE(batched(std::vector<int>{}, 3).empty());
    EXPECT_THROW(batched(five, 0), std::invalid_argument);
}

TEST(ListHelpersTest, OrderedSetKeepsFirstOccurrences) {
    EXPECT_EQ(orderedSet(std::vector<int>{3, 1, 3, 2, 1}), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(orderedSet(std::vector<std::string>{"b", "a", "b"}),
              (std::vector<std::string>{"b", "a"}));
}

TEST(ListHelpersTest, MatchingGlob) {
    std::vector<std::string> files = {
        "openai_whisper-small/AudioEncoder.mlmodelc/model.safetensors",
        "openai_whisper-small/config.json", "config.json", "other/x.json"};
    EXPECT_EQ(
        matching(files, "openai_whisper-small/*"),
        (std::vector<std::string>{"openai_whisper-small/AudioEncoder.mlmodelc/model.safetensors",
                                  "openai_whisper-small/config.json"}));
    EXPECT_EQ(matching(files, "*.json"),
              (std::vector<std::string>{"openai_whisper-small/config.json", "config.json",
                                        "other/x.json"}));
    EXPECT_EQ(matching(files, "config.[jx]son"), (std::vector<std::string>{"config.json"}));
    EXPECT_TRUE(matching(files, "nothing*").empty());
}

TEST(MachineInformationTest, ReadsLinuxSources) {
    // Unknown and empty sysctl names give an empty string rather than an error.
    EXPECT_EQ(stringFromSysctl("kern.unknown"), "");
    EXPECT_EQ(stringFromSysctl(""), "");
    EXPECT_EQ(hwModel(), stringFromSysctl("hw.model"));
    if (std::filesystem::exists("/proc/cpuinfo")) {
        EXPECT_FALSE(threads().empty());
        EXPECT_GT(std::stoi(threads()), 0);
    }
    // Each text must be free of newline and NUL characters, so values read from files come back
    // trimmed.
    for (const std::string* text : {&processor(), &cores(), &vendor(), &family(), &hwModel()}) {
        EXPECT_EQ(text->find('\n'), std::string::npos);
        EXPECT_EQ(text->find('\0'), std::string::npos);
    }
}

TEST(MachineInformationTest, ResidentMemoryAndItsPeak) {
    const auto bytes = residentMemoryBytes();
    ASSERT_TRUE(bytes.has_value());
    // A running test process already holds more than 1 MiB resident.
    EXPECT_GT(*bytes, 1024u * 1024u);
    // 64 MiB touched (through volatile stores, which the compiler keeps), then given back: the
    // peak still counts them.
    {
        // 64 << 20 bytes is 64 MiB. Writing one byte at each 4096-byte step touches every page so
        // it becomes resident, and the check only asks for 60 MiB of that to show.
        std::vector<char> block(64u << 20);
        volatile char* pages = block.data();
        for (std::size_t i = 0; i < block.size(); i += 4096) {
            pages[i] = 1;
        }
        ASSERT_GE(residentMemoryBytes().value_or(0), *bytes + (60u << 20));
    }
    // The block is freed when its scope ends, so current memory may drop, but the peak must still
    // include the 60 MiB.
    const auto peak = peakResidentMemoryBytes();
    ASSERT_TRUE(peak.has_value());
    EXPECT_GE(*peak, *bytes + (60u << 20));
}

TEST(DocumentsDirectoryTest, FollowsTheUserDirsRules) {
    std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("documents-test-" + std::to_string(getpid()));
    // Only .config is created: the test compares returned paths and never needs the Documents
    // folders to exist.
    std::filesystem::create_directories(home / ".config");
    ScopedEnvironment homeVariable("HOME", home.string());
    // With XDG_CONFIG_HOME unset, the user-dirs file is looked up under HOME/.config.
    ScopedEnvironment configHome("XDG_CONFIG_HOME", std::nullopt);
    struct Case {
        std::optional<std::string> variable;
        std::optional<std::string> userDirs;
        std::filesystem::path expected;
    };
    // The cases in order: with no file the result is HOME/Documents; a $HOME-based entry in the
    // file is expanded; an absolute entry is taken as it is, and other keys are ignored; an
    // unquoted relative entry is refused and falls back to HOME/Documents; an XDG_DOCUMENTS_DIR
    // variable wins over the file.
    const Case cases[] = {
        {std::nullopt, std::nullopt, home / "Documents"},
        {std::nullopt, "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumenty\"\n",
         home / "Dokumenty"},
        {std::nullopt, "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"/srv/docs\"\n",
         "/srv/docs"},
        {std::nullopt, "XDG_DOCUMENTS_DIR=relative/not/allowed\n", home / "Documents"},
        {"/data/papers", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumenty\"\n", "/data/papers"},
    };
    for (const Case& c : cases) {
        // The file from the previous case is removed first, so a case without a file really has
        // none.
        std::filesystem::remove(home / ".config" / "user-dirs.dirs");
        if (c.userDirs) {
            std::ofstream(home / ".config" / "user-dirs.dirs") << *c.userDirs;
        }
        // Declared inside the loop, so the variable is set or unset for this case only and is
        // restored before the next one.
        ScopedEnvironment variable("XDG_DOCUMENTS_DIR", c.variable);
        EXPECT_EQ(documentsDirectory(), c.expected) << c.userDirs.value_or("(no file)");
    }
    std::filesystem::remove_all(home);
}

// 8-4-4-4-12 upper-case hexadecimal digits, version 4, RFC 4122 variant.
bool isCanonicalVersionFour(const std::string& uuid) {
    if (uuid.size() != 36) {
        return false;
    }
    // Positions 8, 13, 18 and 23 must be hyphens, which gives groups of 8, 4, 4, 4 and 12
    // characters. Every other position must be 0-9 or A-F, so lower-case hex fails.
    for (size_t i = 0; i < uuid.size(); ++i) {
        bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        char c = uuid[i];
        if (hyphen ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    // Index 14 is the first character of the third group and must be 4. Index 19 opens the fourth
    // group and must be 8, 9, A or B.
    return uuid[14] == '4' && std::string_view("89AB").find(uuid[19]) != std::string_view::npos;
}

TEST(RandomUUIDTest, CanonicalVersionFourAndDistinct) {
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        std::string uuid = randomUUIDString();
        EXPECT_TRUE(isCanonicalVersionFour(uuid)) << uuid;
        seen.insert(uuid);
    }
    // 100 set entries from 100 calls means no two generated strings were equal.
    EXPECT_EQ(seen.size(), 100u);
}

TEST(ModelStateTest, DescriptionsAndBusyStates) {
    const std::pair<const char*, bool> expected[] = {
        {"Unloading", true},   {"Unloaded", false},    {"Loading", true},
        {"Loaded", false},     {"Specializing", true}, {"Specialized", false},
        {"Downloading", true}, {"Downloaded", false},
    };
    // The size check keeps the loop from reading past expected, and allModelStates must list the
    // states in the same order as the table.
    ASSERT_EQ(allModelStates.size(), std::size(expected));
    for (size_t i = 0; i < allModelStates.size(); ++i) {
        EXPECT_EQ(description(allModelStates[i]), expected[i].first);
        EXPECT_EQ(isBusy(allModelStates[i]), expected[i].second) << expected[i].first;
    }
}

} // namespace
} // namespace korvan
