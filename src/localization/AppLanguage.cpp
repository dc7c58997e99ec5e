/*
 * Maps AppLanguage cases to their stored text, their two-letter codes and their label keys. It
 * also resolves `system` to a concrete language from a list of preferred language tags.
 * effectiveLanguage() is where `system` becomes a concrete case. languageCode() goes through it,
 * so the code returned is that of the language actually used.
 */
#include "localization/AppLanguage.h"

#include <QLocale>

namespace vendra {

std::string_view rawValue(AppLanguage language) {
    switch (language) {
    case AppLanguage::system:
        return "system";
    case AppLanguage::czech:
        return "czech";
    case AppLanguage::english:
        return "english";
    case AppLanguage::spanish:
        return "spanish";
    case AppLanguage::german:
        return "german";
    case AppLanguage::polish:
        return "polish";
    case AppLanguage::french:
        return "french";
    case AppLanguage::italian:
        return "italian";
    case AppLanguage::dutch:
        return "dutch";
    case AppLanguage::japanese:
        return "japanese";
    case AppLanguage::portuguese:
        return "portuguese";
    }
    // Reached only for a value outside the enumerators, which gets an empty view.
    return {};
}

std::optional<AppLanguage> appLanguageFromRawValue(std::string_view text) {
    // Exact, case-sensitive comparison in list order: "czech" gives czech, while "Czech" and ""
    // give none, since no stored value is empty.
    for (AppLanguage language : allAppLanguages) {
        if (rawValue(language) == text) {
            return language;
        }
    }
    return std::nullopt;
}

QStringList systemPreferredLanguages() {
    return QLocale().uiLanguages();
}

AppLanguage resolveSystemLanguage(const QStringList& preferredLanguages) {
    static constexpr std::pair<const char*, AppLanguage> prefixes[] = {
        {"cs", AppLanguage::czech},  {"es", AppLanguage::spanish},  {"de", AppLanguage::german},
        {"pl", AppLanguage::polish}, {"fr", AppLanguage::french},   {"it", AppLanguage::italian},
        {"nl", AppLanguage::dutch},  {"ja", AppLanguage::japanese}, {"pt", AppLanguage::portuguese},
    };
    // Only the first tag counts: ["de-AT", "cs-CZ"] gives german, and ["en-US"] matches no prefix
    // and gives english.
    const QString first = preferredLanguages.isEmpty() ? QString() : preferredLanguages.first();
    for (const auto& [prefix, language] : prefixes) {
        // The test is case-sensitive, so a first tag "CS-cz" resolves to english.
        if (first.startsWith(QLatin1String(prefix), Qt::CaseSensitive)) {
            return language;
        }
    }
    return AppLanguage::english;
}

AppLanguage effectiveLanguage(AppLanguage language, const QStringList& preferredLanguages) {
    return language == AppLanguage::system ? resolveSystemLanguage(preferredLanguages) : language;
}

std::string_view languageCode(AppLanguage language) {
    // Relies on the default argument, so for `system` the system's preferred languages are read
    // again at every call.
    switch (effectiveLanguage(language)) {
    case AppLanguage::czech:
        return "cs";
    case AppLanguage::spanish:
        return "es";
    case AppLanguage::german:
        return "de";
    case AppLanguage::polish:
        return "pl";
    case AppLanguage::french:
        return "fr";
    case AppLanguage::italian:
        return "it";
    case AppLanguage::dutch:
        return "nl";
    case AppLanguage::japanese:
        return "ja";
    case AppLanguage::portuguese:
        return "pt";
    // effectiveLanguage() never returns `system`, so this label only completes the switch. It and
    // english both fall through to "en".
    case AppLanguage::system:
    case AppLanguage::english:
        break;
    }
    // Every returned view is a string literal, so its data() is null-terminated; callers pass
    // data() straight to QLatin1String as a C string.
    return "en";
}

TextKey labelKey(AppLanguage language) {
    switch (language) {
    case AppLanguage::system:
        return TextKey::langSystem;
    case AppLanguage::czech:
        return TextKey::langCzech;
    case AppLanguage::english:
        return TextKey::langEnglish;
    case AppLanguage::spanish:
        return TextKey::langSpanish;
    case AppLanguage::german:
        return TextKey::langGerman;
    case AppLanguage::polish:
        return TextKey::langPolish;
    case AppLanguage::french:
        return TextKey::langFrench;
    case AppLanguage::italian:
        return TextKey::langItalian;
    case AppLanguage::dutch:
        return TextKey::langDutch;
    case AppLanguage::japanese:
        return TextKey::langJapanese;
    case AppLanguage::portuguese:
        return TextKey::langPortuguese;
    }
    // Reached only for a value outside the enumerators.
    return TextKey::langSystem;
}

} // namespace vendra
