#pragma once

#include <cstdint>
#include <span>

namespace vendra {

// The CRC-32 of zip, zlib and ISO-HDLC (reflected polynomial 0xEDB88320).
struct CRC32 {
    static std::uint32_t checksum(std::span<const std::uint8_t> bytes);
};

} // namespace vendra
