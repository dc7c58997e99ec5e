/*
 * Locates the model folders below the documents directory, and measures and deletes them. Sizes
 * count blocks actually allocated, file by file.
 */
#include "app/ModelStore.h"

#include "engine/core/FoundationExtensions.h"

#include <sys/stat.h>

namespace vendra {

namespace fs = std::filesystem;

namespace {

// st_blocks counts 512-byte units whatever the file system's block size.
constexpr int64_t statBlockBytes = 512;

// lstat measures a symbolic link itself, not its target. Directories and entries that cannot be
// examined add 0. E.g. a 1-byte file on a file system with 4096-byte blocks has st_blocks 8, so it
// counts 4096 bytes.
int64_t allocatedBytes(const fs::path& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || S_ISDIR(status.st_mode)) {
        return 0;
    }
    return static_cast<int64_t>(status.st_blocks) * statBlockBytes;
}

} // namespace

fs::path ModelStore::root() {
    return korvan::documentsDirectory() / "huggingface" / "models" / "korvaninc" / "parlet-coreml";
}

fs::path ModelStore::folder(WhisperModel model) {
    return root() / std::string(rawValue(model));
}

std::optional<int64_t> ModelStore::sizeOnDisk(WhisperModel model) {
    const fs::path folder = ModelStore::folder(model);
    std::error_code error;
    // An error while checking also gives nullopt, the same as a missing folder.
    if (!fs::exists(folder, error)) {
        return std::nullopt;
    }
    fs::recursive_directory_iterator entries(folder, fs::directory_options::skip_permission_denied,
                                             error);
    if (error) {
        return 0;
    }
    int64_t total = 0;
    // The walk stops at the first error and keeps what it has summed so far.
    for (const fs::recursive_directory_iterator end; entries != end; entries.increment(error)) {
        if (error) {
            break;
        }
        total += allocatedBytes(entries->path());
    }
    return total;
}

void ModelStore::deleteModel(WhisperModel model) {
    const fs::path folder = ModelStore::folder(model);
    // symlink_status makes a dangling symbolic link count as present, so it is removed instead of
    // being reported missing.
    if (!fs::exists(fs::symlink_status(folder))) {
        throw fs::filesystem_error("Cannot delete the model", folder,
                                   std::make_error_code(std::errc::no_such_file_or_directory));
    }
    fs::remove_all(folder);
}

} // namespace vendra
