#include "subtitles/Graphemes.h"

#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unicode/brkiter.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

namespace vendra {
namespace {

// Below U+0300 no code point extends, prepends to or joins with another (the first combining
// marks start there), so each is a cluster of its own, except that CR LF is one. Text made only
// of such code points, Czech included, is counted without the break iterator.
constexpr UChar32 kFirstJoiningCodePoint = 0x300;

// Number of code points when the text is valid UTF-8 made only of code points below
// kFirstJoiningCodePoint; none otherwise.
std::optional<int64_t> countSimpleCodePoints(std::string_view utf8) {
    if (utf8.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        return std::nullopt;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
    const auto length = static_cast<int32_t>(utf8.size());
    int64_t count = 0;
    for (int32_t at = 0; at < length;) {
        if (bytes[at] < 0x80) {
            ++at;
        } else {
            UChar32 c;
            U8_NEXT(bytes, at, length, c);
            if (c < 0 || c >= kFirstJoiningCodePoint) {
                return std::nullopt;
            }
        }
        ++count;
    }
    return count;
}

bool endsWithCrLf(std::string_view text) {
    return text.size() >= 2 && text[text.size() - 2] == '\r' && text.back() == '\n';
}

// Creating a break iterator loads rule data; one per thread is reused for every call.
icu::BreakIterator& characterBreaker() {
    thread_local std::unique_ptr<icu::BreakIterator> breaker = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> created(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status) || !created) {
            throw std::runtime_error(std::string("ICU character break iterator: ") +
                                     u_errorName(status));
        }
        return created;
    }();
    return *breaker;
}

// Points the shared iterator at UTF-8 text; the text handle lives on the stack and must
// outlive the iterator's use.
class Utf8Text {
public:
    explicit Utf8Text(std::string_view utf8) {
        UErrorCode status = U_ZERO_ERROR;
        utext_openUTF8(&text_, utf8.data(), static_cast<int64_t>(utf8.size()), &status);
        if (U_FAILURE(status)) {
            throw std::runtime_error(std::string("ICU text: ") + u_errorName(status));
        }
        characterBreaker().setText(&text_, status);
        if (U_FAILURE(status)) {
            utext_close(&text_);
            throw std::runtime_error(std::string("ICU break iterator text: ") +
                                     u_errorName(status));
        }
    }
    ~Utf8Text() { utext_close(&text_); }
    Utf8Text(const Utf8Text&) = delete;
    Utf8Text& operator=(const Utf8Text&) = delete;

private:
    UText text_ = UTEXT_INITIALIZER;
};

} // namespace

int64_t characterCount(std::string_view utf8) {
    if (std::optional<int64_t> codePoints = countSimpleCodePoints(utf8)) {
        int64_t crLfPairs = 0;
        for (size_t at = utf8.find("\r\n"); at != std::string_view::npos;
             at = utf8.find("\r\n", at + 2)) {
            ++crLfPairs;
        }
        return *codePoints - crLfPairs;
    }
    Utf8Text text(utf8);
    icu::BreakIterator& breaker = characterBreaker();
    int64_t count = 0;
    for (int32_t at = breaker.first(); (at = breaker.next()) != icu::BreakIterator::DONE;) {
        ++count;
    }
    return count;
}

std::string_view lastCharacter(std::string_view utf8) {
    if (utf8.empty()) {
        return {};
    }
    if (countSimpleCodePoints(utf8)) {
        if (endsWithCrLf(utf8)) {
            return utf8.substr(utf8.size() - 2);
        }
        const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
        auto start = static_cast<int32_t>(utf8.size());
        U8_BACK_1(bytes, 0, start);
        return utf8.substr(static_cast<size_t>(start));
    }
    Utf8Text text(utf8);
    icu::BreakIterator& breaker = characterBreaker();
    breaker.last();
    int32_t start = breaker.previous();
    return utf8.substr(static_cast<size_t>(start));
}

} // namespace vendra
