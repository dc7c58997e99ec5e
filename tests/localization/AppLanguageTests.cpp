/*
 * Checks how an app language choice becomes a concrete language. The system choice resolves from
 * the first preferred language by its prefix and falls back to English, while a concrete choice
 * passes through unchanged. It also checks that stored raw values, language codes and label keys
 * map as expected, and that text keys and their ids convert both ways. The locale test changes
 * QLocale's process-wide default and restores it at the end, so later tests see the locale they
 * started with.
 */
#include "localization/AppLanguage.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace vendra {
namespace {

// One preferred-language list and the language it must resolve to.
struct Resolution {
    QStringList preferred;
    AppLanguage expected;
};

TEST(AppLanguage, SystemResolvesFromTheFirstPreferredLanguageByPrefix) {
    // Only the first entry counts, so sk-SK hides the Czech entry behind it. The prefix match is
    // case-sensitive, so CS-CZ and the one-letter c fall back to English, as do an empty list and
    // the unlisted zh-Hans.
    const Resolution cases[] = {
        {{"cs-CZ", "en-US"}, AppLanguage::czech},
        {{"en-GB"}, AppLanguage::english},
        {{"sk-SK", "cs-CZ"}, AppLanguage::english}, // only the first language counts
        {{}, AppLanguage::english},
        {{"pt-PT"}, AppLanguage::portuguese},
        {{"pt-BR"}, AppLanguage::portuguese},
        {{"zh-Hans"}, AppLanguage::english},
        {{"de-AT"}, AppLanguage::german},
        {{"es-MX"}, AppLanguage::spanish},
        {{"pl"}, AppLanguage::polish},
        {{"fr-CA"}, AppLanguage::french},
        {{"it-IT"}, AppLanguage::italian},
        {{"nl-BE"}, AppLanguage::dutch},
        {{"ja-JP"}, AppLanguage::japanese},
        {{"CS-CZ"}, AppLanguage::english}, // a case-sensitive test
        {{"c"}, AppLanguage::english},
    };
    for (const Resolution& c : cases) {
        EXPECT_EQ(resolveSystemLanguage(c.preferred), c.expected)
            << c.preferred.join(',').toStdString();
        // With system chosen, effectiveLanguage must give the same answer as resolveSystemLanguage
        // for every case.
        EXPECT_EQ(effectiveLanguage(AppLanguage::system, c.preferred), c.expected);
    }
    // A concrete choice ignores the preferred list entirely.
    EXPECT_EQ(effectiveLanguage(AppLanguage::japanese, {"cs-CZ"}), AppLanguage::japanese);
}

TEST(AppLanguage, CodeOfSystemFollowsTheSystemLocale) {
    // Kept so the process-wide default can be restored; otherwise the German or Slovak default
    // would reach later tests.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The system's preferred languages follow QLocale's default, so the first one starts with de.
    EXPECT_EQ(systemPreferredLanguages().value(0).left(2), "de");
    EXPECT_EQ(languageCode(AppLanguage::system), "de");
    EXPECT_EQ(effectiveLanguage(AppLanguage::system), AppLanguage::german);
    // Slovak is not an app language, so the system code falls back to en.
    QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));
    EXPECT_EQ(languageCode(AppLanguage::system), "en");
    QLocale::setDefault(previous);
}

TEST(AppLanguage, StoredValuesCodesAndLabels) {
    const std::pair<AppLanguage, const char*> codes[] = {
        {AppLanguage::czech, "cs"},    {AppLanguage::english, "en"},
        {AppLanguage::spanish, "es"},  {AppLanguage::german, "de"},
        {AppLanguage::polish, "pl"},   {AppLanguage::french, "fr"},
        {AppLanguage::italian, "it"},  {AppLanguage::dutch, "nl"},
        {AppLanguage::japanese, "ja"}, {AppLanguage::portuguese, "pt"},
    };
    for (const auto& [language, code] : codes) {
        EXPECT_EQ(languageCode(language), code);
    }
    for (AppLanguage language : allAppLanguages) {
        // Every language, system included, must survive a trip through its stored raw value.
        EXPECT_EQ(appLanguageFromRawValue(rawValue(language)), language);
    }
    EXPECT_EQ(rawValue(AppLanguage::portuguese), "portuguese");
    EXPECT_EQ(allAppLanguages.front(), AppLanguage::system);
    // Parsing is exact: a capitalised name, a language code or an empty string is not a raw value.
    EXPECT_EQ(appLanguageFromRawValue("Czech"), std::nullopt);
    EXPECT_EQ(appLanguageFromRawValue("cs"), std::nullopt);
    EXPECT_EQ(appLanguageFromRawValue(""), std::nullopt);
    EXPECT_EQ(labelKey(AppLanguage::system), TextKey::langSystem);
    EXPECT_EQ(labelKey(AppLanguage::dutch), TextKey::langDutch);
}

TEST(TextKey, IdsAndKeysConvertBothWays) {
    for (TextKey key : allTextKeys) {
        EXPECT_EQ(textKeyFromId(textId(key)), key);
    }
    EXPECT_EQ(textId(TextKey::modelTurboCompact), "modelTurboCompact");
    EXPECT_EQ(textKeyFromId("modelTurbo"), TextKey::modelTurbo);
    // Ids match case-sensitively, and an empty id is no key.
    EXPECT_EQ(textKeyFromId("ModelTurbo"), std::nullopt);
    EXPECT_EQ(textKeyFromId(""), std::nullopt);
}

} // namespace
} // namespace vendra
