/*
 * Exercises the main window through WindowTest's fixture, which provides a scripted transcriber
 * whose run can be held and released, a state that seed() fills with cues, and a prepared answer
 * for the next alert. Each test drives the application state or sends Qt events to the window,
 * runs the event loop, and reads actions, widgets, menus and texts back. The tests cover the
 * commands enabled while busy, the recent files menu, the status line in each phase, minimum and
 * initial window sizes, the rules panel, a missing video, both language menus, drag and drop,
 * quitting with unsaved cues, and the update banner.
 */
#include "FeedServer.h"
#include "WindowTest.h"
#include "ui/cues/CueTableModel.h"
#include "ui/cues/CueTableView.h"
#include "ui/preview/PlayerPane.h"
#include "ui/settings/SettingsSidebar.h"
#include "ui/window/DropZone.h"
#include "ui/window/InitialWindowSize.h"
#include "ui/window/RecentFilesMenu.h"
#include "ui/window/StatusLine.h"
#include "ui/window/UpdateViews.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QToolButton>

namespace vendra::testing {
namespace {

using Kind = TranscriptionPhase::Kind;

// Before anything is opened, only opening a video or a project is possible. A held transcription
// then disables every way to open something while the project button stays on, and releasing it
// enables saving and export.
TEST_F(WindowTest, CommandsAreDisabledWhileBusyOrWithoutCues) {
    auto enabled = [&](const char* name) { return window->action(name).isEnabled(); };
    EXPECT_FALSE(window->showsEditor());
    EXPECT_FALSE(enabled("saveProject"));
    EXPECT_FALSE(enabled("saveProjectAs"));
    EXPECT_FALSE(enabled("exportSRT"));
    EXPECT_FALSE(enabled("exportWebVTT"));
    EXPECT_FALSE(window->exportButton().isEnabled());
    EXPECT_TRUE(enabled("openProject"));
    EXPECT_TRUE(enabled("openVideo"));
    EXPECT_FALSE(window->regenerateButton().isEnabled());

    // hold keeps the scripted run in its transcribing phase until release() is called, so the busy
    // window can be inspected.
    transcriber->setScript({.phases = {TranscriptionPhase::transcribing(0.3, "Dobrý den")},
                            .words = {{"Dobrý", 0.0, 0.5}, {"den.", 0.5, 1.0}},
                            .failure = std::nullopt,
                            .hold = true,
                            .latePhases = {}});
    state->start(writeFile("talk.mp4"));
    ASSERT_TRUE(waitUntil([&] { return state->isBusy(); }));
    EXPECT_TRUE(window->showsEditor());
    for (const char* name :
         {"openVideo", "openVideoNoTranscription", "importSRT", "importWebVTT", "openProject"}) {
        EXPECT_FALSE(enabled(name)) << name;
    }
    EXPECT_FALSE(window->openVideoButton().isEnabled());
    EXPECT_FALSE(window->modelPicker().isEnabled());
    EXPECT_FALSE(window->languageButton().isEnabled());
    EXPECT_FALSE(window->regenerateButton().isEnabled());
    EXPECT_TRUE(window->projectButton().isEnabled());
    EXPECT_FALSE(window->dropZone().chooseButton().isEnabled());

    transcriber->release();
    ASSERT_TRUE(waitUntil([&] { return !state->isTranscribing(); }));
    EXPECT_TRUE(enabled("openVideo"));
    EXPECT_TRUE(enabled("saveProject"));
    EXPECT_TRUE(enabled("exportSRT"));
    EXPECT_TRUE(enabled("exportWebVTT"));
    EXPECT_TRUE(enabled("importWebVTT"));
    EXPECT_TRUE(window->regenerateButton().isEnabled());
    // The shortcuts of the menus.
    EXPECT_EQ(window->action("openVideo").shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(window->action("importSRT").shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));
    EXPECT_EQ(window->action("openProject").shortcut(),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    EXPECT_EQ(window->action("saveProject").shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(window->action("saveProjectAs").shortcut(),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    EXPECT_EQ(window->action("exportSRT").shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
    EXPECT_EQ(window->action("importWebVTT").shortcut(),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I));
    EXPECT_EQ(window->action("exportWebVTT").shortcut(),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    // Both formats are offered where files come in and go out.
    const auto offers = [&](QMenu& menu, const char* name) {
        return menu.actions().contains(&window->action(name));
    };
    for (const char* name : {"importSRT", "importWebVTT", "exportSRT", "exportWebVTT"}) {
        EXPECT_TRUE(offers(window->fileMenu(), name)) << name;
    }
    EXPECT_TRUE(offers(*window->openVideoButton().menu(), "importWebVTT"));
    EXPECT_TRUE(offers(*window->exportButton().menu(), "exportSRT"));
    EXPECT_TRUE(offers(*window->exportButton().menu(), "exportWebVTT"));
}

TEST_F(WindowTest, RecentFilesMenuOffersTheLatestFilesAndGreysOutMissingOnes) {
    RecentFilesMenu& menu = window->recentFilesMenu();
    EXPECT_TRUE(window->fileMenu().actions().contains(menu.menuAction()));
    EXPECT_FALSE(menu.menuAction()->isEnabled()); // nothing opened yet

    // seed() names seed.vendra, a file that is never written, so its entry appears in the menu
    // greyed out.
    seed({cue(1, 2, "a")}); // its project file was never written
    const auto video = writeFile("talk.mp4");
    state->start(video);
    ASSERT_TRUE(waitUntil([&] { return !state->isTranscribing(); }));
    QApplication::processEvents();
    QList<QAction*> items = menu.actions();
    // The video opened last comes first, with its file name and then its folder after a dash. The
    // missing project sits second, with its full path as its tooltip.
    ASSERT_EQ(items.size(), 4); // two files, a separator, the item that clears the list
    EXPECT_EQ(items[0]->text(), QStringLiteral("talk.mp4 — ") + folder.path());
    EXPECT_TRUE(items[0]->isEnabled());
    EXPECT_EQ(items[1]->toolTip(), QString::fromStdString(path("seed.vendra").string()));
    EXPECT_FALSE(items[1]->isEnabled());
    EXPECT_TRUE(items[2]->isSeparator());
    EXPECT_TRUE(menu.menuAction()->isEnabled());

    // The menu's own title and clearing item follow the interface language.
    state->setLanguage(AppLanguage::czech);
    QApplication::processEvents();
    EXPECT_EQ(menu.title(), "Otevřít nedávné");
    EXPECT_EQ(menu.actions().back()->text(), "Vymazat nabídku");

    // The last item clears the list in the state as well as in the menu, and the menu then
    // disables itself.
    menu.actions().back()->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(menu.isEmpty());
    EXPECT_FALSE(menu.menuAction()->isEnabled());
    EXPECT_TRUE(state->recentFiles().empty());
}

TEST_F(WindowTest, StatusLineShowsEachPhase) {
    StatusLine& line = window->statusLine();
    const std::string longText(30, 'x');
    const std::string partial = "Začátek věty, která je delší než šedesát znaků: " + longText;
    struct Case {
        TranscriptionPhase phase;
        QString text;
        bool progress;
        bool icon;
        bool cancel;
    };
    // The percentage is cut down rather than rounded: 0.429 gives 42 % and 0.999 gives 99 %. The
    // progress bar, icon and cancel button each appear only in the phases marked true, and the
    // partial text only while transcribing.
    const Case cases[] = {
        {TranscriptionPhase::idle(), "Ready", false, false, false},
        {TranscriptionPhase::downloadingModel(0.429), "Downloading model… 42 %", true, false, true},
        {TranscriptionPhase::loadingModel(0.5), "Loading model… 50 %", true, false, true},
        {TranscriptionPhase::extractingAudio(), "Extracting audio…", false, false, true},
        {TranscriptionPhase::transcribing(0.999, partial), "Transcribing… 99 %", true, false, true},
        {TranscriptionPhase::done(), "Done — 2 subtitles", false, true, false},
        {TranscriptionPhase::failed("Something broke"), "Something broke", false, true, false},
    };
    // Two seeded cues give the count shown in the done text.
    seed({cue(1, 2, "a"), cue(3, 4, "b")});
    for (const Case& item : cases) {
        state->setPhase(item.phase);
        EXPECT_EQ(line.phaseLabel().text(), item.text);
        EXPECT_EQ(line.progress().isVisibleTo(&line), item.progress) << item.text.toStdString();
        EXPECT_EQ(line.phaseIcon().isVisibleTo(&line), item.icon) << item.text.toStdString();
        EXPECT_EQ(line.cancelButton().isVisibleTo(&line), item.cancel) << item.text.toStdString();
        EXPECT_EQ(line.partialText().isVisibleTo(&line), item.phase.kind == Kind::transcribing);
    }
    // The partial text keeps the last 60 characters of a longer sentence, and a progress of 0.5
    // sets the bar to 500, so the bar counts in thousandths.
    state->setPhase(TranscriptionPhase::transcribing(0.5, partial));
    EXPECT_EQ(line.partialText().text().size(), 60);
    EXPECT_TRUE(QString::fromStdString(partial).endsWith(line.partialText().text()));
    EXPECT_EQ(line.progress().value(), 500);

    // The file name of the video, and the unsaved mark once cues changed.
    EXPECT_EQ(line.fileName().text(), "clip.mp4");
    EXPECT_FALSE(line.unsavedMark().isVisibleTo(&line));
    state->addCue();
    EXPECT_TRUE(line.unsavedMark().isVisibleTo(&line));
    EXPECT_EQ(line.unsavedMark().text(), "• unsaved");
}

TEST_F(WindowTest, TheWindowIsNeverNarrowerThanItsPanes) {
    // Returns the width the central widget keeps after the window is asked to shrink to 400 × 300,
    // which is its minimum width.
    const auto narrowest = [&] {
        // A panel shown or hidden changes its parents' minimum sizes through a chain of posted
        // layout requests, one level per pass of the event loop.
        for (int pass = 0; pass < 8; ++pass) {
            QApplication::processEvents();
        }
        window->resize(400, 300);
        QApplication::processEvents();
        return window->centralWidget()->width();
    };
    // 760 is the drop zone's minimum alone. After seeding, the table's 460 and the preview's 300
    // add up, the rules panel adds 260, and the height never goes below 480.
    EXPECT_EQ(narrowest(), 760); // the drop zone
    seed({cue(1, 2, "a")});
    state->setShowSettings(false);
    EXPECT_GE(narrowest(), 460 + 300); // the table beside the preview
    state->setShowSettings(true);
    EXPECT_GE(narrowest(), 260 + 460 + 300); // and the rules panel
    EXPECT_GE(window->centralWidget()->height(), 480);
}

// A new window opens at its roomy size on a large screen and within the free area of a small
// one (a 1024 × 768 screen with a panel), never past its edges.
TEST(InitialWindowSize, FitsTheScreensFreeArea) {
    // The window takes 1240 × 780 where that fits and is cut to the free width or height
    // otherwise; an empty rectangle falls back to the full size. In the third case the screen lies
    // to the right at x 1920, and only its 700-pixel height limits the result.
    const struct {
        QRect available;
        QSize expected;
    } cases[] = {
        {QRect(0, 0, 1920, 1050), QSize(1240, 780)},
        {QRect(0, 28, 1024, 740), QSize(1024, 740)},
        {QRect(1920, 0, 1280, 700), QSize(1240, 700)},
        {QRect(), QSize(1240, 780)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(initialWindowSize(c.available), c.expected)
            << c.available.width() << "x" << c.available.height();
    }
}

// However long a message, the window keeps its size; the message is cut off in the status line
// and shown whole in its tooltip and behind the details button. Without the rules panel the
// editor fits a screen 1024 pixels wide.
TEST_F(WindowTest, AMessageNeverChangesTheWindowsSize) {
    // The minimum width is recorded once the editor fits in 1024 pixels, and each failure message
    // must leave both that minimum and the window's width unchanged.
    seed({cue(1, 2, "a")});
    state->setShowSettings(false);
    window->resize(1024, 700);
    QApplication::processEvents();
    EXPECT_LE(window->minimumSizeHint().width(), 1024);
    EXPECT_EQ(window->width(), 1024);
    const int minimum = window->minimumSizeHint().width();

    // Three copies of a long error containing an unbroken address. The loop appends a different
    // digit each time, so every phase carries a new message.
    const QString longMessage =
        QStringLiteral("Could not list the files of openai/whisper-large-v3-turbo at "
                       "https://huggingface.co/api/models/openai/whisper-large-v3-turbo/tree/main"
                       "?recursive=true: Could not resolve host: huggingface.co ")
            .repeated(3);
    for (int i = 0; i < 3; ++i) {
        state->setPhase(TranscriptionPhase::failed(longMessage.toStdString() + std::to_string(i)));
        QApplication::processEvents();
        EXPECT_EQ(window->width(), 1024);
        EXPECT_EQ(window->minimumSizeHint().width(), minimum);
    }
    StatusLine& line = window->statusLine();
    // After the last message, the label is elided, its tooltip holds the full text ending in 2,
    // and the label stays inside the line.
    EXPECT_TRUE(line.phaseLabel().isElided());
    EXPECT_EQ(line.phaseLabel().toolTip(), longMessage + "2");
    EXPECT_TRUE(line.detailsButton().isVisible());
    EXPECT_LE(line.phaseLabel().geometry().right(), line.width());

    // A done phase hides the details button again.
    state->setPhase(TranscriptionPhase::done());
    EXPECT_FALSE(line.detailsButton().isVisible());
}

TEST_F(WindowTest, TheRulesPanelSaysWhatTheRulesDoToImportedCues) {
    SettingsSidebar& sidebar = window->sidebar();
    // Cues without words are treated as imported: the note says so and offers resegmenting, and
    // clicking it adds one undo step.
    seed({cue(1, 2, "importováno")});
    EXPECT_TRUE(sidebar.rulesNote().text().startsWith("These subtitles were not transcribed here"));
    EXPECT_TRUE(sidebar.resegmentButton().isVisibleTo(&sidebar));
    sidebar.resegmentButton().click();
    EXPECT_EQ(window->undoStack().count(), 1);

    // A project that carries words counts as transcribed, so the note changes and the resegment
    // button is hidden.
    Project transcribed;
    transcribed.cues = {cue(1, 2, "slovo")};
    transcribed.words = {{"slovo", 1, 2}};
    state->load(transcribed, path("words.vendra"));
    EXPECT_TRUE(sidebar.rulesNote().text().startsWith("Changing a rule makes the transcribed"));
    EXPECT_FALSE(sidebar.resegmentButton().isVisibleTo(&sidebar));
}

// A project whose video path does not exist still opens the editor, but without the player pane.
// Regenerating is disabled while export stays enabled.
TEST_F(WindowTest, MissingVideoShowsTheEditorWithTheNoteAndNoPreview) {
    Project project;
    project.cues = {cue(1, 2, "a")};
    project.videoRelativePath = "gone.mp4";
    state->load(project, path("lost.vendra"));
    EXPECT_TRUE(window->showsEditor());
    EXPECT_FALSE(window->playerPane().isVisibleTo(window.get()));
    EXPECT_TRUE(window->statusLine().missingVideoNote().isVisibleTo(window.get()));
    EXPECT_EQ(window->statusLine().missingVideoNote().toolTip(), text(TextKey::missingVideoNote));
    EXPECT_FALSE(window->regenerateButton().isEnabled());
    EXPECT_TRUE(window->exportButton().isEnabled());
}

TEST_F(WindowTest, LanguageMenuIsTitledByTheChosenLanguage) {
    // A known code shows the language's own name; an empty or unknown code shows Auto-detect.
    state->setAudioLanguageCode("sk");
    EXPECT_EQ(window->languageButton().text(), "Slovenčina");
    state->setAudioLanguageCode("");
    EXPECT_EQ(window->languageButton().text(), "Auto-detect");
    state->setAudioLanguageCode("xx");
    EXPECT_EQ(window->languageButton().text(), "Auto-detect");

    // Choosing from the menu sets the code; the current one carries the check mark.
    QMenu* menu = window->languageButton().menu();
    // The languages, 24 of them, sit in a submenu behind the second action of the button's menu,
    // and the fourth of them sets de.
    QMenu* languages = menu->actions()[1]->menu();
    ASSERT_NE(languages, nullptr);
    ASSERT_EQ(languages->actions().size(), 24);
    languages->actions()[3]->trigger();
    EXPECT_EQ(state->audioLanguageCode(), "de");
    EXPECT_TRUE(languages->actions()[3]->isChecked());
    EXPECT_EQ(window->languageButton().text(), "Deutsch");
}

TEST_F(WindowTest, LanguageSwitchChangesEveryVisibleTextAtOnce) {
    seed({cue(1, 2, "a")});
    state->setLanguage(AppLanguage::czech);
    QApplication::processEvents();
    EXPECT_EQ(window->fileMenu().title(), "Soubor");
    EXPECT_EQ(window->action("saveProject").text(), "Uložit projekt");
    EXPECT_EQ(window->action("importWebVTT").text(), "Importovat WebVTT…");
    EXPECT_EQ(window->exportButton().toolTip(), "Exportovat titulky jako SRT pro váš video editor");
    EXPECT_EQ(window->dropZone().title().text(), "Přetáhni sem video (nebo audio)");
    EXPECT_EQ(window->statusLine().phaseLabel().text(), "Hotovo — 1 titulků");
    EXPECT_EQ(window->sidebar().ruleLabel(0).text(), "Max. znaků na řádek: 42");
    EXPECT_EQ(window->cueTable().model().headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
              "Začátek");
    EXPECT_EQ(window->modelPicker().itemText(2), "Large v3 Turbo (doporučeno)");

    // For Japanese, the expected texts come from the Strings table itself, so only the switch is
    // checked, not the wording.
    state->setLanguage(AppLanguage::japanese);
    QApplication::processEvents();
    EXPECT_EQ(window->dropZone().title().text(),
              Strings(AppLanguage::japanese).text(TextKey::dropTitle));
    EXPECT_EQ(window->action("saveProject").text(),
              Strings(AppLanguage::japanese).text(TextKey::saveProject));
    EXPECT_EQ(window->sidebar().ruleLabel(3).text(),
              Strings(AppLanguage::japanese).format(TextKey::minDurationFmt, {1.0}));
}

// Fixture that sends synthetic drag and drop events carrying the given file URLs straight to the
// window.
class DropTest : public WindowTest {
protected:
    // Sends a drag-enter event at (100, 100) offering a copy, and reports whether the window
    // accepted it.
    bool dragAccepted(const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(window.get(), &enter);
        return enter.isAccepted();
    }

    // A drag entering the window and dropped there; Qt delivers the drop only to the widget
    // that accepted the drag.
    bool drop(const QList<QUrl>& urls) {
        dragAccepted(urls);
        QMimeData data;
        data.setUrls(urls);
        QDropEvent event(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &event);
        return event.isAccepted();
    }

    static QUrl url(const std::filesystem::path& file) {
        return QUrl::fromLocalFile(QString::fromStdString(file.string()));
    }
};

TEST_F(DropTest, AcceptsAVideoAndRefusesATextFile) {
    const auto video = writeFile("holiday.mp4");
    const auto text = writeFile("notes.txt", "just words");
    // A video is accepted and highlights the drop zone until the drag leaves. A text file or a
    // missing file is refused, and dropping a refused file is not accepted.
    EXPECT_TRUE(dragAccepted({url(video)}));
    EXPECT_TRUE(window->dropZone().isDropTargeted());
    QDragLeaveEvent leave;
    QApplication::sendEvent(window.get(), &leave);
    EXPECT_FALSE(window->dropZone().isDropTargeted());
    EXPECT_FALSE(dragAccepted({url(text)}));
    EXPECT_FALSE(dragAccepted({url(path("missing.mp4"))}));
    EXPECT_FALSE(drop({url(text)}));

    // Of three dropped videos the first is transcribed.
    transcriber->setScript(
        {.phases = {}, .words = {}, .failure = std::nullopt, .hold = false, .latePhases = {}});
    const auto second = writeFile("second.mov");
    const auto third = writeFile("third.mkv");
    // Three videos are dropped at once, yet only one transcription call is made, for the first,
    // which also becomes the state's video.
    EXPECT_TRUE(drop({url(video), url(second), url(third)}));
    ASSERT_TRUE(waitUntil([&] { return !transcriber->calls().empty(); }));
    ASSERT_TRUE(waitUntil([&] { return !state->isTranscribing(); }));
    ASSERT_EQ(transcriber->calls().size(), 1u);
    EXPECT_EQ(transcriber->calls()[0].video, video);
    EXPECT_EQ(state->videoURL(), video);
}

TEST_F(DropTest, RefusesEverythingWhileBusy) {
    // The held run keeps the state busy while a second video is dragged in.
    transcriber->setScript({.phases = {TranscriptionPhase::extractingAudio()},
                            .words = {},
                            .failure = std::nullopt,
                            .hold = true,
                            .latePhases = {}});
    state->start(writeFile("first.mp4"));
    ASSERT_TRUE(waitUntil([&] { return state->isBusy(); }));
    const auto other = writeFile("other.mp4");
    EXPECT_FALSE(dragAccepted({url(other)}));
    EXPECT_FALSE(drop({url(other)}));
    transcriber->release();
    ASSERT_TRUE(waitUntil([&] { return !state->isTranscribing(); }));
    // The refused drop started no second call.
    EXPECT_EQ(transcriber->calls().size(), 1u);
}

TEST_F(WindowTest, QuitAsksAboutUnsavedCues) {
    // Unsaved changes without cues quit without asking.
    state->setSettings({50, 2, 17, 1, 7, 0.083, 0.8});
    ASSERT_TRUE(state->hasUnsavedChanges());
    EXPECT_TRUE(window->confirmQuit());

    seed({cue(1, 2, "a")});
    state->addCue();
    answerNextAlert("Cancel");
    // Cancel in the alert makes close() return false, and the window stays shown.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(alertButtons, (QStringList{"Save", "Don't Save", "Cancel"}));
    EXPECT_TRUE(alertText.contains("Save project changes before quitting?"));
    EXPECT_TRUE(alertText.contains("If you don't save, your changes will be lost."));

    // Save writes the project file it came from, then quits.
    answerNextAlert("Save");
    EXPECT_TRUE(window->confirmQuit());
    EXPECT_FALSE(state->hasUnsavedChanges());
    // The file written is the seed.vendra that seed() named.
    EXPECT_TRUE(std::filesystem::exists(path("seed.vendra")));

    state->addCue();
    // Don't Save closes the window without writing.
    answerNextAlert("Don't Save");
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
}

TEST_F(WindowTest, UpdateBannerShowsANewerVersionFromTheFeed) {
    // A feed of two entries, one with plain notes and one with notes per language. With 1.0
    // installed, 1.2.0 is the version offered.
    FeedServer feed({.body = R"({"url": "https://example.org/get",
        "entries": [{"version": "1.0", "date": "2025-01-01", "notes": "First"},
                    {"version": "1.2.0", "date": "2025-03-05",
                     "notes": {"en": "Faster transcription", "cs": "Rychlejší přepis"}}]})"});
    UpdateChecker::Options options;
    options.site = {QUrl(QString::fromStdString(feed.site())),
                    QUrl(QString::fromStdString(feed.site() + "/donate"))};
    options.currentVersion = "1.0";
    UpdateChecker checker(options);
    UpdateBanner banner(*state, checker);
    EXPECT_TRUE(banner.isHidden());
    // The check completes later, so the test waits until a version is available before reading the
    // banner.
    checker.checkNow();
    ASSERT_TRUE(waitUntil([&] { return checker.available().has_value(); }));
    EXPECT_FALSE(banner.isHidden());
    EXPECT_EQ(banner.title().text(), "Version 1.2.0 is available.");
    EXPECT_EQ(banner.notes().text(), "— Faster transcription");
    // Switching the interface to Czech retitles the banner and picks the cs notes.
    state->setLanguage(AppLanguage::czech);
    QApplication::processEvents();
    EXPECT_EQ(banner.title().text(), "K dispozici je nová verze 1.2.0.");
    EXPECT_EQ(banner.notes().text(), "— Rychlejší přepis");
    // Dismissing the offer hides the banner.
    checker.dismissAvailable();
    EXPECT_TRUE(banner.isHidden());
}

} // namespace
} // namespace vendra::testing
