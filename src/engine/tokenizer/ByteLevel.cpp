/*
 * Builds the byte-level mapping between the 256 byte values and printable characters once, in
 * function-local statics, and converts token texts to raw bytes and raw bytes to token texts with
 * it.
 */
#include "engine/tokenizer/ByteLevel.h"

#include "engine/tokenizer/Utf8.h"

namespace parlet::byteLevel {

namespace {

// 188 bytes pass this test. The other 68 take U+0100 to U+0143 in byte order, e.g. 0x00 becomes
// U+0100 and space (0x20) becomes U+0120.
bool standsForItself(int byte) {
    return (byte >= 0x21 && byte <= 0x7E) || (byte >= 0xA1 && byte <= 0xAC) ||
           (byte >= 0xAE && byte <= 0xFF);
}

// Characters of the table lie below U+0144, so a flat inverse table suffices.
constexpr char32_t inverseLimit = 0x200;

const std::array<int, inverseLimit>& characterToByte() {
    static const auto table = [] {
        std::array<int, inverseLimit> inverse{};
        // A value of -1 marks characters that stand for no byte.
        inverse.fill(-1);
        const auto& forward = byteToCharacter();
        for (int byte = 0; byte < 256; ++byte) {
            inverse[forward[byte]] = byte;
        }
        return inverse;
    }();
    return table;
}

} // namespace

const std::array<char32_t, 256>& byteToCharacter() {
    static const auto table = [] {
        std::array<char32_t, 256> characters{};
        char32_t next = 0x100;
        for (int byte = 0; byte < 256; ++byte) {
            characters[byte] = standsForItself(byte) ? static_cast<char32_t>(byte) : next++;
        }
        return characters;
    }();
    return table;
}

std::optional<std::string> tokenTextToBytes(std::string_view tokenText) {
    const auto& inverse = characterToByte();
    std::string bytes;
    bytes.reserve(tokenText.size());
    for (std::size_t position = 0; position < tokenText.size();) {
        const utf8::Scalar scalar = utf8::decodeAt(tokenText, position);
        // Invalid UTF-8, or any character outside the map, makes the whole text fail rather than
        // being skipped.
        if (!scalar.valid || scalar.value >= inverseLimit || inverse[scalar.value] < 0) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<char>(inverse[scalar.value]));
        position += scalar.length;
    }
    return bytes;
}

std::string bytesToTokenText(std::string_view bytes) {
    const auto& forward = byteToCharacter();
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        utf8::append(text, forward[static_cast<unsigned char>(byte)]);
    }
    return text;
}

} // namespace parlet::byteLevel
