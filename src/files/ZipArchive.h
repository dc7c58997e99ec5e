#pragma once

#include <cstdint>
#include <map>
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
    // not verified. Throws ZipError.
    static std::map<std::string, std::vector<std::uint8_t>>
    extract(std::span<const std::uint8_t> bytes);
};

} // namespace vendra
