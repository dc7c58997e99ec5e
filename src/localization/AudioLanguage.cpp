/*
 * Looks up transcription languages in the fixed list by code and derives a default one from the
 * preferred interface tags. It also builds the menu's label, falling back to the autoDetect text
 * when no language matches.
 */
#include "localization/AudioLanguage.h"

namespace vendra {

std::optional<AudioLanguage> audioLanguageForCode(std::string_view code) {
    for (const AudioLanguage& language : allAudioLanguages) {
        if (language.code == code) {
            return language;
        }
    }
    return std::nullopt;
}

std::string systemDefaultAudioCode(const QStringList& preferredLanguages) {
    const QString first = preferredLanguages.isEmpty() ? QString() : preferredLanguages.first();
    // Takes the first two characters, lower-cased. "pt-BR" gives "pt", "EN-us" gives "en", and
    // "nb-NO" gives "nb", which is not in the list, so the result is "". An empty list gives ""
    // too.
    const std::string candidate = first.left(2).toLower().toStdString();
    return audioLanguageForCode(candidate) ? candidate : std::string();
}

QString audioLanguageLabel(std::string_view code, const Strings& strings) {
    if (auto language = audioLanguageForCode(code)) {
        // The names are UTF-8 literals, converted with their explicit length.
        return QString::fromUtf8(language->name.data(), qsizetype(language->name.size()));
    }
    return strings.text(TextKey::autoDetect);
}

QString audioLanguageLabel(std::string_view code) {
    if (auto language = audioLanguageForCode(code)) {
        return QString::fromUtf8(language->name.data(), qsizetype(language->name.size()));
    }
    // text() reads the installed interface language, unlike the overload above, which reads the
    // given table.
    return text(TextKey::autoDetect);
}

} // namespace vendra
