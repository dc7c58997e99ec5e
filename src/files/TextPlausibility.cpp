#include "files/TextPlausibility.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

namespace vendra {
namespace {

bool isOneOf(std::u32string_view set, UChar32 c) {
    return set.find(char32_t(c)) != std::u32string_view::npos;
}

// The languages the single-byte code pages serve, by the lower-case letters beyond ASCII they
// write, and those letters that stand alone as a word.
struct Language {
    std::u32string_view letters;
    std::u32string_view loneWords;
    bool czechSpelling = false;
};

constexpr Language czech{U"áčďéěíňóřšťúůýž", U"ó", true};
constexpr Language latinLanguages[] = {
    czech,
    {U"áäčďéíĺľňóôŕšťúýž", U"ó"}, // Slovak
    {U"ąćęłńóśźż", U""},          // Polish
    {U"áéíóöőúüű", U"éóő"},       // Hungarian
    {U"ăâîșțşţ", U""},            // Romanian
    {U"čćđšž", U""},              // Croatian, Slovene
    {U"äöüß", U""},               // German
    {U"àâæçéèêëîïôœùûüÿ", U"à"},  // French
    {U"áéíñóúü", U""},            // Spanish
    {U"áâãàçéêíóôõú", U"àéó"},    // Portuguese
    {U"àèéìíîòóùú", U"è"},        // Italian
    {U"éëïèóöüáú", U""},          // Dutch
    {U"åäæöøéþðáíóúýü", U"åö"},   // Nordic languages
};

// Signs that ordinary text uses beside the letters.
constexpr std::u32string_view typography = U"\u00A0„“”‚‘’–—…«»‹›°§€£×©®™•·¿¡ªº";

bool isImpossibleInText(UChar32 c) {
    return c < 0 || (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || (c >= 0x7F && c <= 0x9F) ||
           c == 0xFFFD;
}

// What a text holds beyond ASCII, counted once so that every language is scored from it.
struct Census {
    std::map<UChar32, int> latinLetters; // lower case
    std::map<UChar32, int> loneLetters;  // lower case; accented letters forming a word alone
    std::map<UScriptCode, int> otherScripts;
    int signs = 0;            // non-ASCII signs that are not typography
    int mixedScriptWords = 0; // words mixing Latin with another script
    int czechMisspellings =
        0; // "ů" opening a word or after a vowel, "ě" after other than b d f m n p t v
};

struct Word {
    int length = 0;
    UChar32 first = 0;
    bool latin = false;
    bool otherScript = false;
};

std::optional<Census> takeCensus(std::string_view text) {
    Census census;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int64_t>(text.size());
    Word word;
    UChar32 previous = ' ';
    const auto endWord = [&] {
        if (word.length == 1 && word.first >= 0x80 && word.latin) {
            ++census.loneLetters[word.first];
        }
        if (word.latin && word.otherScript) {
            ++census.mixedScriptWords;
        }
        word = {};
    };
    for (std::int64_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (isImpossibleInText(c)) {
            return std::nullopt;
        }
        const UChar32 lower = u_tolower(c);
        if (u_isalpha(c)) {
            UErrorCode status = U_ZERO_ERROR;
            const UScriptCode script = uscript_getScript(c, &status);
            const bool latin = script == USCRIPT_LATIN;
            if (c >= 0x80) {
                ++(latin ? census.latinLetters[lower] : census.otherScripts[script]);
            }
            if (word.length == 0) {
                word.first = lower;
            }
            ++word.length;
            (latin ? word.latin : word.otherScript) = true;
            const UChar32 before = u_tolower(previous);
            if (lower == U'ů' && (word.length == 1 || isOneOf(U"aeiouyáéíóúý", before))) {
                ++census.czechMisspellings;
            }
            if (lower == U'ě' && !isOneOf(U"bdfmnptv", before)) {
                ++census.czechMisspellings;
            }
        } else {
            endWord();
            if (c >= 0x80 && !isOneOf(typography, c)) {
                ++census.signs;
            }
        }
        previous = c;
    }
    endWord();
    return census;
}

int countOutside(const std::map<UChar32, int>& counts, std::u32string_view allowed) {
    int outside = 0;
    for (const auto& [letter, count] : counts) {
        outside += isOneOf(allowed, letter) ? 0 : count;
    }
    return outside;
}

int sumOf(const std::map<UScriptCode, int>& counts, UScriptCode except) {
    int sum = 0;
    for (const auto& [script, count] : counts) {
        sum += script == except ? 0 : count;
    }
    return sum;
}

int totalOf(const std::map<UChar32, int>& counts) {
    int sum = 0;
    for (const auto& [letter, count] : counts) {
        sum += count;
    }
    return sum;
}

} // namespace

std::optional<int> implausibility(std::string_view utf8) {
    const auto census = takeCensus(utf8);
    if (!census) {
        return std::nullopt;
    }
    const int shared = census->signs + census->mixedScriptWords;
    int best = std::numeric_limits<int>::max();
    for (const Language& language : latinLanguages) {
        const int misfits = countOutside(census->latinLetters, language.letters) +
                            countOutside(census->loneLetters, language.loneWords) +
                            (language.czechSpelling ? census->czechMisspellings : 0) +
                            sumOf(census->otherScripts, USCRIPT_INVALID_CODE);
        best = std::min(best, misfits);
    }
    // A text in another script: every letter of that script fits, Latin letters beyond ASCII
    // and letters of further scripts do not.
    for (const auto& entry : census->otherScripts) {
        best = std::min(best,
                        totalOf(census->latinLetters) + sumOf(census->otherScripts, entry.first));
    }
    return shared + best;
}

} // namespace vendra
