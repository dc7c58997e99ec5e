/*
 * Tests how the app state reads, validates and writes its preferences through QSettings. It covers
 * the defaults on a first start, fallbacks for unknown stored values, and changes written at once
 * so that a new state sees them. It also covers messages in the chosen interface language and
 * release notes shown once after an update. A state built by makeState reads the stored
 * preferences when it is made, so each test writes the store first and builds a state after.
 * TearDown restores the default locale and English, so later tests are not affected.
 */
#include "StateTest.h"

#include <QLocale>
#include <QSettings>

namespace vendra {
namespace {

using testing::StateTest;

// Opens the same settings store the app state writes, so the tests can read and seed its keys
// directly.
QSettings preferences() {
    return QSettings("Vendra", "Vendra");
}

class Preferences : public StateTest {
protected:
    void TearDown() override {
        // previousLocale was captured when the fixture was made, before any startOn changed the
        // default.
        QLocale::setDefault(previousLocale);
        // Setting a language installs it for the whole process, and the other tests compare
        // English messages.
        installInterfaceLanguage(AppLanguage::english);
        StateTest::TearDown();
    }

    // A fresh state reading the preferences as they are now, on a system in this locale.
    std::unique_ptr<AppState> startOn(QLocale system) {
        QLocale::setDefault(system);
        return makeState();
    }

    // Default-constructed, so it holds the process default locale as it was when the fixture was
    // made.
    QLocale previousLocale;
};

TEST_F(Preferences, AFirstStartFollowsTheSystemAndStoresTheSpeechLanguage) {
    testing::clearPreferences();
    // With nothing stored, the speech language follows the Slovak system locale as "sk" and is
    // written to the store at once.
    auto fresh = startOn(QLocale(QLocale::Slovak, QLocale::Slovakia));
    EXPECT_EQ(fresh->audioLanguageCode(), "sk");
    EXPECT_EQ(preferences().value("audioLanguageCode").toString(), "sk");
    EXPECT_TRUE(fresh->autoCheckUpdates());
    // The remaining expectations are the first-start defaults.
    EXPECT_EQ(fresh->openDirectory(), std::nullopt);
    EXPECT_EQ(fresh->settings(), SegmentationSettings());
    EXPECT_EQ(fresh->selectedModel(), WhisperModel::largeV3Turbo);
    EXPECT_EQ(fresh->previewSubtitleSize(), PreviewSubtitleSize::medium);
    EXPECT_TRUE(fresh->showSettings());
    EXPECT_EQ(fresh->phase(), TranscriptionPhase::idle());
    EXPECT_FALSE(fresh->hasContent());
}

TEST_F(Preferences, StoredValuesAreReadAndBadOnesIgnored) {
    struct Case {
        QVariant appLanguage, audioCode, autoCheck;
        QLocale system;
        AppLanguage language;
        QString code;
        bool autoCheckUpdates;
    };
    // A known language name is taken as stored, while "klingon" and the capitalised "Czech" fall
    // back to following the system. A stored speech code "app" resolves from the system: a Slovak
    // system gives "sk", a Catalan one gives an empty code. Other codes, including "xx" and the
    // empty string, are kept as stored. "maybe" leaves automatic update checks on; a stored false
    // turns them off.
    const Case cases[] = {
        {"german", "xx", "false", QLocale(QLocale::Czech), AppLanguage::german, "xx", false},
        {"klingon", "app", "true", QLocale(QLocale::Catalan), AppLanguage::system, "", true},
        {"Czech", "app", "maybe", QLocale(QLocale::Slovak), AppLanguage::system, "sk", true},
        {QVariant(), "", QVariant(), QLocale(QLocale::German), AppLanguage::system, "", true},
        {"japanese", "en", false, QLocale(QLocale::German), AppLanguage::japanese, "en", false},
    };
    for (const Case& c : cases) {
        testing::clearPreferences();
        QSettings stored = preferences();
        for (const auto& [key, value] :
             {std::pair{"appLanguage", c.appLanguage}, std::pair{"audioLanguageCode", c.audioCode},
              std::pair{"autoCheckUpdates", c.autoCheck}}) {
            // An invalid QVariant marks a key left unset, so that case tests a missing key rather
            // than a stored empty value.
            if (value.isValid()) {
                stored.setValue(key, value);
            }
        }
        // Syncing before building the state makes sure it reads these values from the store.
        stored.sync();
        auto fresh = startOn(c.system);
        EXPECT_EQ(fresh->language(), c.language) << c.appLanguage.toString().toStdString();
        EXPECT_EQ(fresh->audioLanguageCode(), c.code) << c.audioCode.toString().toStdString();
        // The resolved code is written back, so a stored "app" is replaced by what it resolved to.
        EXPECT_EQ(preferences().value("audioLanguageCode").toString(), c.code);
        EXPECT_EQ(fresh->autoCheckUpdates(), c.autoCheckUpdates);
        // The installed interface language is the one effectiveLanguage derives from the choice,
        // so following the system installs the system's language.
        EXPECT_EQ(installedInterfaceLanguage(), effectiveLanguage(c.language));
    }
}

TEST_F(Preferences, ChangesAreWrittenAndTheFoldersRemovedWhenCleared) {
    state->setLanguage(AppLanguage::polish);
    state->setAudioLanguageCode("de");
    state->setAutoCheckUpdates(false);
    state->setOpenDirectory(path("in"));
    state->setExportDirectory(path("out"));
    // Each setter writes to the store at once; no save step is needed before reading it.
    EXPECT_EQ(preferences().value("appLanguage").toString(), "polish");
    EXPECT_EQ(preferences().value("audioLanguageCode").toString(), "de");
    EXPECT_EQ(preferences().value("autoCheckUpdates").toString(), "false");
    EXPECT_EQ(preferences().value("openDirectory").toString().toStdString(), path("in").string());

    auto next = makeState(); // the next process reads them back
    EXPECT_EQ(next->language(), AppLanguage::polish);
    EXPECT_EQ(next->resolvedAudioLanguage(), "de");
    EXPECT_FALSE(next->autoCheckUpdates());
    EXPECT_EQ(next->openDirectory(), path("in"));
    EXPECT_EQ(next->exportDirectory(), path("out"));

    // Clearing a folder removes its key rather than storing an empty path, and leaves the other
    // folder's key alone.
    next->setOpenDirectory(std::nullopt);
    EXPECT_FALSE(preferences().contains("openDirectory"));
    EXPECT_TRUE(preferences().contains("exportDirectory"));
}

TEST_F(Preferences, MessagesAreInTheCurrentInterfaceLanguage) {
    state->setLanguage(AppLanguage::czech);
    EXPECT_EQ(installedInterfaceLanguage(), AppLanguage::czech);
    // Both text() and the failure message from a missing project come out in the installed
    // language.
    EXPECT_EQ(text(TextKey::statusReady), QString::fromUtf8("Připraveno"));
    state->openProjectFile(path("missing.vendra"));
    EXPECT_EQ(state->phase().message, "Otevření projektu selhalo: Soubor nebo složka už "
                                      "neexistuje. Možná byl přesunut nebo smazán.");
    // The technical detail keeps the system's wording whatever the interface language.
    EXPECT_NE(state->failureDetail().find("No such file or directory"), std::string::npos);
    state->setLanguage(AppLanguage::japanese);
    state->openProjectFile(path("missing.vendra"));
    EXPECT_EQ(state->phase().message, "プロジェクトを開けませんでした：ファイルまたはフォルダーが見"
                                      "つかりません。移動または削除された可能性があります。");
}

TEST_F(Preferences, WhatsNewShowsOnceAfterAnUpdateWithNotes) {
    // Only the version matters to these cases.
    const ChangelogEntry notes{.version = "1.3", .date = "2025-04-01", .notes = {}};
    struct Case {
        std::optional<std::string> lastSeen;
        std::string running;
        std::vector<ChangelogEntry> changelog;
        bool shown;
    };
    const Case cases[] = {
        {"1.2", "1.3", {notes}, true},
        {std::nullopt, "1.3", {notes}, false}, // the very first start
        {"1.3", "1.3", {notes}, false},        // the same version again
        {"1.2", "1.3.1", {notes}, false},      // no entry for exactly this version
        {"1.2", "1.3", {}, false},             // no changelog
    };
    // Notes appear only when a different version was seen before and the changelog has an entry
    // for exactly the running version.
    for (const Case& c : cases) {
        testing::clearPreferences();
        if (c.lastSeen) {
            preferences().setValue("lastSeenVersion", QString::fromStdString(*c.lastSeen));
        }
        // Both are set before makeState so that the new state sees them.
        currentVersion = c.running;
        changelog = c.changelog;
        auto fresh = makeState();
        fresh->showWhatsNewIfUpdated();
        EXPECT_EQ(fresh->showWhatsNew(), c.shown) << c.running;
        EXPECT_TRUE(fresh->didCheckWhatsNew());
        // The running version is stored as seen in every case, the first start included, so the
        // notes do not come back on the next start.
        EXPECT_EQ(preferences().value("lastSeenVersion").toString().toStdString(), c.running);

        fresh->setShowWhatsNew(false);
        // Even with an older version stored again, a second call on the same state shows nothing.
        preferences().setValue("lastSeenVersion", "0.1");
        fresh->showWhatsNewIfUpdated(); // once per process
        EXPECT_FALSE(fresh->showWhatsNew());
    }
}

} // namespace
} // namespace vendra
