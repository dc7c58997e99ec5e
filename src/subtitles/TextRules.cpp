/*
 * Classifies characters and words for the segmenter by exact lookup in fixed tables, and does its
 * Unicode text work through ICU: root-locale lower-casing, which goes through UTF-16 for non-ASCII
 * text, and trimming of space separators and tabs from UTF-8. ICU failures surface as
 * std::runtime_error naming the failing step.
 */
#include "subtitles/TextRules.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

namespace vendra::textrules {
namespace {

constexpr std::array<std::string_view, 4> kSentenceEnd = {".", "!", "?", "\u2026"};
constexpr std::array<std::string_view, 4> kClauseEnd = {",", ";", ":", "\u2014"};
// Compared against the lowercased word, so entries must be lower case; a word with attached
// punctuation such as "a," never matches.
constexpr std::array<std::string_view, 29> kNonTerminalWords = {
    "a",   "i",    "o",   "u",    "k",   "s",  "v",   "z",  "na", "do",
    "od",  "po",   "za",  "ve",   "ze",  "ke", "ku",  "se", "si", "že",
    "ale", "když", "aby", "nebo", "ani", "až", "jak", "co", "pro"};

template <size_t N>
bool contains(const std::array<std::string_view, N>& set, std::string_view text) {
    return std::find(set.begin(), set.end(), text) != set.end();
}

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Only tab and the Zs category count; newlines and line or paragraph separators stay.
bool isTrimmable(UChar32 c) {
    return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR;
}

void check(UErrorCode status, const char* what) {
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string(what) + ": " + u_errorName(status));
    }
}

} // namespace

bool isSentenceEnd(std::string_view character) {
    return contains(kSentenceEnd, character);
}

bool isClauseEnd(std::string_view character) {
    return contains(kClauseEnd, character);
}

bool isNonTerminalWord(std::string_view word) {
    return contains(kNonTerminalWords, lowercased(word));
}

std::string lowercased(std::string_view utf8) {
    // Pure ASCII takes a fast path that maps only A to Z, matching the root mapping for that
    // range.
    if (isAscii(utf8)) {
        std::string lower(utf8);
        for (char& c : lower) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
        return lower;
    }
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    // A preflight call with no buffer reports the UTF-16 length and signals
    // U_BUFFER_OVERFLOW_ERROR, which is expected and cleared. Invalid UTF-8 becomes U+FFFD rather
    // than an error.
    u_strFromUTF8WithSub(nullptr, 0, &length, utf8.data(), static_cast<int32_t>(utf8.size()),
                         0xFFFD, nullptr, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
    }
    check(status, "UTF-8 to UTF-16");
    std::u16string wide(static_cast<size_t>(length), u'\0');
    u_strFromUTF8WithSub(wide.data(), length, nullptr, utf8.data(),
                         static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
    check(status, "UTF-8 to UTF-16");

    // The root locale ("") gives the default mapping, free of any language's special cases.
    std::u16string lower(wide.size() + 8, u'\0');
    // Lower-casing can lengthen text, so the buffer has 8 units of slack; when that is short, the
    // reported length sizes a second call.
    int32_t lowerLength = u_strToLower(lower.data(), static_cast<int32_t>(lower.size()),
                                       wide.data(), length, "", &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        lower.assign(static_cast<size_t>(lowerLength), u'\0');
        lowerLength = u_strToLower(lower.data(), lowerLength, wide.data(), length, "", &status);
    }
    check(status, "lower-case mapping");

    // Each UTF-16 unit needs at most three UTF-8 bytes (a surrogate pair of two units needs four),
    // so this buffer always suffices.
    std::string result(static_cast<size_t>(lowerLength) * 3, '\0');
    int32_t resultLength = 0;
    u_strToUTF8(result.data(), static_cast<int32_t>(result.size()), &resultLength, lower.data(),
                lowerLength, &status);
    check(status, "UTF-16 to UTF-8");
    result.resize(static_cast<size_t>(resultLength));
    return result;
}

// Ill-formed UTF-8 at either end stops trimming there, as U8_NEXT and U8_PREV yield a negative
// code point; an all-space string trims to empty.
std::string_view trimSpaces(std::string_view utf8) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
    int32_t length = static_cast<int32_t>(utf8.size());
    int32_t begin = 0;
    while (begin < length) {
        int32_t next = begin;
        UChar32 c;
        U8_NEXT(bytes, next, length, c);
        if (c < 0 || !isTrimmable(c)) {
            break;
        }
        begin = next;
    }
    int32_t end = length;
    while (end > begin) {
        int32_t previous = end;
        UChar32 c;
        // Steps back one code point without passing begin, so the two scans never cross.
        U8_PREV(bytes, begin, previous, c);
        if (c < 0 || !isTrimmable(c)) {
            break;
        }
        end = previous;
    }
    return utf8.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin));
}

} // namespace vendra::textrules
