/*
 * Creates, parses and prints 16-byte identifiers in the 8-4-4-4-12 text form, taking random bytes
 * from the kernel through getrandom.
 */
#include "subtitles/Uuid.h"

#include <cerrno>
#include <sys/random.h>
#include <system_error>

namespace vendra {
namespace {

constexpr size_t kTextLength = 36;

// Indexes of the four hyphens in the 36-character text.
bool isHyphenPosition(size_t index) {
    return index == 8 || index == 13 || index == 18 || index == 23;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// getrandom may fill fewer bytes than asked or be interrupted by a signal, so this loops until all
// are filled; other errors throw std::system_error.
void fillRandom(uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t got = getrandom(data, size, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        data += got;
        size -= static_cast<size_t>(got);
    }
}

} // namespace

Uuid Uuid::random() {
    Uuid uuid;
    fillRandom(uuid.bytes.data(), uuid.bytes.size());
    // Sets the version nibble to 4 and the top two bits of byte 8 to binary 10.
    uuid.bytes[6] = static_cast<uint8_t>((uuid.bytes[6] & 0x0F) | 0x40);
    uuid.bytes[8] = static_cast<uint8_t>((uuid.bytes[8] & 0x3F) | 0x80);
    return uuid;
}

std::optional<Uuid> Uuid::parse(std::string_view text) {
    if (text.size() != kTextLength) {
        return std::nullopt;
    }
    Uuid uuid;
    size_t byte = 0;
    int pendingHigh = -1;
    // The 32 digits fill the 16 bytes, two per byte, high nibble first.
    for (size_t i = 0; i < kTextLength; ++i) {
        if (isHyphenPosition(i)) {
            if (text[i] != '-') {
                return std::nullopt;
            }
            continue;
        }
        int value = hexValue(text[i]);
        if (value < 0) {
            return std::nullopt;
        }
        if (pendingHigh < 0) {
            pendingHigh = value;
        } else {
            uuid.bytes[byte++] = static_cast<uint8_t>(pendingHigh << 4 | value);
            pendingHigh = -1;
        }
    }
    return uuid;
}

std::string Uuid::toString() const {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(kTextLength);
    // A hyphen before bytes 4, 6, 8 and 10 gives the 8-4-4-4-12 grouping that parse reads back.
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text.push_back('-');
        }
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 0x0F]);
    }
    return text;
}

} // namespace vendra
