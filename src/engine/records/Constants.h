#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

// Fixed values of the engine. A namespace rather than a class so that other engine headers can add
// their own constants to it.
namespace parlet::Constants {

// Token positions one audio window may use.
inline constexpr int maxTokenContext = 224;

// Samples in one model window: 30 s at 16 000 Hz.
inline constexpr int defaultWindowSamples = 480000;

inline constexpr std::string_view defaultLanguageCode = "en";

// Trimmed from both ends of a decoded language token ("<|cs|>") to give its code.
inline constexpr std::string_view specialTokenCharacters = "<|>";

// Punctuation merged into the following word (prepended) or the preceding word (appended) when
// word timings are built.
inline constexpr std::string_view defaultPrependPunctuations = "\"'\u201c\u00a1\u00bf([{-";
inline constexpr std::string_view defaultAppendPunctuations =
    "\"'.\u3002,\uff0c!\uff01?\uff1f:\uff1a\u201d)]}\u3001";

// Lower-case English language name → language code (aliases included), built on first use.
const std::map<std::string, std::string, std::less<>>& languages();

// Every distinct code of `languages()`.
const std::set<std::string, std::less<>>& languageCodes();

} // namespace parlet::Constants
