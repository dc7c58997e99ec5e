/*
 * Splits text into word pieces for BPE. The text is first decoded into characters, each classed as
 * letter, number, space or other. From each start, a piece is an apostrophe contraction, a run of
 * one class, a single space joined to the run that follows it, or a whitespace run. The pieces are
 * views into the input and cover it end to end without gaps.
 */
#include "engine/tokenizer/PreTokenizer.h"

#include "engine/tokenizer/Utf8.h"

#include <cstddef>
#include <cstdint>
#include <unicode/uchar.h>

namespace parlet {

namespace {

enum class CharacterClass : std::uint8_t { letter, number, space, other };

struct Character {
    std::size_t begin;
    char32_t value;
    CharacterClass kind;
};

// ASCII is classed directly. Other characters go through ICU: white space is checked first, then
// the letter and number general categories. Undecodable bytes are classed as other.
CharacterClass classify(char32_t value, bool valid) {
    if (!valid) {
        return CharacterClass::other;
    }
    if (value < 0x80) {
        if ((value >= 'a' && value <= 'z') || (value >= 'A' && value <= 'Z')) {
            return CharacterClass::letter;
        }
        if (value >= '0' && value <= '9') {
            return CharacterClass::number;
        }
        if (value == ' ' || (value >= 0x09 && value <= 0x0D)) {
            return CharacterClass::space;
        }
        return CharacterClass::other;
    }
    const auto scalar = static_cast<UChar32>(value);
    if (u_isUWhiteSpace(scalar)) {
        return CharacterClass::space;
    }
    const auto categoryMask = U_GET_GC_MASK(scalar);
    if (categoryMask & U_GC_L_MASK) {
        return CharacterClass::letter;
    }
    if (categoryMask & U_GC_N_MASK) {
        return CharacterClass::number;
    }
    return CharacterClass::other;
}

std::vector<Character> characters(std::string_view text) {
    std::vector<Character> result;
    result.reserve(text.size());
    for (std::size_t position = 0; position < text.size();) {
        const utf8::Scalar scalar = utf8::decodeAt(text, position);
        result.push_back({position, scalar.value, classify(scalar.value, scalar.valid)});
        position += scalar.length;
    }
    return result;
}

// Length in characters of a contraction starting at `i`, or 0.
std::size_t contractionLength(const std::vector<Character>& chars, std::size_t i) {
    // Only the ASCII apostrophe followed by lowercase letters counts, so "'S" or "'Ve" is not a
    // contraction.
    if (chars[i].value != '\'' || i + 1 >= chars.size()) {
        return 0;
    }
    const char32_t first = chars[i + 1].value;
    if (first == 's' || first == 't' || first == 'm' || first == 'd') {
        return 2;
    }
    if (i + 2 < chars.size()) {
        const char32_t second = chars[i + 2].value;
        if ((first == 'r' && second == 'e') || (first == 'v' && second == 'e') ||
            (first == 'l' && second == 'l')) {
            return 3;
        }
    }
    return 0;
}

std::size_t runEnd(const std::vector<Character>& chars, std::size_t i, CharacterClass kind) {
    while (i < chars.size() && chars[i].kind == kind) {
        ++i;
    }
    return i;
}

// End (in characters) of the piece that starts at `i`.
std::size_t pieceEnd(const std::vector<Character>& chars, std::size_t i) {
    if (const std::size_t length = contractionLength(chars, i)) {
        return i + length;
    }
    const Character& first = chars[i];
    if (first.kind != CharacterClass::space) {
        return runEnd(chars, i, first.kind);
    }
    // Only a plain space joins the following run; a tab or newline before a word stays a piece of
    // its own.
    if (first.value == ' ' && i + 1 < chars.size() && chars[i + 1].kind != CharacterClass::space) {
        return runEnd(chars, i + 1, chars[i + 1].kind);
    }
    const std::size_t end = runEnd(chars, i, CharacterClass::space);
    // Whitespace before text gives up its last character, which then opens the text's piece.
    if (end < chars.size() && end - i >= 2) {
        return end - 1;
    }
    return end;
}

} // namespace

std::vector<std::string_view> splitIntoWordPieces(std::string_view text) {
    const std::vector<Character> chars = characters(text);
    std::vector<std::string_view> pieces;
    for (std::size_t i = 0; i < chars.size();) {
        const std::size_t end = pieceEnd(chars, i);
        const std::size_t beginByte = chars[i].begin;
        // The last piece ends at the text's end, which keeps a trailing partial or invalid
        // character inside it.
        const std::size_t endByte = end < chars.size() ? chars[end].begin : text.size();
        pieces.push_back(text.substr(beginByte, endByte - beginByte));
        i = end;
    }
    return pieces;
}

} // namespace parlet
