/*
 * Computes the standard CRC-32 with lookup tables built at compile time. Eight bytes are folded
 * per step through eight tables, then the last zero to seven bytes go through table 0 one at a
 * time.
 */
#include "files/CRC32.h"

#include <array>

namespace vendra {
namespace {

// Eight tables let the loop fold eight bytes per step (slice-by-8); table 0 alone is the
// classic one-byte-at-a-time table.
using Tables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr Tables makeTables() {
    Tables tables{};
    for (std::uint32_t byte = 0; byte < 256; ++byte) {
        std::uint32_t crc = byte;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
        }
        tables[0][byte] = crc;
    }
    // tables[k][b] is tables[k-1][b] advanced by one more zero byte, that is, the CRC effect of
    // byte b followed by k zero bytes.
    for (std::size_t slice = 1; slice < tables.size(); ++slice) {
        for (std::size_t byte = 0; byte < 256; ++byte) {
            const std::uint32_t previous = tables[slice - 1][byte];
            tables[slice][byte] = (previous >> 8) ^ tables[0][previous & 0xFF];
        }
    }
    return tables;
}

constexpr Tables tables = makeTables();

std::uint32_t readLittleEndian32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

} // namespace

std::uint32_t CRC32::checksum(std::span<const std::uint8_t> bytes) {
    // The all-ones start and the final complement belong to this CRC; empty input returns
    // ~0xFFFFFFFF = 0.
    std::uint32_t crc = 0xFFFFFFFFu;
    const std::uint8_t* p = bytes.data();
    std::size_t remaining = bytes.size();
    for (; remaining >= 8; remaining -= 8, p += 8) {
        // Bytes are assembled little-endian explicitly, so the result does not depend on the
        // host's byte order. Byte j of the eight uses table 7 - j, since it still has 7 - j bytes
        // to pass.
        const std::uint32_t low = readLittleEndian32(p) ^ crc;
        const std::uint32_t high = readLittleEndian32(p + 4);
        crc = tables[7][low & 0xFF] ^ tables[6][(low >> 8) & 0xFF] ^ tables[5][(low >> 16) & 0xFF] ^
              tables[4][low >> 24] ^ tables[3][high & 0xFF] ^ tables[2][(high >> 8) & 0xFF] ^
              tables[1][(high >> 16) & 0xFF] ^ tables[0][high >> 24];
    }
    for (; remaining > 0; --remaining, ++p) {
        crc = (crc >> 8) ^ tables[0][(crc ^ *p) & 0xFF];
    }
    return ~crc;
}

} // namespace vendra
