#include "subtitles/Graphemes.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <unicode/brkiter.h>
#include <unicode/utext.h>

namespace vendra {
namespace {

bool isAscii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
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

// Points the shared iterator at UTF-8 text; the returned handle must outlive its use.
struct Utf8Text {
    UText* text = nullptr;

    explicit Utf8Text(std::string_view utf8) {
        UErrorCode status = U_ZERO_ERROR;
        text = utext_openUTF8(nullptr, utf8.data(), static_cast<int64_t>(utf8.size()), &status);
        if (U_FAILURE(status)) {
            throw std::runtime_error(std::string("ICU text: ") + u_errorName(status));
        }
        characterBreaker().setText(text, status);
        if (U_FAILURE(status)) {
            utext_close(text);
            throw std::runtime_error(std::string("ICU break iterator text: ") +
                                     u_errorName(status));
        }
    }
    ~Utf8Text() { utext_close(text); }
    Utf8Text(const Utf8Text&) = delete;
    Utf8Text& operator=(const Utf8Text&) = delete;
};

} // namespace

int64_t characterCount(std::string_view utf8) {
    if (isAscii(utf8)) {
        // Every ASCII character is a cluster of its own, except that CR LF is one.
        int64_t count = static_cast<int64_t>(utf8.size());
        for (size_t i = 1; i < utf8.size(); ++i) {
            if (utf8[i - 1] == '\r' && utf8[i] == '\n') {
                --count;
            }
        }
        return count;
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
    if (isAscii(utf8)) {
        size_t size = utf8.size();
        bool crlf = size >= 2 && utf8[size - 2] == '\r' && utf8[size - 1] == '\n';
        return utf8.substr(size - (crlf ? 2 : 1));
    }
    Utf8Text text(utf8);
    icu::BreakIterator& breaker = characterBreaker();
    breaker.last();
    int32_t start = breaker.previous();
    return utf8.substr(static_cast<size_t>(start));
}

} // namespace vendra
