#pragma once

// Refusing work that would fill the disk, before it starts: a download or a conversion checks
// that the bytes it will write fit in what the file system offers.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace parlet {

class DiskSpaceError : public std::runtime_error {
public:
    DiskSpaceError(std::string what, std::filesystem::path folder, int64_t neededBytes,
                   int64_t freeBytes);

    // What needs the space ("the checkpoint of openai/whisper-small", "the converted model").
    const std::string& subject() const { return subject_; }
    const std::filesystem::path& folder() const { return folder_; }
    int64_t neededBytes() const { return neededBytes_; }
    int64_t freeBytes() const { return freeBytes_; }

private:
    std::string subject_;
    std::filesystem::path folder_;
    int64_t neededBytes_;
    int64_t freeBytes_;
};

// Bytes an unprivileged process may still write below `folder` (its nearest existing ancestor),
// or nothing when the file system does not tell.
std::optional<int64_t> freeBytes(const std::filesystem::path& folder);

// Throws DiskSpaceError when `neededBytes` do not fit below `folder` with a margin of 1 % and
// 16 MiB for the file system's own bookkeeping; passes when the free space cannot be read.
void requireFreeSpace(const std::filesystem::path& folder, int64_t neededBytes,
                      const std::string& subject);

} // namespace parlet
