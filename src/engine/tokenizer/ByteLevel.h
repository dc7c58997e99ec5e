#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace parlet::byteLevel {

// Byte-level BPE writes every byte as a printable character: printable Latin-1 bytes stand for
// themselves, the others (controls, space, soft hyphen) for U+0100 onwards in byte order.
const std::array<char32_t, 256>& byteToCharacter();

// The bytes that a vocabulary token text stands for, or nothing when a character of it is not
// one of the 256 byte characters.
std::optional<std::string> tokenTextToBytes(std::string_view tokenText);

std::string bytesToTokenText(std::string_view bytes);

} // namespace parlet::byteLevel
