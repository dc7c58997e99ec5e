#include "engine/tokenizer/LanguageRecognizer.h"

#include "engine/tokenizer/Utf8.h"

#include <algorithm>
#include <array>
#include <cld2/public/compact_lang_det.h>
#include <cstdio> // the identifier's header uses FILE without including it
#include <unicode/uchar.h>
#include <unicode/uscript.h>

namespace parlet {

namespace {

// Scripts written by one language (or, for Han and kana, by two that kana tells apart). The
// statistical identifier needs longer text than a subtitle segment to name these reliably, while
// the script alone settles them.
enum ScriptGroup { han, kana, thai, lao, myanmar, hangul, otherScript, scriptGroupCount };

ScriptGroup scriptGroup(UChar32 scalar) {
    UErrorCode status = U_ZERO_ERROR;
    switch (uscript_getScript(scalar, &status)) {
    case USCRIPT_HAN:
        return han;
    case USCRIPT_HIRAGANA:
    case USCRIPT_KATAKANA:
        return kana;
    case USCRIPT_THAI:
        return thai;
    case USCRIPT_LAO:
        return lao;
    case USCRIPT_MYANMAR:
        return myanmar;
    case USCRIPT_HANGUL:
        return hangul;
    default:
        return otherScript;
    }
}

std::optional<std::string> languageOfScripts(std::string_view text) {
    std::array<int, scriptGroupCount> letters{};
    for (std::size_t position = 0; position < text.size();) {
        const utf8::Scalar scalar = utf8::decodeAt(text, position);
        position += scalar.length;
        if (scalar.valid && u_isalpha(static_cast<UChar32>(scalar.value))) {
            ++letters[scriptGroup(static_cast<UChar32>(scalar.value))];
        }
    }
    const int chinese = letters[han] + letters[kana];
    const int largest = std::max({chinese, letters[thai], letters[lao], letters[myanmar],
                                  letters[hangul], letters[otherScript]});
    if (largest == 0 || largest == letters[otherScript]) {
        return std::nullopt;
    }
    if (largest == chinese) {
        return letters[kana] > 0 ? "ja" : "zh";
    }
    if (largest == letters[thai]) {
        return "th";
    }
    if (largest == letters[lao]) {
        return "lo";
    }
    if (largest == letters[myanmar]) {
        return "my";
    }
    return "ko";
}

std::optional<std::string> languageOfIdentifier(std::string_view text) {
    bool reliable = false;
    int validPrefixBytes = 0;
    const CLD2::Language language = CLD2::DetectLanguageCheckUTF8(
        text.data(), static_cast<int>(text.size()), true, &reliable, &validPrefixBytes);
    if (!reliable || language == CLD2::UNKNOWN_LANGUAGE) {
        return std::nullopt;
    }
    std::string code = CLD2::LanguageCode(language);
    // The identifier names the traditional script "zh-Hant"; both scripts are Chinese here.
    if (code.starts_with("zh")) {
        return "zh";
    }
    return code;
}

} // namespace

std::optional<std::string> dominantLanguage(std::string_view text) {
    if (auto language = languageOfScripts(text)) {
        return language;
    }
    return languageOfIdentifier(text);
}

} // namespace parlet
