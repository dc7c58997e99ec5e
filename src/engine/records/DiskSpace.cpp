/*
 * Implements the free-space check: freeBytes asks statvfs about the nearest existing ancestor of a
 * folder, and requireFreeSpace adds a safety margin to the need and throws DiskSpaceError when the
 * total exceeds what is free.
 */
#include "engine/records/DiskSpace.h"

#include <optional>
#include <sys/statvfs.h>

namespace parlet {

DiskSpaceError::DiskSpaceError(std::string what, std::filesystem::path folder, int64_t neededBytes,
                               int64_t freeBytes)
    : std::runtime_error(what + " needs " + std::to_string(neededBytes) + " bytes in " +
                         folder.string() + ", where " + std::to_string(freeBytes) +
                         " bytes are free"),
      subject_(std::move(what)), folder_(std::move(folder)), neededBytes_(neededBytes),
      freeBytes_(freeBytes) {}

std::optional<int64_t> freeBytes(const std::filesystem::path& folder) {
    std::filesystem::path existing = std::filesystem::absolute(folder);
    std::error_code error;
    // statvfs needs an existing path, so this climbs parents; it stops at the root, which has no
    // relative path, and treats an exists() error as "missing".
    while (!std::filesystem::exists(existing, error) && existing.has_relative_path()) {
        existing = existing.parent_path();
    }
    struct statvfs status {};
    if (::statvfs(existing.c_str(), &status) != 0) {
        return std::nullopt;
    }
    // Blocks available to unprivileged writers times the fragment size.
    return static_cast<int64_t>(status.f_bavail) * static_cast<int64_t>(status.f_frsize);
}

void requireFreeSpace(const std::filesystem::path& folder, int64_t neededBytes,
                      const std::string& subject) {
    const std::optional<int64_t> available = freeBytes(folder);
    // For 1073741824 needed bytes the margin is 10737418 + 16777216 = 27514634 bytes.
    const int64_t margin = neededBytes / 100 + (int64_t{16} << 20);
    // An unreadable free space, or a need of zero or less, always passes.
    if (available && neededBytes > 0 && neededBytes + margin > *available) {
        throw DiskSpaceError(subject, folder, neededBytes, *available);
    }
}

} // namespace parlet
