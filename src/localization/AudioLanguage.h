#pragma once

#include "localization/Strings.h"

#include <QStringList>
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vendra {

// A speech language offered for transcription: its two-letter code (also its identity) and its
// own name for itself. The chosen code is kept as text; the empty text means "detect".
struct AudioLanguage {
    std::string_view code;
    std::string_view name;
};

// In the order of the transcription-language menu.
inline constexpr std::array<AudioLanguage, 24> allAudioLanguages = {{
    {"cs", "Čeština"},   {"sk", "Slovenčina"}, {"en", "English"},  {"de", "Deutsch"},
    {"es", "Español"},   {"fr", "Français"},   {"it", "Italiano"}, {"pl", "Polski"},
    {"pt", "Português"}, {"nl", "Nederlands"}, {"ru", "Русский"},  {"uk", "Українська"},
    {"sv", "Svenska"},   {"da", "Dansk"},      {"no", "Norsk"},    {"fi", "Suomi"},
    {"hu", "Magyar"},    {"ro", "Română"},     {"el", "Ελληνικά"}, {"tr", "Türkçe"},
    {"ja", "日本語"},    {"zh", "中文"},       {"ko", "한국어"},   {"ar", "العربية"},
}};

// The list entry with exactly this code, if any.
std::optional<AudioLanguage> audioLanguageForCode(std::string_view code);

// The transcription language matching the first preferred language: its first two characters,
// lower-cased, when they are a code of the list; otherwise the empty text (detect).
std::string systemDefaultAudioCode(const QStringList& preferredLanguages);

// What the language menu is titled with: the name of the entry with this code, or the
// `autoDetect` text of the table when the code is empty or not in the list.
QString audioLanguageLabel(std::string_view code, const Strings& strings);
// The same in the installed interface language.
QString audioLanguageLabel(std::string_view code);

} // namespace vendra
