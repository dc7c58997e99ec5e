/*
 * Tests the device-to-model support configuration. It covers the built-in fallback's contents and
 * lookup of a device identifier by its longest matching prefix. It covers merging a configuration
 * named after this repository with the built-in families, JSON encoding, and rejection of
 * malformed JSON. It also covers the ordering done by formatModelFiles and fetching a
 * configuration from the local repository server. The fetch tests reuse HubFixture, so every fetch
 * writes into a fresh cache folder. Any failure to fetch or decode must fall back to the built-in
 * configuration.
 */
#include "engine/core/FoundationExtensions.h"
#include "engine/models/ModelSupport.h"
#include "hub/HubTestFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace parlet::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAreArray;
using vendra::testing::HubTestServer;

const ModelSupportConfig& builtIn() {
    return Constants::fallbackModelSupportConfig();
}

TEST(ModelSupportTest, TheBuiltInConfiguration) {
    const ModelSupportConfig& config = builtIn();
    EXPECT_EQ(config.repoName, "parlet-coreml-fallback");
    EXPECT_EQ(config.repoVersion, "0.4");
    std::vector<std::optional<std::string>> chips;
    std::vector<size_t> supportedCounts;
    for (const DeviceSupport& device : config.deviceSupports) {
        chips.push_back(device.chips);
        supportedCounts.push_back(device.models.supported.size());
        // Every family splits the known models between its supported and disabled lists, so the
        // two sizes always add up to the known count.
        EXPECT_EQ(device.models.supported.size() + device.models.disabled.size(),
                  config.knownModels.size());
    }
    EXPECT_THAT(chips, ElementsAre("A12, A13, S9, S10", "A16, A17 Pro, A18", "M1", "M2, M3, M4",
                                   "A14", "A15"));
    // Counts line up with the chip order above: the M2 family at index 3 supports all 22, and the
    // A12 family only 4.
    EXPECT_THAT(supportedCounts, ElementsAre(4, 14, 13, 22, 6, 14));
    // The M2 family's list holds every known model.
    EXPECT_EQ(config.knownModels.size(), 22u);
    EXPECT_THAT(config.knownModels,
                UnorderedElementsAreArray(config.deviceSupports[3].models.supported));
    EXPECT_THAT(config.deviceSupports[3].models.disabled, IsEmpty());
    EXPECT_EQ(config.knownModels.front(), "openai_whisper-base");
    EXPECT_EQ(config.defaultSupport.models.defaultModel, "openai_whisper-base");
    // Devices matching no identifier get the default support, which has no chips and offers every
    // known model in known order.
    EXPECT_EQ(config.defaultSupport.models.supported, config.knownModels);
    EXPECT_FALSE(config.defaultSupport.chips.has_value());
}

TEST(ModelSupportTest, TheLongestMatchingIdentifierWins) {
    DebugLogCapture log;
    struct Case {
        const char* identifier;
        const char* defaultModel;
        size_t supported;
    };
    const Case cases[] = {
        {"Mac15,3", "openai_whisper-large-v3-v20240930", 22},
        {"MacBookPro18,3", "openai_whisper-large-v3-v20240930_626MB", 13},
        // "iPad13,1" of the A14 family is a prefix too, but "iPad13,16" of M1 is longer.
        {"iPad13,16", "openai_whisper-large-v3-v20240930_626MB", 13},
        {"iPad13,1", "openai_whisper-base", 6},
        {"iPhone12,8", "openai_whisper-tiny", 4},
        {"Unknown1,1", "openai_whisper-base", 22},
        {"", "openai_whisper-base", 22},
    };
    for (const Case& c : cases) {
        ModelSupport support = builtIn().modelSupport(c.identifier);
        EXPECT_EQ(support.defaultModel, c.defaultModel) << c.identifier;
        EXPECT_EQ(support.supported.size(), c.supported) << c.identifier;
    }
    // The log lists the identifiers of the whole matched family, not just the prefix that matched.
    EXPECT_TRUE(log.contains("Matched Mac15,3 to devices: [\"Mac14\", \"Mac15\", \"Mac16\","));
    EXPECT_TRUE(log.contains("No device support found for Unknown1,1, using default"));
    EXPECT_TRUE(log.contains("No device support found for , using default"));
}

TEST(ModelSupportTest, EqualLengthsGoToTheFirstFamily) {
    ModelSupportConfig config("someone-else", "1",
                              {{"first", {"Box1"}, {"one", {"one"}, {}}},
                               {"second", {"Box1", "Box"}, {"two", {"two"}, {}}}});
    // "Box1,2" matches "Box1" in both families at length 4, and the tie goes to the first. "Box2"
    // matches only "Box" of the second.
    EXPECT_EQ(config.modelSupport("Box1,2").defaultModel, "one");
    EXPECT_EQ(config.modelSupport("Box2").defaultModel, "two");
}

TEST(ModelSupportTest, MergingWithTheBuiltInFamilies) {
    // "parlet-coreml" is part of "parlet-coreml-fallback", so the built-in families come in.
    ModelSupportConfig merged(
        "parlet-coreml", "1.0",
        {{"M2+", {"Mac15", "Mac99"}, {"new_model", {"new_model", "openai_whisper-tiny"}, {}}},
         {"Other", {"Box1"}, {"box_model", {"box_model"}, {}}}});
    // The given families come first. "M2+" shares Mac15 with the built-in M2 family and replaces
    // it, "Other" shares nothing, and the five remaining built-in families follow: 2 + 5 = 7.
    ASSERT_EQ(merged.deviceSupports.size(), 7u);
    const DeviceSupport& m2 = merged.deviceSupports[0];
    EXPECT_EQ(m2.chips, "M2+");
    EXPECT_EQ(m2.identifiers, (std::vector<std::string>{"Mac15", "Mac99"}));
    EXPECT_EQ(m2.models.defaultModel, "new_model");
    // Given models come first, then the built-in M2 models not already present: 2 + 22 − 1 = 23,
    // because openai_whisper-tiny is listed once.
    ASSERT_EQ(m2.models.supported.size(), 23u);
    EXPECT_EQ(m2.models.supported[0], "new_model");
    EXPECT_EQ(m2.models.supported[1], "openai_whisper-tiny");
    EXPECT_EQ(m2.models.supported[2], "openai_whisper-tiny.en");
    EXPECT_THAT(merged.deviceSupports[1].models.supported, ElementsAre("box_model"));
    // The built-in families that share no identifier follow in their order; M2 is replaced.
    std::vector<std::optional<std::string>> chips;
    for (size_t i = 2; i < merged.deviceSupports.size(); ++i) {
        chips.push_back(merged.deviceSupports[i].chips);
    }
    EXPECT_THAT(chips, ElementsAre("A12, A13, S9, S10", "A16, A17 Pro, A18", "M1", "A14", "A15"));
    // Known models are the 22 built-in ones plus new_model and box_model. The "Other" family
    // therefore disables 24 − 1 = 23 of them.
    EXPECT_EQ(merged.knownModels.size(), 24u);
    EXPECT_THAT(merged.deviceSupports[1].models.disabled.size(), 23u);
    EXPECT_EQ(merged.modelSupport("Mac99,1").defaultModel, "new_model");
    EXPECT_EQ(merged.modelSupport("iPhone13,2").defaultModel, "openai_whisper-base");

    // Without the fallback, or under a foreign name, the families stay as given.
    for (const ModelSupportConfig& plain :
         {ModelSupportConfig("parlet-coreml", "1", {{"X", {"Mac15"}, {"m", {"m"}, {}}}}, false),
          ModelSupportConfig("someone-else", "1", {{"X", {"Mac15"}, {"m", {"m"}, {}}}})}) {
        ASSERT_EQ(plain.deviceSupports.size(), 1u);
        EXPECT_THAT(plain.deviceSupports[0].models.supported, ElementsAre("m"));
        EXPECT_THAT(plain.knownModels, ElementsAre("m"));
        EXPECT_EQ(plain.modelSupport("Mac15,3").defaultModel, "m");
        // Mac14 is not in family X, so the lookup reaches the default support, whose default stays
        // openai_whisper-base even though the only known model is "m".
        EXPECT_EQ(plain.modelSupport("Mac14,1").defaultModel, "openai_whisper-base");
    }
}

TEST(ModelSupportTest, JsonRoundTripAndMalformedConfigurations) {
    ModelSupportConfig config("someone-else", "2",
                              {{"X1", {"Box1", "Box2"}, {"a", {"a", "b"}, {}}},
                               {std::nullopt, {"Crate"}, {"b", {"b"}, {}}}});
    std::string json = config.toJson();
    // Neither disabled lists nor known models are written out. Decoding rebuilds them, so the
    // second family gets "a" disabled, from the known models a and b.
    EXPECT_EQ(json.find("disabled"), std::string::npos);
    EXPECT_EQ(json.find("knownModels"), std::string::npos);
    ModelSupportConfig decoded = ModelSupportConfig::fromJson(json);
    EXPECT_EQ(decoded.deviceSupports, config.deviceSupports);
    EXPECT_EQ(decoded.repoName, "someone-else");
    EXPECT_EQ(decoded.repoVersion, "2");
    EXPECT_THAT(decoded.deviceSupports[1].models.disabled, ElementsAre("a"));

    // Rejected inputs: empty text, a non-object, missing device_support, a numeric name,
    // device_support as an object, a non-object entry, an entry without models, identifiers as a
    // string, a numeric identifier, numeric chips, and models without a default. Absent chips, as
    // in the config above, are allowed.
    for (
        const char* bad :
        {"", "[]", "{\"name\":\"a\",\"version\":\"1\"}",
         R"({"name":1,"version":"1","device_support":[]})",
         R"({"name":"a","version":"1","device_support":{}})",
         R"({"name":"a","version":"1","device_support":[1]})",
         R"({"name":"a","version":"1","device_support":[{"identifiers":["x"]}]})",
         R"({"name":"a","version":"1","device_support":[{"identifiers":"x","models":{"default":"m","supported":[]}}]})",
         R"({"name":"a","version":"1","device_support":[{"identifiers":[1],"models":{"default":"m","supported":[]}}]})",
         R"({"name":"a","version":"1","device_support":[{"chips":3,"identifiers":[],"models":{"default":"m","supported":[]}}]})",
         R"({"name":"a","version":"1","device_support":[{"identifiers":[],"models":{"supported":[]}}]})"}) {
        EXPECT_THROW(ModelSupportConfig::fromJson(bad), ModelSupportConfigError) << bad;
    }
}

TEST(ModelSupportTest, RecommendedModelsUseTheBuiltInConfiguration) {
    DebugLogCapture log;
    // The machine's hardware model goes through the same built-in lookup, and the identifier is
    // logged.
    EXPECT_EQ(recommendedModels(), builtIn().modelSupport(korvan::hwModel()));
    EXPECT_TRUE(log.contains("Running on " + korvan::hwModel()));
}

TEST(ModelSupportTest, FormatModelFilesGroupsByVariant) {
    // Duplicates are dropped (openai_whisper-tiny appears twice, so eight names give seven), known
    // variants are ordered from tiny up to large-v3, and the unrecognised custom-model goes last.
    EXPECT_EQ(formatModelFiles({"openai_whisper-large-v3", "openai_whisper-small.en",
                                "custom-model", "distil-whisper_distil-large-v3",
                                "openai_whisper-tiny", "openai_whisper-large-v2",
                                "openai_whisper-small", "openai_whisper-tiny"}),
              (std::vector<std::string>{"openai_whisper-tiny", "openai_whisper-small",
                                        "openai_whisper-small.en", "openai_whisper-large-v2",
                                        "distil-whisper_distil-large-v3", "openai_whisper-large-v3",
                                        "custom-model"}));
    EXPECT_TRUE(formatModelFiles({}).empty());
}

constexpr const char* repo = "korvaninc/parlet-coreml";

// A configuration under a foreign name with one family. Its default support offers the same
// models, so that what this machine gets does not depend on the machine.
const char* const foreignConfig = R"({"name":"someone-else","version":"9","device_support":[
    {"chips":"Any","identifiers":["Box1"],
     "models":{"default":"openai_whisper-small",
               "supported":["openai_whisper-small","openai_whisper-base","custom_model"]}}]})";

class ModelSupportFetchTest : public HubFixture {
protected:
    ModelSupportConfig fetch(const std::string& name = "config.json") {
        return fetchModelSupportConfig(repo, base, std::nullopt, name, server.endpoint());
    }
};

TEST_F(ModelSupportFetchTest, ARemoteConfigurationWithAForeignNameIsUsedAsItIs) {
    server.addFile(repo, "config.json", foreignConfig);
    // A configuration under a foreign name is neither merged nor replaced, and the fetched file is
    // kept in the cache under models/repo.
    ModelSupportConfig config = fetch();
    EXPECT_EQ(config.repoName, "someone-else");
    ASSERT_EQ(config.deviceSupports.size(), 1u);
    EXPECT_THAT(config.knownModels,
                ElementsAre("openai_whisper-small", "openai_whisper-base", "custom_model"));
    EXPECT_TRUE(fs::exists(base / "models" / repo / "config.json"));

    // Globs are matched against the known models. "nothing" adds no match, custom_model is left
    // out, and base comes before small even though the configuration lists small first.
    EXPECT_EQ(fetchAvailableModels(repo, {"openai_*", "nothing"}, base, std::nullopt, "config.json",
                                   server.endpoint()),
              (std::vector<std::string>{"openai_whisper-base", "openai_whisper-small"}));
    ModelSupport recommended =
        recommendedRemoteModels(repo, base, std::nullopt, "config.json", server.endpoint());
    EXPECT_EQ(recommended, config.modelSupport(korvan::hwModel()));
    EXPECT_THAT(recommended.supported,
                ElementsAre("openai_whisper-small", "openai_whisper-base", "custom_model"));
}

TEST_F(ModelSupportFetchTest, ARemoteConfigurationOfThisRepositoryIsMergedWithTheBuiltInOne) {
    // Sharing Mac15 with the built-in M2 family, this family replaces it, leaving six families.
    // Its list grows to 1 + 22 = 23, which is also the known count.
    server.addFile(repo, "config.json", R"({"name":"parlet-coreml","version":"1.0",
        "device_support":[{"chips":"M2+","identifiers":["Mac15"],
                           "models":{"default":"new_model","supported":["new_model"]}}]})");
    ModelSupportConfig config = fetch();
    EXPECT_EQ(config.deviceSupports.size(), 6u);
    EXPECT_EQ(config.deviceSupports[0].models.supported.size(), 23u);
    EXPECT_EQ(config.knownModels.size(), 23u);
}

TEST_F(ModelSupportFetchTest, SeveralMatchingFilesUseTheFirst) {
    DebugLogCapture log;
    server.addFile(repo, "config.json", foreignConfig);
    server.addFile(repo, "config-old.json", "not json");
    // Both files match the glob, and the first one listed is used, so the undecodable
    // config-old.json is never parsed.
    EXPECT_EQ(fetch("config*.json").repoName, "someone-else");
    EXPECT_TRUE(log.contains("Multiple config files found (2): [\"config.json\", "
                             "\"config-old.json\"]. Using first matching file: config.json"));
}

TEST_F(ModelSupportFetchTest, FailuresGiveTheBuiltInConfiguration) {
    struct Case {
        const char* name;
        std::function<void(HubTestServer&)> arrange;
        const char* logged;
    };
    // Each case makes fetching fail in a different way and must still yield the built-in
    // configuration, with the reason logged.
    const Case cases[] = {
        {"no such file", [](HubTestServer& s) { s.addFile(repo, "other.json", "{}"); },
         "No config files found matching \"config.json\" in korvaninc/parlet-coreml, using "
         "fallback"},
        {"malformed", [](HubTestServer& s) { s.addFile(repo, "config.json", "{\"name\":"); },
         "Fetch model support config failed with error: Invalid model support configuration"},
        {"listing fails",
         [](HubTestServer& s) { s.setListingFault(HubTestServer::FileFault::withStatus(500)); },
         "Fetch model support config failed with error: Listing the files"},
        {"download fails",
         [](HubTestServer& s) {
             s.addFile(repo, "config.json", foreignConfig);
             // The file is listed but answers 404, so the failure happens at download rather than
             // listing.
             s.setFileFault(repo, "config.json", HubTestServer::FileFault::withStatus(404));
         },
         "Fetch model support config failed with error: Downloading config.json failed"},
        {"server down", nullptr, "Fetch model support config failed with error: Could not list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DebugLogCapture log;
        // A fresh server per case keeps one case's files and faults from reaching the next.
        HubTestServer local;
        std::string endpoint = HubTestServer::unusedEndpoint();
        if (c.arrange) {
            c.arrange(local);
            endpoint = local.endpoint();
        }
        ModelSupportConfig config =
            fetchModelSupportConfig(repo, base / c.name, std::nullopt, "config.json", endpoint);
        EXPECT_EQ(config.repoName, "parlet-coreml-fallback");
        EXPECT_EQ(config.deviceSupports, builtIn().deviceSupports);
        EXPECT_TRUE(log.contains(c.logged));
    }
}

} // namespace
} // namespace parlet::testing
