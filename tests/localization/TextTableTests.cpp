/*
 * Checks the interface text tables behind Strings. Every key must have a non-empty, trimmed text
 * in every concrete language, with the same placeholders as English in the same order. Fixed names
 * and language names must stay as written. format and formatText must fill %d, %.1f and %@ with
 * locale-aware numbers. The last tests switch the process-wide interface language with
 * installInterfaceLanguage, which also changes the free text and formatText helpers and Qt's own
 * translations. Each of these tests ends by installing English again, so later tests start from
 * English.
 */
#include "localization/Strings.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <set>

namespace vendra {
namespace {

// Every language except system, which has no table of its own.
constexpr AppLanguage concreteLanguages[] = {
    AppLanguage::czech,    AppLanguage::english,   AppLanguage::spanish, AppLanguage::german,
    AppLanguage::polish,   AppLanguage::french,    AppLanguage::italian, AppLanguage::dutch,
    AppLanguage::japanese, AppLanguage::portuguese};

// Lists the placeholders in their order, %% included as an escaped percent, so a translation that
// drops, adds or reorders one shows up as a mismatch. For example, "Stahuji model… %d %%" gives
// [%d, %%].
QStringList placeholders(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("%(%|d|\\.1f|@)"));
    QStringList found;
    for (const QRegularExpressionMatch& match : pattern.globalMatch(text)) {
        found << match.captured();
    }
    return found;
}

TEST(TextTable, EveryKeyHasATextInEveryLanguageWithTheEnglishPlaceholdersInOrder) {
    // The texts of the editor and its dialogs, of the window's menus, player and panels, and of
    // what it says about failures, recovery and the rules.
    ASSERT_EQ(allTextKeys.size(), 220u);
    // English is the reference for the placeholder sequence of every key.
    const Strings english(AppLanguage::english);
    for (AppLanguage language : concreteLanguages) {
        const Strings strings(language);
        ASSERT_EQ(strings.language(), language);
        for (TextKey key : allTextKeys) {
            const QString text = strings.text(key);
            const std::string where =
                std::string(rawValue(language)) + "." + std::string(textId(key));
            EXPECT_FALSE(text.isEmpty()) << where;
            // A key with no entry comes back as its id, so a text equal to the id means the
            // translation is absent.
            EXPECT_NE(text.toStdString(), textId(key)) << where; // a missing id comes back as is
            // No text may start or end with whitespace.
            EXPECT_EQ(text.trimmed(), text) << where;
            EXPECT_EQ(placeholders(text), placeholders(english.text(key))) << where;
            // Keys whose id ends in Fmt are format strings and must hold at least one placeholder
            // in every language.
            if (textId(key).ends_with("Fmt")) {
                EXPECT_FALSE(placeholders(text).isEmpty()) << where;
            }
        }
    }
}

TEST(TextTable, NamesStayAsTheyStandInEveryLanguage) {
    const Strings english(AppLanguage::english);
    // An English text that contains any of these names must contain it verbatim in every
    // translation.
    const QString names[] = {"Final Cut Pro", "Final Cut", "Ko-fi", "SRT", "WebVTT", "Vendra"};
    for (AppLanguage language : concreteLanguages) {
        const Strings strings(language);
        for (TextKey key : allTextKeys) {
            for (const QString& name : names) {
                if (english.text(key).contains(name)) {
                    EXPECT_TRUE(strings.text(key).contains(name))
                        << rawValue(language) << "." << textId(key) << " lacks "
                        << name.toStdString();
                }
            }
        }
    }
}

TEST(TextTable, LanguageNamesAreTheSameEverywhereWhileTheHeadingsAreTranslated) {
    const TextKey names[] = {TextKey::langCzech,     TextKey::langEnglish, TextKey::langSpanish,
                             TextKey::langGerman,    TextKey::langPolish,  TextKey::langFrench,
                             TextKey::langItalian,   TextKey::langDutch,   TextKey::langJapanese,
                             TextKey::langPortuguese};
    const Strings english(AppLanguage::english);
    std::set<QString> systemLabels;
    for (AppLanguage language : concreteLanguages) {
        const Strings strings(language);
        // Each language name is written in that language and is identical whatever the interface
        // language.
        for (TextKey name : names) {
            EXPECT_EQ(strings.text(name), english.text(name)) << rawValue(language);
        }
        // The system label is translated; collecting it into a set sized like the language list
        // proves that all the labels differ.
        systemLabels.insert(strings.text(TextKey::langSystem));
        // The section heading must differ from the English one in every other language.
        if (language != AppLanguage::english) {
            EXPECT_NE(strings.text(TextKey::languageSection),
                      english.text(TextKey::languageSection));
        }
    }
    EXPECT_EQ(systemLabels.size(), std::size(concreteLanguages));
    EXPECT_EQ(english.text(TextKey::langJapanese), QString::fromUtf8("日本語"));
    EXPECT_EQ(english.text(TextKey::langPortuguese), QString::fromUtf8("Português (Brasil)"));
}

TEST(TextTable, EnglishAndCzechTextsAreThoseOfTheProduct) {
    const Strings english(AppLanguage::english);
    const Strings czech(AppLanguage::czech);
    // Exact texts are pinned, so ellipses, dashes and placeholders must match character for
    // character.
    EXPECT_EQ(english.text(TextKey::dropTitle), "Drop a video (or audio) here");
    EXPECT_EQ(czech.text(TextKey::dropTitle), QString::fromUtf8("Přetáhni sem video (nebo audio)"));
    EXPECT_EQ(english.text(TextKey::longVideoMessageFmt),
              QString::fromUtf8("This recording is %d minutes long. Transcription keeps all audio "
                                "in memory — it may use over %@ of RAM and take a while. "
                                "Continue?"));
    EXPECT_EQ(czech.text(TextKey::statusDownloadingFmt), QString::fromUtf8("Stahuji model… %d %%"));
    EXPECT_EQ(english.text(TextKey::updateUpToDateTitle), "You're up to date");
    EXPECT_EQ(czech.text(TextKey::importSRTFailedFmt), "Import SRT selhal: %@");
    EXPECT_EQ(english.text(TextKey::quitSaveMessage),
              "If you don't save, your changes will be lost.");
}

TEST(TextTable, FormatsFillTheirPlaceholdersInOrder) {
    const Strings english(AppLanguage::english);
    const Strings czech(AppLanguage::czech);
    const Strings german(AppLanguage::german);
    // An integer fills %d, and %% prints a single percent sign.
    EXPECT_EQ(english.format(TextKey::statusDownloadingFmt, {42LL}),
              QString::fromUtf8("Downloading model… 42 %"));
    EXPECT_EQ(english.format(TextKey::statusDoneFmt, {1234LL}),
              QString::fromUtf8("Done — 1234 subtitles"));
    // %.1f rounds to one decimal, so 1.26 gives 1.3, and it uses the language's decimal separator:
    // a comma in Czech and German.
    EXPECT_EQ(english.format(TextKey::minDurationFmt, {1.26}), "Min duration: 1.3 s");
    EXPECT_EQ(czech.format(TextKey::maxDurationFmt, {7.0}), QString::fromUtf8("Max. délka: 7,0 s"));
    EXPECT_EQ(german.format(TextKey::pauseBreakFmt, {0.8}), "Umbruch nach Pause: 0,8 s");
    // Arguments are consumed in order: the integer fills %d and the string fills %@.
    EXPECT_EQ(english.format(TextKey::longVideoMessageFmt, {121LL, QString("1.4 GB")}),
              QString::fromUtf8("This recording is 121 minutes long. Transcription keeps all "
                                "audio in memory — it may use over 1.4 GB of RAM and take a "
                                "while. Continue?"));
    EXPECT_EQ(english.format(TextKey::exportFailedFmt, {QString("Disk full")}),
              "Export failed: Disk full");
}

TEST(TextTable, FormatTextHandlesEdgesOfTheFormat) {
    const QLocale c = QLocale::c();
    // Edge cases of formatText under the C locale.
    EXPECT_EQ(formatText("%d%%", {7LL}, c), "7%");
    // A placeholder with no argument left becomes empty text.
    EXPECT_EQ(formatText("%d and %d", {1LL}, c), "1 and ");
    // Unknown sequences such as %x, and a lone trailing %, stay as written.
    EXPECT_EQ(formatText("%x %", {}, c), "%x %");
    // A double given to %@ prints only its integer part, so 12.7 gives 12.
    EXPECT_EQ(formatText("%@", {12.7}, c), "12");
    // An integer given to %.1f still shows one decimal: 3 gives 3.0. Under German, 12345.67 gives
    // 12345,7 with no grouping.
    EXPECT_EQ(formatText("%.1f", {3LL}, c), "3.0");
    EXPECT_EQ(formatText("%.1f", {12345.67}, QLocale(QLocale::German)), "12345,7");
    EXPECT_EQ(formatText("", {1LL}, c), "");
}

// Counts the language-change events Qt sends when the application's translator changes.
class LanguageChangeWatcher : public QObject {
public:
    // LanguageChange events seen while the filter is installed.
    int changes = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::LanguageChange) {
            ++changes;
        }
        // The event is passed on, so the filter only counts.
        return QObject::eventFilter(watched, event);
    }
};

TEST(TextTable, InstallingALanguageChangesEveryTextAtOnce) {
    installInterfaceLanguage(AppLanguage::english);
    EXPECT_EQ(text(TextKey::cancel), "Cancel");

    // Filtering the application object catches the LanguageChange that Qt sends when the
    // translator changes.
    LanguageChangeWatcher watcher;
    QCoreApplication::instance()->installEventFilter(&watcher);
    // The install must send at least one LanguageChange, and the global text lookups must switch
    // at once.
    installInterfaceLanguage(AppLanguage::japanese);
    QCoreApplication::instance()->removeEventFilter(&watcher);

    EXPECT_EQ(installedInterfaceLanguage(), AppLanguage::japanese);
    EXPECT_GE(watcher.changes, 1);
    EXPECT_EQ(text(TextKey::cancel), QString::fromUtf8("キャンセル"));
    EXPECT_EQ(text(TextKey::languageSection), QString::fromUtf8("アプリの言語"));
    // Language names stay in their own language even under Japanese.
    EXPECT_EQ(text(TextKey::langCzech), QString::fromUtf8("Čeština"));
    EXPECT_EQ(formatText(TextKey::statusTranscribingFmt, {5LL}),
              QString::fromUtf8("文字起こし中… 5 %"));

    installInterfaceLanguage(AppLanguage::czech);
    EXPECT_EQ(text(TextKey::cancel), QString::fromUtf8("Zrušit"));
    // Czech formats use the comma decimal separator.
    EXPECT_EQ(formatText(TextKey::minDurationFmt, {1.0}), QString::fromUtf8("Min. délka: 1,0 s"));
    // Restores English so later tests see the default interface language.
    installInterfaceLanguage(AppLanguage::english);
}

TEST(TextTable, QtsOwnTextsFollowTheInterfaceLanguage) {
    // The key names in the menus' shortcuts; Portuguese has only Brazil's table.
    const auto spaceKey = [] { return QCoreApplication::translate("QShortcut", "Space"); };
    installInterfaceLanguage(AppLanguage::czech);
    EXPECT_EQ(spaceKey(), QString::fromUtf8("Mezerník"));
    installInterfaceLanguage(AppLanguage::portuguese);
    // For Portuguese the check is only that the text differs from the English one.
    EXPECT_NE(spaceKey(), QStringLiteral("Space"));
    installInterfaceLanguage(AppLanguage::english);
    EXPECT_EQ(spaceKey(), QStringLiteral("Space"));
}

} // namespace
} // namespace vendra
