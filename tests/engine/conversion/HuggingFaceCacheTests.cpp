/*
 * Tests finding a checkpoint in a Hugging Face hub cache and finding the cache folder itself. The
 * fixture builds a throwaway cache per process under the temporary folder: a repository folder
 * with snapshot folders whose files link into blobs/, plus an optional refs/main naming a
 * revision, all removed after each test. findCachedCheckpoint is checked for which snapshot it
 * picks, and huggingFaceCacheFolder for the precedence of the environment variables.
 */
#include "ScopedEnvironment.h"
#include "engine/conversion/HuggingFaceCache.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
using parlet::findCachedCheckpoint;
using parlet::huggingFaceCacheFolder;
using vendra::testing::ScopedEnvironment;

namespace {

class HuggingFaceCache : public testing::Test {
protected:
    void SetUp() override {
        // Per-process path, cleared of leftovers; repo_ is not created here, so a test starts with
        // no cache at all.
        cache_ = fs::temp_directory_path() / ("hf-cache-tests-" + std::to_string(getpid()));
        fs::remove_all(cache_);
        // Hub layout: the repository id with "/" turned into "--" after a "models--" prefix.
        repo_ = cache_ / "models--openai--whisper-small";
    }
    void TearDown() override { fs::remove_all(cache_); }

    // A snapshot whose files are links into blobs/, as the ecosystem's tools store them.
    fs::path snapshot(const std::string& revision, const std::vector<std::string>& files) {
        const auto folder = repo_ / "snapshots" / revision;
        fs::create_directories(folder);
        fs::create_directories(repo_ / "blobs");
        for (const auto& file : files) {
            const auto blob = repo_ / "blobs" / (revision + "-" + file);
            // The index lists two shards; every other file just holds "{}".
            std::ofstream(blob)
                << (file == "model.safetensors.index.json"
                        ? R"({"weight_map": {"a": "model-00001-of-00002.safetensors",
                                                             "b": "model-00002-of-00002.safetensors"}})"
                        : "{}");
            // Relative links resolve inside the cache wherever it lives.
            fs::create_symlink(fs::relative(blob, folder), folder / file);
        }
        return folder;
    }

    void pointMainAt(const std::string& revision) {
        fs::create_directories(repo_ / "refs");
        // refs/main holds the revision name of the snapshot it points to.
        std::ofstream(repo_ / "refs" / "main") << revision;
    }

    fs::path cache_;
    fs::path repo_;
};

const std::vector<std::string> baseFiles{"config.json", "tokenizer.json", "tokenizer_config.json"};

// Takes the list by value, so baseFiles stays unchanged.
std::vector<std::string> with(std::vector<std::string> files, std::vector<std::string> more) {
    files.insert(files.end(), more.begin(), more.end());
    return files;
}

} // namespace

TEST_F(HuggingFaceCache, FindsTheSnapshotMainNamesOrElseTheNewestCompleteOne) {
    EXPECT_EQ(findCachedCheckpoint(cache_, "openai/whisper-small"), std::nullopt) << "no cache";

    const auto single = snapshot("aaa", with(baseFiles, {"model.safetensors"}));
    EXPECT_EQ(findCachedCheckpoint(cache_, "openai/whisper-small"), single);
    EXPECT_EQ(findCachedCheckpoint(cache_, "openai/whisper-base"), std::nullopt);
    // A repository id climbing out with ".." must find nothing.
    EXPECT_EQ(findCachedCheckpoint(cache_, "openai/whisper-small/../x"), std::nullopt);

    const auto sharded = snapshot(
        "bbb", with(baseFiles, {"model.safetensors.index.json", "model-00001-of-00002.safetensors",
                                "model-00002-of-00002.safetensors"}));
    pointMainAt("bbb");
    EXPECT_EQ(findCachedCheckpoint(cache_, "openai/whisper-small"), sharded);

    // main moves to a snapshot with a shard missing (and one with only PyTorch weights): the
    // newest complete one stands in.
    snapshot("ccc",
             with(baseFiles, {"model.safetensors.index.json", "model-00001-of-00002.safetensors"}));
    snapshot("ddd", with(baseFiles, {"pytorch_model.bin"}));
    pointMainAt("ccc");
    // Both aaa and bbb are complete; moving aaa an hour ahead makes it the newest complete one,
    // since ccc lacks a shard and ddd has no safetensors weights.
    fs::last_write_time(single, fs::file_time_type::clock::now() + std::chrono::hours(1));
    EXPECT_EQ(findCachedCheckpoint(cache_, "openai/whisper-small"), single);

    // A link whose blob is gone counts as missing.
    fs::remove_all(repo_ / "blobs" / "aaa-model.safetensors");
    // With aaa's blob gone its link dangles, so bbb is the only complete snapshot left.
    EXPECT_EQ(findCachedCheckpoint(cache_, "openai/whisper-small"), sharded);
}

TEST_F(HuggingFaceCache, FolderFollowsTheEcosystemsVariables) {
    ScopedEnvironment home("HOME", "/home/someone");
    ScopedEnvironment xdg("XDG_CACHE_HOME", std::nullopt);
    ScopedEnvironment hfHome("HF_HOME", std::nullopt);
    ScopedEnvironment hubCache("HF_HUB_CACHE", std::nullopt);
    EXPECT_EQ(huggingFaceCacheFolder(), fs::path("/home/someone/.cache/huggingface/hub"));
    {
        ScopedEnvironment set("XDG_CACHE_HOME", "/xdg");
        // Each later variable overrides the earlier ones: XDG_CACHE_HOME, then HF_HOME, then
        // HF_HUB_CACHE used as is.
        EXPECT_EQ(huggingFaceCacheFolder(), fs::path("/xdg/huggingface/hub"));
        ScopedEnvironment setHome("HF_HOME", "/hf");
        EXPECT_EQ(huggingFaceCacheFolder(), fs::path("/hf/hub"));
        ScopedEnvironment setCache("HF_HUB_CACHE", "/cache");
        EXPECT_EQ(huggingFaceCacheFolder(), fs::path("/cache"));
    }
    ScopedEnvironment noHome("HOME", std::nullopt);
    // The inner scope has unset the other variables again, so without HOME there is nothing to
    // build a folder from.
    EXPECT_EQ(huggingFaceCacheFolder(), std::nullopt);
}
