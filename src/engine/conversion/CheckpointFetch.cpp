#include "engine/conversion/CheckpointFetch.h"

#include "engine/conversion/CheckpointConfig.h"
#include "engine/conversion/CheckpointError.h"

#include <algorithm>
#include <set>

namespace parlet {

namespace {

const RepoFile* listed(const std::vector<RepoFile>& listing, const std::string& path) {
    auto found = std::find_if(listing.begin(), listing.end(),
                              [&](const RepoFile& file) { return file.path == path; });
    return found == listing.end() ? nullptr : &*found;
}

int64_t bytesOf(const std::vector<RepoFile>& files) {
    int64_t total = 0;
    for (const RepoFile& file : files) {
        total += file.size;
    }
    return total;
}

} // namespace

std::vector<RepoFile> checkpointFiles(const std::vector<RepoFile>& listing) {
    std::vector<RepoFile> files;
    for (const char* path : {"config.json", "tokenizer.json", "tokenizer_config.json"}) {
        const RepoFile* file = listed(listing, path);
        if (!file) {
            throw CheckpointError(std::string("The repository lacks ") + path);
        }
        files.push_back(*file);
    }
    if (const RepoFile* file = listed(listing, "generation_config.json")) {
        files.push_back(*file);
    }
    const RepoFile* weights = listed(listing, "model.safetensors");
    if (!weights) {
        weights = listed(listing, "model.safetensors.index.json");
    }
    if (!weights) {
        throw CheckpointError("The repository offers no weights in safetensors form");
    }
    files.push_back(*weights);
    return files;
}

void fetchCheckpoint(const HubApi& hub, std::string_view repo,
                     const std::filesystem::path& destination,
                     const std::function<void(double)>& onProgress,
                     const korvan::CancellationToken& cancellation) {
    const std::vector<RepoFile> listing = hub.listFiles(repo, "main", cancellation);
    const std::vector<RepoFile> first = checkpointFiles(listing);
    // Progress over `files`, which come after `before` bytes of `total`.
    auto fetch = [&](const std::vector<RepoFile>& files, int64_t before, int64_t total) {
        const int64_t own = bytesOf(files);
        hub.downloadFiles(
            repo, files, destination,
            [&](const korvan::Progress& progress) {
                if (onProgress && total > 0) {
                    const double done = static_cast<double>(before) +
                                        progress.fractionCompleted() * static_cast<double>(own);
                    onProgress(std::min(1.0, done / static_cast<double>(total)));
                }
            },
            "main", cancellation);
    };
    if (first.back().path != "model.safetensors.index.json") {
        fetch(first, 0, bytesOf(first));
        return;
    }
    // The shards' sizes are known once the index is read; the small files before it report no
    // progress, so the fraction never goes back.
    fetch(first, 0, 0);
    std::set<std::string> names;
    for (const auto& entry :
         parseShardIndex(readCheckpointText(destination / "model.safetensors.index.json"))) {
        names.insert(entry.second);
    }
    std::vector<RepoFile> shards;
    for (const std::string& name : names) {
        const RepoFile* shard = listed(listing, name);
        if (!shard) {
            throw CheckpointError("The repository lacks shard " + name +
                                  " that model.safetensors.index.json lists");
        }
        shards.push_back(*shard);
    }
    const int64_t small = bytesOf(first);
    fetch(shards, small, small + bytesOf(shards));
}

} // namespace parlet
