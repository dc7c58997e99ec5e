/*
 * Text tests on UTF-8 strings built on ICU: trimming walks code points in from both ends, and the
 * containment test compares the NFC forms of both strings byte by byte, so precomposed and
 * decomposed spellings match.
 */
#include "engine/decoding/WordText.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace parlet::WordText {
namespace {

// A tab is a control character, not a space separator, so it is named outright; line and paragraph
// breaks fall in other categories and are kept.
bool isHorizontalWhitespace(UChar32 c) {
    return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR;
}

// NFC form, so that a byte search treats canonically equivalent texts alike; the text unchanged
// when ICU cannot normalise it.
std::string composed(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) {
        return std::string(text);
    }
    const auto source = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // A text already in NFC is returned as it came; the status is reset below because this check
    // may have set it.
    if (nfc->isNormalized(source, status) && U_SUCCESS(status)) {
        return std::string(text);
    }
    status = U_ZERO_ERROR;
    const icu::UnicodeString normalized = nfc->normalize(source, status);
    if (U_FAILURE(status)) {
        return std::string(text);
    }
    std::string result;
    normalized.toUTF8String(result);
    return result;
}

} // namespace

std::string trimmed(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t begin = 0;
    while (begin < length) {
        int32_t next = begin;
        UChar32 c;
        U8_NEXT(bytes, next, length, c);
        if (!isHorizontalWhitespace(c)) {
            break;
        }
        begin = next;
    }
    int32_t end = length;
    // U8_PREV never steps back past `begin`, so the trailing scan stops at the leading cut and an
    // all-whitespace text yields an empty string.
    while (end > begin) {
        int32_t previous = end;
        UChar32 c;
        U8_PREV(bytes, begin, previous, c);
        if (!isHorizontalWhitespace(c)) {
            break;
        }
        end = previous;
    }
    return std::string(text.substr(begin, end - begin));
}

bool startsWithWhitespace(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    int32_t offset = 0;
    UChar32 c;
    U8_NEXT(bytes, offset, static_cast<int32_t>(text.size()), c);
    // A malformed first byte decodes to a negative value, which counts as no whitespace.
    return c >= 0 && u_isUWhiteSpace(c);
}

bool contains(std::string_view text, std::string_view part) {
    if (part.empty()) {
        return false;
    }
    const std::string normalizedPart = composed(part);
    // An empty part, before or after normalisation, never counts as found.
    return !normalizedPart.empty() && composed(text).find(normalizedPart) != std::string::npos;
}

} // namespace parlet::WordText
