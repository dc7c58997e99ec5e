/*
 * Picks the files a conversion needs out of a repository listing and downloads them, all from one
 * commit, with a fallback to an earlier download when offline. fetchCheckpoint resolves "main" to
 * a commit, lists that commit, saves the listing beside the files as .listing.json, then downloads
 * the fixed files. For a sharded checkpoint, the index fetched in that first pass is read to learn
 * the shards, which a second pass fetches. When resolving or listing fails with a network error,
 * the saved listing is read back, and if every file it implies matches on disk, nothing is
 * downloaded.
 */
#include "engine/conversion/CheckpointFetch.h"

#include "engine/conversion/CheckpointConfig.h"
#include "engine/conversion/CheckpointError.h"
#include "engine/core/Logging.h"
#include "engine/hub/HubFileFetch.h"
#include "engine/records/DiskSpace.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>

namespace parlet {

namespace {

// Exact, linear path match. The returned pointer points into `listing`, so it stays valid only
// while that vector lives unchanged.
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
    // The single model.safetensors is preferred. The index is taken only when the single file is
    // not listed.
    const RepoFile* weights = listed(listing, "model.safetensors");
    if (!weights) {
        weights = listed(listing, "model.safetensors.index.json");
    }
    if (!weights) {
        throw CheckpointError("The repository offers no weights in safetensors form");
    }
    // The weights entry always goes last. wholeCheckpoint and fetchCheckpoint test
    // files.back().path to tell a sharded checkpoint from a single file.
    files.push_back(*weights);
    return files;
}

namespace {

constexpr const char* listingRecord = ".listing.json";

// Writes the listing in the tree-listing JSON shape that parseTreeListing reads back. "oid" and
// "lfs" are written only when their hashes are known, so an empty hash is never recorded.
void writeListingRecord(const std::filesystem::path& destination,
                        const std::vector<RepoFile>& listing) {
    nlohmann::json entries = nlohmann::json::array();
    for (const RepoFile& file : listing) {
        nlohmann::json entry = {{"type", "file"}, {"path", file.path}, {"size", file.size}};
        if (!file.blobId.empty()) {
            entry["oid"] = file.blobId;
        }
        if (!file.sha256.empty()) {
            entry["lfs"] = {{"oid", file.sha256}, {"size", file.size}};
        }
        entries.push_back(std::move(entry));
    }
    // The destination may not exist yet, because the record is written before any download.
    std::filesystem::create_directories(destination);
    std::ofstream out(destination / listingRecord, std::ios::binary | std::ios::trunc);
    out << entries.dump();
}

// A missing or unparsable record gives nullopt, which isWholeOnDisk treats as "not whole".
std::optional<std::vector<RepoFile>> readListingRecord(const std::filesystem::path& destination) {
    std::ifstream in(destination / listingRecord, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    try {
        return parseTreeListing(std::string(std::istreambuf_iterator<char>(in), {}));
    } catch (const HubError&) {
        return std::nullopt;
    }
}

// The files of the checkpoint that `destination` must hold: those of `checkpointFiles`, and the
// shards its index names once the index is there.
std::vector<RepoFile> wholeCheckpoint(const std::vector<RepoFile>& listing,
                                      const std::filesystem::path& destination) {
    std::vector<RepoFile> files = checkpointFiles(listing);
    // A sharded checkpoint's index is read from `destination`, so it must already have been
    // downloaded there.
    if (files.back().path != "model.safetensors.index.json") {
        return files;
    }
    // The index repeats each shard name for many tensors. The set keeps each name once, so every
    // shard is fetched once, in sorted order.
    std::set<std::string> names;
    for (const auto& entry :
         parseShardIndex(readCheckpointText(destination / "model.safetensors.index.json"))) {
        names.insert(entry.second);
    }
    for (const std::string& name : names) {
        const RepoFile* shard = listed(listing, name);
        if (!shard) {
            throw CheckpointError("The repository lacks shard " + name +
                                  " that model.safetensors.index.json lists");
        }
        files.push_back(*shard);
    }
    return files;
}

// Whether a checkpoint fetched before is whole and matches the listing it was fetched by, so
// that it can be converted without a connection.
bool isWholeOnDisk(const std::filesystem::path& destination) {
    const auto listing = readListingRecord(destination);
    if (!listing) {
        return false;
    }
    // Any failure counts as "not whole" rather than propagating, for example an unreadable index
    // or a shard absent from the listing. Each listed path must also pass isSafeRepoPath before
    // its file is compared.
    try {
        for (const RepoFile& file : wholeCheckpoint(*listing, destination)) {
            if (!isSafeRepoPath(file.path) || !hub::matchesListing(file, destination / file.path)) {
                return false;
            }
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// Bytes of the files not yet whole in `destination`.
int64_t missingBytes(const std::vector<RepoFile>& files, const std::filesystem::path& destination) {
    int64_t missing = 0;
    for (const RepoFile& file : files) {
        std::error_code error;
        // The error_code overload does not throw, so an absent file simply counts in full. Only
        // sizes are compared, so a partial file counts its whole listed size and the free-space
        // check asks for at least what is needed.
        const auto size = std::filesystem::file_size(destination / file.path, error);
        if (error || size != static_cast<uintmax_t>(file.size)) {
            missing += file.size;
        }
    }
    return missing;
}

} // namespace

void fetchCheckpoint(const HubApi& hub, std::string_view repo,
                     const std::filesystem::path& destination,
                     const std::function<void(double)>& onProgress,
                     const korvan::CancellationToken& cancellation) {
    std::string commit;
    std::vector<RepoFile> listing;
    try {
        // Every file from one commit: a change pushed meanwhile is not mixed in.
        commit = hub.resolveRevision(repo, "main", cancellation);
        listing = hub.listFiles(repo, commit, cancellation);
    } catch (const HubError& error) {
        // Only network failures fall back to the saved copy. Any other hub error is rethrown even
        // when a whole copy is on disk.
        if (error.kind() == HubError::Kind::network && isWholeOnDisk(destination)) {
            korvan::Logging::info("Converting the checkpoint of", repo,
                                  "fetched before, offline:", error.what());
            return;
        }
        throw;
    }
    // checkpointFiles runs before the record is written, so a listing that lacks a required file
    // throws and leaves no record behind.
    const std::vector<RepoFile> first = checkpointFiles(listing);
    writeListingRecord(destination, listing);
    const std::string subject = "the checkpoint of " + std::string(repo);
    // Progress over `files`, which come after `before` bytes of `total`.
    auto fetch = [&](const std::vector<RepoFile>& files, int64_t before, int64_t total) {
        requireFreeSpace(destination, missingBytes(files, destination), subject);
        const int64_t own = bytesOf(files);
        hub.downloadFiles(
            repo, files, destination,
            [&](const korvan::Progress& progress) {
                if (onProgress && total > 0) {
                    // Worked example: before = 1,000, own = 9,000, total = 10,000 and half done
                    // gives (1,000 + 4,500) / 10,000 = 0.55. The min keeps rounding from passing
                    // 1.
                    const double done = static_cast<double>(before) +
                                        progress.fractionCompleted() * static_cast<double>(own);
                    onProgress(std::min(1.0, done / static_cast<double>(total)));
                }
            },
            commit, cancellation);
    };
    // A single-file checkpoint knows all its sizes up front, so one pass covers the whole 0…1
    // range.
    if (first.back().path != "model.safetensors.index.json") {
        fetch(first, 0, bytesOf(first));
        return;
    }
    // The shards' sizes are known once the index is read; the small files before it report no
    // progress, so the fraction never goes back.
    fetch(first, 0, 0);
    const std::vector<RepoFile> whole = wholeCheckpoint(listing, destination);
    // `whole` starts with checkpointFiles(listing), the same entries as `first`, so the shards are
    // exactly its tail.
    const std::vector<RepoFile> shards(whole.begin() + static_cast<std::ptrdiff_t>(first.size()),
                                       whole.end());
    const int64_t small = bytesOf(first);
    // With 2 MB of small files and 3 GB of shards, progress starts near 0.0007 and ends at 1.
    fetch(shards, small, small + bytesOf(shards));
}

} // namespace parlet
