/*
 * Finds converter-ready checkpoints in the local Hugging Face cache. huggingFaceCacheFolder()
 * resolves the cache root from the environment, and findCachedCheckpoint() turns a repository name
 * into a snapshot folder. It accepts only snapshots that isCompleteCheckpoint() finds to hold
 * every file the converter reads.
 */
#include "engine/conversion/HuggingFaceCache.h"

#include "engine/conversion/CheckpointConfig.h"
#include "engine/conversion/CheckpointError.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace parlet {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset, so HF_HOME= falls through to the next candidate.
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::string(value);
}

bool isFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

} // namespace

std::optional<fs::path> huggingFaceCacheFolder() {
    if (auto cache = environment("HF_HUB_CACHE")) {
        return fs::path(*cache);
    }
    if (auto home = environment("HF_HOME")) {
        return fs::path(*home) / "hub";
    }
    if (auto xdg = environment("XDG_CACHE_HOME")) {
        return fs::path(*xdg) / "huggingface" / "hub";
    }
    if (auto home = environment("HOME")) {
        return fs::path(*home) / ".cache" / "huggingface" / "hub";
    }
    return std::nullopt;
}

bool isCompleteCheckpoint(const fs::path& folder) {
    for (const char* file : {"config.json", "tokenizer.json", "tokenizer_config.json"}) {
        if (!isFile(folder / file)) {
            return false;
        }
    }
    if (isFile(folder / "model.safetensors")) {
        return true;
    }
    if (!isFile(folder / "model.safetensors.index.json")) {
        return false;
    }
    // A malformed or unreadable index marks the folder incomplete instead of failing the search.
    // Every shard it names must be a regular file, so a dangling link counts as missing.
    try {
        const auto shards =
            parseShardIndex(readCheckpointText(folder / "model.safetensors.index.json"));
        return std::all_of(shards.begin(), shards.end(),
                           [&](const auto& entry) { return isFile(folder / entry.second); });
    } catch (const CheckpointError&) {
        return false;
    }
}

std::optional<fs::path> findCachedCheckpoint(const fs::path& cache, std::string_view repo) {
    const auto slash = repo.find('/');
    // Exactly one slash is required: "owner/name" maps to "models--owner--name", while "name" or
    // "a/b/c" give nothing.
    if (slash == std::string_view::npos || repo.find('/', slash + 1) != std::string_view::npos) {
        return std::nullopt;
    }
    const fs::path root = cache / ("models--" + std::string(repo.substr(0, slash)) + "--" +
                                   std::string(repo.substr(slash + 1)));
    std::error_code error;
    std::ifstream reference(root / "refs" / "main");
    std::string revision;
    // Only the first whitespace-separated word of refs/main is used. A word containing a slash, or
    // equal to "." or "..", is skipped so the path cannot leave the snapshots folder.
    if (reference >> revision && revision.find('/') == std::string::npos && revision != "." &&
        revision != "..") {
        const fs::path named = root / "snapshots" / revision;
        if (isCompleteCheckpoint(named)) {
            return named;
        }
    }
    std::vector<std::pair<fs::file_time_type, fs::path>> snapshots;
    for (fs::directory_iterator it(root / "snapshots", error), end; !error && it != end;
         it.increment(error)) {
        if (isCompleteCheckpoint(it->path())) {
            snapshots.emplace_back(fs::last_write_time(it->path(), error), it->path());
        }
    }
    if (snapshots.empty()) {
        return std::nullopt;
    }
    // Pairs compare by modification time first, so the newest complete snapshot wins, and equal
    // times fall to the greater path.
    return std::max_element(snapshots.begin(), snapshots.end())->second;
}

} // namespace parlet
