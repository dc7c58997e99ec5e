/*
 * Reads and writes UTF-8 by hand. decodeAt is the core: it classifies the lead byte, checks each
 * following byte against its allowed range and builds the scalar six bits at a time.
 * endsInsideCharacter and appendLossy both judge bytes through decodeAt, while append goes the
 * other way and encodes one scalar.
 */
#include "engine/tokenizer/Utf8.h"

namespace parlet::utf8 {

namespace {

bool isContinuation(unsigned char byte, unsigned char low = 0x80, unsigned char high = 0xBF) {
    return byte >= low && byte <= high;
}

} // namespace

// position must be below text.size(), since the lead byte is read without a bounds check. Example
// for E2 82 AC: lead E2 gives length 3 and value 2, then (2 << 6) | 0x02 = 130, then (130 << 6) |
// 0x2C = 0x20AC.
Scalar decodeAt(std::string_view text, std::size_t position) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(position);
    if (lead < 0x80) {
        return {lead, 1, true};
    }
    std::size_t length = 0;
    char32_t value = 0;
    // The allowed range of the second byte excludes overlong forms, surrogates and values above
    // U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        // Lone continuation bytes, C0, C1 and F5 to FF start no well-formed sequence, so each
        // counts as one ill-formed byte.
        return {replacementCharacter, 1, false};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (position + i >= text.size() ||
            !isContinuation(byte(position + i), i == 1 ? low : 0x80, i == 1 ? high : 0xBF)) {
            // Only the i bytes read so far are consumed, so the byte that failed is decoded afresh
            // on the next call: E2 82 41 gives one replacement of length 2, then 'A'.
            return {replacementCharacter, i, false};
        }
        value = (value << 6) | (byte(position + i) & 0x3F);
    }
    return {value, length, true};
}

// Walks back over at most three continuation bytes to the last lead byte and decodes from it.
// Example "a" E2 82: the tail 82 is skipped; the tail E2 82 expects 3 bytes but decodes as invalid
// with length 2, so the result is true. A complete character decodes as valid and gives false.
bool endsInsideCharacter(std::string_view bytes) {
    for (std::size_t length = 1; length <= 3 && length <= bytes.size(); ++length) {
        const std::string_view tail = bytes.substr(bytes.size() - length);
        const auto lead = static_cast<unsigned char>(tail.front());
        if (isContinuation(lead)) {
            continue;
        }
        const std::size_t expected = (lead >= 0xC2 && lead <= 0xDF)   ? 2
                                     : (lead >= 0xE0 && lead <= 0xEF) ? 3
                                     : (lead >= 0xF0 && lead <= 0xF4) ? 4
                                                                      : 1;
        const Scalar scalar = decodeAt(tail, 0);
        return !scalar.valid && scalar.length == length && expected > length;
    }
    // Also reached when the last three bytes are all continuations, which no unfinished character
    // can end with.
    return false;
}

// Picks the byte count by magnitude: U+00E9 becomes 0xC0 | 0x03 = C3, then 0x80 | 0x29 = A9.
void append(std::string& out, char32_t scalar) {
    if (scalar < 0x80) {
        out.push_back(static_cast<char>(scalar));
    } else if (scalar < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (scalar >> 6)));
        out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    } else if (scalar < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (scalar >> 12)));
        out.push_back(static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (scalar >> 18)));
        out.push_back(static_cast<char>(0x80 | ((scalar >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    }
}

// Well-formed bytes are not appended one by one. copiedUpTo marks the start of the pending
// well-formed run, which is flushed only before each replacement and at the end.
void appendLossy(std::string& out, std::string_view bytes) {
    std::size_t copiedUpTo = 0;
    std::size_t position = 0;
    while (position < bytes.size()) {
        if (static_cast<unsigned char>(bytes[position]) < 0x80) {
            ++position;
            continue;
        }
        const Scalar scalar = decodeAt(bytes, position);
        if (!scalar.valid) {
            out.append(bytes.substr(copiedUpTo, position - copiedUpTo));
            out.append(replacementText);
            copiedUpTo = position + scalar.length;
        }
        position += scalar.length;
    }
    out.append(bytes.substr(copiedUpTo));
}

} // namespace parlet::utf8
