#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace vendra {

// Minimal zip archives held in memory: entries stored without compression, one disk, no ZIP64,
// no data descriptors, no timestamps.
class ZipArchive {
public:
    struct Entry {
        std::string name; // written as its UTF-8 bytes
        std::vector<std::uint8_t> data;
    };

    class ZipError : public std::runtime_error {
    public:
        enum class Kind {
            corrupt,               // not an archive this reader understands, or out of bounds
            unsupportedCompression // an entry is compressed
        };

        explicit ZipError(Kind kind);
        Kind kind() const { return kind_; }

    private:
        Kind kind_;
    };

    // Names must be shorter than 64 KiB, at most 65 535 entries, sizes and offsets below 4 GiB.
    static std::vector<std::uint8_t> archive(const std::vector<Entry>& entries);

    // Entry name to data; a later entry with the same name replaces an earlier one. Checksums are
    // not verified. Entries whose records or data overlap are corrupt, so the extracted bytes
    // never add up to more than the archive itself. Throws ZipError.
    static std::map<std::string, std::vector<std::uint8_t>>
    extract(std::span<const std::uint8_t> bytes);

    // The data of the entry `name` (the last one of that name), or none when the archive has no
    // such entry. Checks the whole archive as extract() does, but copies only this entry.
    static std::optional<std::vector<std::uint8_t>>
    extractEntry(std::span<const std::uint8_t> bytes, const std::string& name);
};

} // namespace vendra
