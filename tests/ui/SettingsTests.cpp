#include "WindowTest.h"
#include "ui/preview/OverlayLayout.h"
#include "ui/preview/PlayerPane.h"
#include "ui/preview/SubtitleOverlay.h"
#include "ui/settings/AppSettingsWindow.h"
#include "ui/settings/SettingsSidebar.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QTabWidget>
#include <QToolButton>
#include <map>

namespace vendra::testing {
namespace {

TEST_F(WindowTest, RuleSteppersStayInRangeAndReSegmentAtOnce) {
    SettingsSidebar& sidebar = window->sidebar();
    EXPECT_EQ(sidebar.ruleLabel(4).text(), "Max duration: 7.0 s");
    sidebar.stepButton(4, true).click();
    EXPECT_DOUBLE_EQ(state->settings().maxDuration, 7.5);
    EXPECT_EQ(sidebar.ruleLabel(4).text(), "Max duration: 7.5 s");

    // Lines stop at 2, line length at 60.
    EXPECT_FALSE(sidebar.stepButton(1, true).isEnabled());
    for (int i = 0; i < 30; ++i) {
        sidebar.stepButton(0, true).click();
    }
    EXPECT_EQ(state->settings().maxLineLength, 60);
    EXPECT_FALSE(sidebar.stepButton(0, true).isEnabled());
    // Tenths add up to tenths.
    sidebar.stepButton(3, true).click();
    EXPECT_DOUBLE_EQ(state->settings().minDuration, 1.1);

    // A value from a project outside a range is shown as it is, cut to an integer for CPS.
    Project project;
    project.settings.maxCPS = 17.5;
    state->load(project, path("p.vendra"));
    EXPECT_EQ(sidebar.ruleLabel(2).text(), "Max characters/s (CPS): 17");

    // With words, a step re-segments the cues.
    transcriber->setScript({.phases = {},
                            .words = {{"Dobrý", 0.0, 0.4},
                                      {"den.", 0.4, 0.8},
                                      {"Jak", 1.2, 1.4},
                                      {"se", 1.4, 1.5},
                                      {"máš?", 1.5, 1.9}},
                            .failure = std::nullopt,
                            .hold = false,
                            .latePhases = {}});
    state->start(writeFile("talk.mp4"));
    ASSERT_TRUE(waitUntil([&] { return !state->isTranscribing(); }));
    const size_t before = state->cues().size();
    for (int i = 0; i < 20; ++i) {
        sidebar.stepButton(5, true).click(); // pause break up to 2.0 s
    }
    EXPECT_DOUBLE_EQ(state->settings().pauseBreak, 2.0);
    EXPECT_NE(state->cues().size(), 0u);
    EXPECT_GE(before, state->cues().size());
}

TEST_F(WindowTest, OverlayShowsTheCuesAtThePositionInTheirLinesAtTheChosenSize) {
    seed({cue(1.0, 2.0, "první"), cue(1.5, 3.0, "druhý"), cue(4.0, 5.0, "horní\ndolní")});
    state->updateCueText(state->cues()[2].id, "horní\ndolní");
    PlayerPane& pane = window->playerPane();
    ASSERT_NE(state->player(), nullptr);
    EXPECT_FALSE(pane.overlay().isVisible());

    state->player()->seek(1.0);
    EXPECT_TRUE(pane.overlay().isVisible());
    EXPECT_EQ(pane.overlay().text(), "první");
    state->player()->seek(1.7); // overlap: both are on screen, in list order
    EXPECT_EQ(pane.overlay().text(), "první\ndruhý");
    state->player()->seek(2.0); // an end is not shown
    EXPECT_EQ(pane.overlay().text(), "druhý");
    state->player()->seek(3.5);
    EXPECT_FALSE(pane.overlay().isVisible());

    // The chosen size grows and shrinks with the picture (here the whole pane: no video size).
    state->player()->seek(4.2);
    const qreal pictureHeight = pane.picture().height();
    const auto expected = [&](int chosen) {
        return int(std::lround(chosen * pictureHeight / 360));
    };
    EXPECT_NEAR(pane.overlay().font().pixelSize(), expected(21), 1);
    state->setPreviewSubtitleSize(PreviewSubtitleSize::large);
    EXPECT_NEAR(pane.overlay().font().pixelSize(), expected(28), 1);
    state->setPreviewSubtitleSize(PreviewSubtitleSize::basic);
    EXPECT_NEAR(pane.overlay().font().pixelSize(), expected(15), 1);
    // Two lines in one box, above the control bar, taking no clicks.
    EXPECT_EQ(pane.overlay().text(), "horní\ndolní");
    EXPECT_EQ(pane.overlay().acceptedMouseButtons(), Qt::NoButton);
    const QRectF box = pane.overlay().sceneBoundingRect();
    EXPECT_LE(box.bottom(), pane.view().viewport()->height() - 34);
    EXPECT_NEAR(box.center().x(), pane.view().viewport()->width() / 2.0, 1.0);
    EXPECT_GT(box.height(), 2 * pane.overlay().font().pixelSize());

    // A line wider than a narrow preview is made smaller, never wrapped or cut.
    seed({cue(0.0, 5.0, "Ten maják bylo vidět čtyřicet kilometrů daleko od pobřeží")});
    state->setPreviewSubtitleSize(PreviewSubtitleSize::large);
    state->player()->seek(1.0);
    window->resize(window->minimumSizeHint());
    QApplication::processEvents();
    const int width = pane.view().viewport()->width();
    const QRectF line = pane.overlay().sceneBoundingRect();
    EXPECT_GE(line.left(), 0) << width;
    EXPECT_LE(line.right(), width);
    EXPECT_LT(line.height(), 2 * QFontMetricsF(pane.overlay().font()).lineSpacing() + 8);
}

TEST(OverlayLayout, TheBoxSitsOnThePictureNotOnTheBlackAroundIt) {
    // A 16:9 picture in a tall pane: black bands above and below it.
    const QRectF picture = pictureRect(QSizeF(480, 800), QSizeF(1920, 1080));
    EXPECT_DOUBLE_EQ(picture.width(), 480);
    EXPECT_DOUBLE_EQ(picture.height(), 270);
    EXPECT_DOUBLE_EQ(picture.top(), 265);
    const qreal bottom = overlayBottom(picture, 800, 34);
    EXPECT_LT(bottom, picture.bottom());
    EXPECT_GT(bottom, picture.top() + picture.height() * 0.8);

    // A picture that reaches down to the control bar keeps the box above the bar.
    const QRectF wide = pictureRect(QSizeF(480, 270), QSizeF(1920, 1080));
    EXPECT_LE(overlayBottom(wide, 270, 34), 270 - 34);

    // The size follows the picture: 21 px at 360 px high, 15.75 at 270.
    QFont font;
    EXPECT_EQ(overlayFontPixels(21, QRectF(0, 0, 640, 360), {"krátký"}, font), 21);
    EXPECT_EQ(overlayFontPixels(21, picture, {"krátký"}, font), 16);
    // A long line shrinks the type until it fits between the margins.
    const QStringList longLine = {QString(40, QLatin1Char('m'))};
    font.setPixelSize(overlayFontPixels(21, picture, longLine, font));
    EXPECT_LT(font.pixelSize(), 15);
    EXPECT_LE(QFontMetricsF(font).horizontalAdvance(longLine[0]), picture.width() - 44);
}

class ModelsTabTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        disk = {.sizeOnDisk = [this](WhisperModel model) -> std::optional<std::int64_t> {
                    auto found = sizes.find(model);
                    return found == sizes.end() ? std::nullopt : std::optional(found->second);
                },
                .remove = [this](WhisperModel model) { sizes.erase(model); }};
        tab = std::make_unique<ModelsTab>(*state, disk);
        tab->show();
    }
    void TearDown() override {
        tab.reset();
        WindowTest::TearDown();
    }

    std::map<WhisperModel, std::int64_t> sizes{{WhisperModel::small, 487'000'000}};
    ModelDisk disk;
    std::unique_ptr<ModelsTab> tab;
};

TEST_F(ModelsTabTest, RowsShowSizesDeleteAfterConfirmingAndDownloadWithProgress) {
    EXPECT_EQ(tab->sizeLabel(WhisperModel::small).text(), "On disk: 487 MB");
    // Every model not on the disk says what its download costs, from the one table of sizes.
    EXPECT_EQ(tab->sizeLabel(WhisperModel::largeV3TurboCompact).text().toStdString(),
              "not downloaded · Download 1.6 GB · on disk 822 MB");
    EXPECT_EQ(tab->sizeLabel(WhisperModel::largeV3).text().toStdString(),
              "not downloaded · Download 3.1 GB · on disk 3.1 GB");
    EXPECT_TRUE(tab->deleteButton(WhisperModel::small).isVisibleTo(tab.get()));
    EXPECT_FALSE(tab->downloadButton(WhisperModel::small).isVisibleTo(tab.get()));
    EXPECT_EQ(tab->deleteButton(WhisperModel::small).accessibleName(),
              "Delete model from disk: Small (fast, for testing)");

    std::vector<WhisperModel> asked;
    tab->confirmDeletion = [&](WhisperModel model) {
        asked.push_back(model);
        return asked.size() > 1; // the first question is cancelled
    };
    tab->deleteButton(WhisperModel::small).click();
    EXPECT_TRUE(sizes.count(WhisperModel::small));
    tab->deleteButton(WhisperModel::small).click();
    EXPECT_FALSE(sizes.count(WhisperModel::small));
    EXPECT_EQ(tab->sizeLabel(WhisperModel::small).text().toStdString(),
              "not downloaded · Download 967 MB · on disk 486 MB");
    EXPECT_TRUE(tab->downloadButton(WhisperModel::small).isVisibleTo(tab.get()));

    // A download shows its progress in its row and disables the other download buttons; when
    // it ends, the sizes are measured again.
    transcriber->downloadFractions = {0.25};
    tab->downloadButton(WhisperModel::largeV3).click();
    ASSERT_TRUE(state->downloadingModel().has_value());
    EXPECT_TRUE(tab->progressBar(WhisperModel::largeV3).isVisibleTo(tab.get()));
    EXPECT_FALSE(tab->downloadButton(WhisperModel::largeV3).isVisibleTo(tab.get()));
    EXPECT_FALSE(tab->downloadButton(WhisperModel::small).isEnabled());
    sizes[WhisperModel::largeV3] = 3'100'000'000;
    ASSERT_TRUE(waitUntil([&] { return !state->downloadingModel(); }));
    EXPECT_EQ(tab->sizeLabel(WhisperModel::largeV3).text(), "On disk: 3.1 GB");
    EXPECT_TRUE(tab->downloadButton(WhisperModel::small).isEnabled());

    // The stop button beside the bar cancels a download; no failure is shown.
    transcriber->holdDownloadUntilCancelled = true;
    tab->downloadButton(WhisperModel::largeV3Turbo).click();
    ASSERT_TRUE(tab->stopButton(WhisperModel::largeV3Turbo).isVisibleTo(tab.get()));
    tab->stopButton(WhisperModel::largeV3Turbo).click();
    ASSERT_TRUE(waitUntil([&] { return !state->downloadingModel(); }));
    EXPECT_EQ(state->phase(), TranscriptionPhase::idle());
    EXPECT_TRUE(tab->downloadButton(WhisperModel::largeV3Turbo).isVisibleTo(tab.get()));
}

TEST_F(ModelsTabTest, ButtonsAreDisabledWhileTranscribing) {
    transcriber->setScript({.phases = {TranscriptionPhase::transcribing(0.1, "")},
                            .words = {},
                            .failure = std::nullopt,
                            .hold = true,
                            .latePhases = {}});
    state->start(writeFile("talk.mp4"));
    ASSERT_TRUE(waitUntil([&] { return state->isBusy(); }));
    EXPECT_FALSE(tab->deleteButton(WhisperModel::small).isEnabled());
    EXPECT_FALSE(tab->downloadButton(WhisperModel::largeV3).isEnabled());
    transcriber->release();
    ASSERT_TRUE(waitUntil([&] { return !state->isTranscribing(); }));
    EXPECT_TRUE(tab->deleteButton(WhisperModel::small).isEnabled());
}

TEST_F(WindowTest, SettingsWindowFollowsTheLanguageAndTheFolderChoice) {
    AppSettingsWindow& settings = window->settingsWindow();
    settings.show();
    EXPECT_EQ(settings.tabs().tabText(0), "General");
    EXPECT_EQ(settings.tabs().tabText(1), "Downloaded Models");
    EXPECT_EQ(settings.tabs().tabText(2), "Support");
    ASSERT_EQ(settings.languagePicker().count(), 11);
    EXPECT_EQ(settings.languagePicker().itemText(0), "System default");

    // The reset button exists only while a folder is chosen.
    FolderRow& row = settings.openFolderRow();
    EXPECT_FALSE(row.resetButton().isVisibleTo(&settings));
    EXPECT_EQ(row.pathLabel().toolTip(), "Last used folder");
    state->setOpenDirectory(std::filesystem::path("/srv/videos"));
    EXPECT_TRUE(row.resetButton().isVisibleTo(&settings));
    EXPECT_EQ(row.pathLabel().toolTip(), "/srv/videos");
    row.resetButton().click();
    EXPECT_FALSE(state->openDirectory().has_value());
    EXPECT_EQ(row.pathLabel().toolTip(), "Last used folder");

    // Choosing a language in the picker switches at once, the picker's own heading included.
    settings.languagePicker().activated(1);
    QApplication::processEvents();
    EXPECT_EQ(state->language(), AppLanguage::czech);
    EXPECT_EQ(settings.tabs().tabText(0), "Obecné");
    EXPECT_EQ(settings.languagePicker().itemText(0), "Podle systému");
    EXPECT_EQ(settings.languagePicker().itemText(9), "日本語");
    EXPECT_EQ(window->sidebar().ruleLabel(1).text(), "Max. řádků: 2");
}

} // namespace
} // namespace vendra::testing
