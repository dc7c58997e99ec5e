#pragma once

#include "localization/TextKey.h"

#include <QStringList>
#include <array>
#include <optional>
#include <string_view>

namespace vendra {

// The interface language, in the order of the settings window's language picker. `system`
// follows the operating system's preferred languages; every other case is itself.
enum class AppLanguage {
    system,
    czech,
    english,
    spanish,
    german,
    polish,
    french,
    italian,
    dutch,
    japanese,
    portuguese // Brazilian Portuguese
};

inline constexpr std::array<AppLanguage, 11> allAppLanguages = {
    AppLanguage::system, AppLanguage::czech,    AppLanguage::english,   AppLanguage::spanish,
    AppLanguage::german, AppLanguage::polish,   AppLanguage::french,    AppLanguage::italian,
    AppLanguage::dutch,  AppLanguage::japanese, AppLanguage::portuguese};

// The stored value kept under the preference "appLanguage" ("system", "czech", …).
std::string_view rawValue(AppLanguage language);
// The case whose stored value is exactly the text, if any.
std::optional<AppLanguage> appLanguageFromRawValue(std::string_view text);

// The operating system's preferred interface languages as BCP-47 tags ("cs-CZ"), most preferred
// first: QLocale().uiLanguages(), so QLocale::setDefault stands in for the system in tests.
QStringList systemPreferredLanguages();

// The concrete language for a list of preferred language tags: a case-sensitive prefix test of
// the first tag against cs, es, de, pl, fr, it, nl, ja, pt in this order; anything else (an
// empty list included) is English.
AppLanguage resolveSystemLanguage(const QStringList& preferredLanguages);

// The concrete language used: `system` resolved from the given (default: the system's)
// preferred languages, every other case itself.
AppLanguage effectiveLanguage(AppLanguage language,
                              const QStringList& preferredLanguages = systemPreferredLanguages());

// Two-letter code of a concrete language ("cs", …, "pt"); `system` gives the code of its
// resolution against the system's preferred languages.
std::string_view languageCode(AppLanguage language);

// Key of the language's label: its own name for the ten languages (the same in every table),
// the translated "System default" for `system`.
TextKey labelKey(AppLanguage language);

} // namespace vendra
