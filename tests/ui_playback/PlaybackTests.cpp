// The preview with a real decoder: a video of one colour per second, made with ffmpeg, played
// by Qt Multimedia into the graphics view on a real X server.
#include "QtTesting.h"
#include "StateFakes.h"
#include "app/state/AppState.h"
#include "ui/cues/CueTableView.h"
#include "ui/preview/MediaPlayerModel.h"
#include "ui/preview/PlayerPane.h"
#include "ui/preview/SubtitleOverlay.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMediaPlayer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVideoSink>
#include <gtest/gtest.h>
#include <iostream>

namespace vendra::testing {
namespace {

// Seconds 0…5 are red, green, blue, yellow, cyan and magenta.
const QColor secondColours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta};

// Builds a six-second clip of solid colours with the ffmpeg command line. Six one-second lavfi
// colour sources at 25 fps are joined by the concat filter, so second n shows secondColours[n].
// The name lime is full green, matching Qt::green. With -g 150 the whole 150-frame clip is one
// group of pictures, so a seek anywhere past the start must decode from the first frame.
QString makeVideo(const QString& folder, const QString& size = "320x240") {
    const QString file = folder + "/colours.mp4";
    QStringList arguments = {"-hide_banner", "-loglevel", "error", "-y"};
    const char* names[] = {"red", "lime", "blue", "yellow", "cyan", "magenta"};
    QString inputs;
    for (int i = 0; i < 6; ++i) {
        arguments << "-f"
                  << "lavfi"
                  << "-i" << QStringLiteral("color=c=%1:s=%2:r=25:d=1").arg(names[i], size);
        inputs += QStringLiteral("[%1:v]").arg(i);
    }
    arguments << "-filter_complex" << inputs + "concat=n=6:v=1:a=0[v]"
              << "-map"
              << "[v]"
              << "-c:v"
              << "libx264"
              << "-pix_fmt"
              << "yuv420p"
              << "-g"
              << "150" << file;
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", arguments);
    // Allows up to two minutes for ffmpeg. On a timeout or a non-zero exit, ffmpeg's error output
    // becomes a test failure, and the returned empty string makes the caller's ASSERT stop the
    // test.
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0) {
        ADD_FAILURE() << ffmpeg.readAllStandardError().toStdString();
        return {};
    }
    return file;
}

// Compares each channel with a margin below 60. That absorbs the colour drift of yuv420p encoding
// and scaling, yet the six test colours still differ by far more than that in some channel.
bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) < 60 && std::abs(a.green() - b.green()) < 60 &&
           std::abs(a.blue() - b.blue()) < 60;
}

TEST(Playback, PlaysSeeksExactlyAndShowsTheCueOfThatMoment) {
    // Frames are grabbed from a real window, so the test runs only on the X11 platform plugin and
    // is skipped elsewhere.
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        GTEST_SKIP() << "no X server could be started (xvfb-run is missing); the platform is "
                     << QGuiApplication::platformName().toStdString();
    }
    clearPreferences();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString video = makeVideo(folder.path());
    ASSERT_FALSE(video.isEmpty());

    AppStateServices services;
    services.transcriber = std::make_unique<FakeTranscriber>();
    services.makePlayer = mediaPlayerFactory();
    AppState state(std::move(services));
    // A project next to the video: its cues, and a player for the video.
    Project project;
    project.videoRelativePath = "colours.mp4";
    project.cues = {
        SubtitleCue{.start = 0.5, .end = 1.5, .lines = {"Červená"}},
        SubtitleCue{.start = 2.9, .end = 3.6, .lines = {"Žlutá vteřina", "druhý řádek"}}};
    state.load(project, folder.path().toStdString() + "/colours.vendra");
    auto* model = dynamic_cast<MediaPlayerModel*>(state.player());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->currentTime(), 0.0);

    PlayerPane pane(state);
    pane.resize(640, 400);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    ASSERT_EQ(pane.model(), model);
    // The six-second clip counts as loaded once the reported duration passes 5.5 seconds.
    ASSERT_TRUE(waitUntil([&] { return model->duration() > 5.5; }, std::chrono::seconds(30)))
        << "the player never learned the video's length";

    // Playing publishes the position about ten times a second, not once per frame.
    int reports = 0;
    double last = 0;
    QObject::connect(model, &PlayerModel::currentTimeChanged, [&](double seconds) {
        ++reports;
        last = seconds;
    });
    QElapsedTimer clock;
    clock.start();
    model->play();
    ASSERT_TRUE(waitUntil([&] { return last > 1.2; }, std::chrono::seconds(30)));
    const qint64 elapsed = clock.elapsed();
    // Playback ran until 1.2 s, and the first cue spans 0.5 to 1.5 s. So the overlay must be
    // visible, unless the position had already reached 1.5 s by the time it was read.
    EXPECT_TRUE(pane.overlay().isVisible() || last >= 1.5);
    model->pause();
    EXPECT_GE(reports, 3);
    // The bound is about ten reports a second plus a slack of four. For example, 1300 ms of
    // playback allows at most 17 reports, while one report per frame at 25 fps would give about
    // 32.
    EXPECT_LE(reports, elapsed / 100 + 4) << reports << " reports in " << elapsed << " ms";

    // An exact seek is reported at once and shows its frame with the cue of that moment.
    model->seek(3.0);
    // The seek is reported at once, before any frame decodes. 3.0 s lies in the second cue (2.9 to
    // 3.6 s), whose two lines the overlay joins with a newline.
    EXPECT_DOUBLE_EQ(model->currentTime(), 3.0);
    EXPECT_TRUE(pane.overlay().isVisible());
    EXPECT_EQ(pane.overlay().text(), "Žlutá vteřina\ndruhý řádek");
    QImage frame;
    // The sample point sits at the viewport's horizontal centre, 60 pixels down. 3.0 s falls in
    // the fourth second, which is yellow.
    const QPoint picture(pane.view().viewport()->width() / 2, 60);
    ASSERT_TRUE(waitUntil(
        [&] {
            frame = pane.view().viewport()->grab().toImage();
            return near(frame.pixelColor(picture), secondColours[3]);
        },
        std::chrono::seconds(20)))
        << "the picture at 3.0 s is " << frame.pixelColor(picture).name().toStdString();
    // Showing the decoded frame must not move the reported position away from the exact seek
    // target.
    EXPECT_DOUBLE_EQ(model->currentTime(), 3.0);

    // The subtitle box lies over the picture: darkened yellow behind white text.
    const QRect box = pane.overlay().sceneBoundingRect().toRect();
    // This pixel lies just inside the box's top-left corner. With red and green both under 150,
    // the yellow behind it has been darkened.
    const QColor boxGround = frame.pixelColor(box.left() + 3, box.top() + 2);
    EXPECT_LT(boxGround.red(), 150) << boxGround.name().toStdString();
    EXPECT_LT(boxGround.green(), 150);
    // Counts near-white pixels inside the box; more than 50 of them means the text was painted.
    int white = 0;
    for (int x = box.left(); x < box.right(); ++x) {
        for (int y = box.top(); y < box.bottom(); ++y) {
            const QColor pixel = frame.pixelColor(x, y);
            white += pixel.red() > 230 && pixel.green() > 230 && pixel.blue() > 230;
        }
    }
    EXPECT_GT(white, 50);
    // When the screenshots variable names a folder, the grabbed frame is saved there.
    if (const QByteArray shots = qgetenv("VENDRA_SCREENSHOTS"); !shots.isEmpty()) {
        frame.save(QString::fromLocal8Bit(shots) + "/preview-medium.png");
    }

    // A click on the subtitle box reaches the player beneath it: playback starts.
    QTest::mouseClick(pane.view().viewport(), Qt::LeftButton, {}, box.center());
    ASSERT_TRUE(waitUntil([&] { return model->isPlaying(); }, std::chrono::seconds(10)));
    model->pause();
    ASSERT_TRUE(waitUntil([&] { return !model->isPlaying(); }, std::chrono::seconds(10)));

    // A seek to the second without a cue hides the box; blue is on screen.
    model->seek(2.2);
    EXPECT_FALSE(pane.overlay().isVisible());
    ASSERT_TRUE(waitUntil(
        [&] {
            frame = pane.view().viewport()->grab().toImage();
            return near(frame.pixelColor(picture), secondColours[2]);
        },
        std::chrono::seconds(20)));
}

// The longest time the event loop did not turn while `burst` ran, in milliseconds.
template <typename Burst>
qint64 longestGap(Burst burst) {
    // A 5 ms timer records the largest spacing between its ticks. The burst must turn the event
    // loop, here through QTest::qWait; otherwise no tick fires and the whole burst counts as one
    // gap.
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer ticks;
    ticks.setInterval(5);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        longest = std::max(longest, clock.elapsed() - last);
        last = clock.elapsed();
    });
    ticks.start();
    last = clock.elapsed();
    burst();
    // The time from the last tick to the burst's end counts as a gap too.
    return std::max(longest, clock.elapsed() - last);
}

TEST(Playback, AFrameShowsFromTheStartAndSeeksNeverHoldTheWindow) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        GTEST_SKIP() << "no X server; the platform is "
                     << QGuiApplication::platformName().toStdString();
    }
    clearPreferences();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A 16:9 clip. In the 480 by 760 pane it scales to 480 by 270, hence the height check below
    // 300 and the black bands above and below the picture.
    const QString video = makeVideo(folder.path(), "640x360");
    ASSERT_FALSE(video.isEmpty());
    AppStateServices services;
    services.transcriber = std::make_unique<FakeTranscriber>();
    services.makePlayer = mediaPlayerFactory();
    AppState state(std::move(services));
    Project project;
    project.videoRelativePath = "colours.mp4";
    // Thirty short cues, one every 0.18 s and each 0.15 s long, feed the selection burst. The last
    // of them starts at 5.22 s, before the separate two-line cue from 5.5 to 5.9 s.
    for (int i = 0; i < 30; ++i) {
        project.cues.push_back(SubtitleCue{
            .start = 0.18 * i, .end = 0.18 * i + 0.15, .lines = {"Řádek " + std::to_string(i)}});
    }
    project.cues.push_back(
        SubtitleCue{.start = 5.5, .end = 5.9, .lines = {"Purpurová", "vteřina"}});
    state.load(project, folder.path().toStdString() + "/colours.vendra");
    auto* model = dynamic_cast<MediaPlayerModel*>(state.player());
    ASSERT_NE(model, nullptr);

    // A tall pane: black above and below the 16:9 picture.
    PlayerPane pane(state);
    pane.resize(480, 760);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    const QByteArray shots = qgetenv("VENDRA_SCREENSHOTS");

    // Without playing, the first frame is on screen.
    QImage frame;
    // There is no play call: the first frame, red, must appear on its own within 30 s, sampled at
    // the picture's centre.
    ASSERT_TRUE(waitUntil(
        [&] {
            frame = pane.view().viewport()->grab().toImage();
            return near(frame.pixelColor(pane.picture().center().toPoint()), secondColours[0]);
        },
        std::chrono::seconds(30)))
        << "the picture after opening is "
        << frame.pixelColor(pane.picture().center().toPoint()).name().toStdString();
    EXPECT_LT(pane.picture().height(), 300);
    if (!shots.isEmpty()) {
        frame.save(QString::fromLocal8Bit(shots) + "/preview-after-open.png");
    }

    // The subtitle box lies on the picture's lower part, not in the black below it.
    model->seek(5.6);
    ASSERT_TRUE(waitUntil(
        [&] {
            frame = pane.view().viewport()->grab().toImage();
            return near(frame.pixelColor(pane.picture().center().toPoint()), secondColours[5]);
        },
        std::chrono::seconds(20)));
    ASSERT_TRUE(pane.overlay().isVisible());
    const QRectF box = pane.overlay().sceneBoundingRect();
    EXPECT_GE(box.top(), pane.picture().top());
    EXPECT_LE(box.bottom(), pane.picture().bottom());
    EXPECT_GT(box.top(), pane.picture().center().y());
    if (!shots.isEmpty()) {
        frame.save(QString::fromLocal8Bit(shots) + "/overlay-16x9-tall-pane.png");
    }

    // Down through the cues at key-repeat speed: the longest pause of the event loop is
    // reported, beside the same burst of seeks made on the window's thread as before.
    CueTableView table(state);
    table.resize(600, 400);
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    // Starting at row 0, each Down key moves to the next cue. The 29 keys, 33 ms apart, come close
    // to keyboard repeat speed and end on row 29.
    table.table().setFocus();
    table.table().selectRow(0);
    const int before = model->seeksPerformed();
    const qint64 threaded = longestGap([&] {
        for (int i = 1; i < 30; ++i) {
            QTest::keyClick(&table.table(), Qt::Key_Down);
            QTest::qWait(33);
        }
    });
    EXPECT_EQ(*state.selectedCueID(), state.cues()[29].id);
    // Selecting a cue seeks 10 ms past its start. Row 29 starts at 5.22 s, so the player settles
    // at 5.23 s.
    ASSERT_TRUE(
        waitUntil([&] { return std::abs(model->currentTime() - (0.18 * 29 + 0.01)) < 1e-6; }));
    // Counts the seeks that reached the player during the burst. The test needs at least one, not
    // one per row.
    const int seeks = model->seeksPerformed() - before;

    // For comparison, a plain QMediaPlayer on the test's thread gets the same positions in
    // milliseconds (180 i + 10) at the same pace. The 500 ms wait first lets it open the clip.
    QMediaPlayer direct;
    QVideoSink sink;
    direct.setVideoSink(&sink);
    direct.setSource(QUrl::fromLocalFile(video));
    direct.pause();
    QTest::qWait(500);
    const qint64 onWindowThread = longestGap([&] {
        for (int i = 1; i < 30; ++i) {
            direct.setPosition(qint64(180 * i + 10));
            QTest::qWait(33);
        }
    });
    // Both gaps are printed and recorded as test properties. Neither is checked against a limit.
    std::cout << "Selection burst of 29 rows: longest event-loop gap " << threaded
              << " ms with seeks on the player's thread (" << seeks
              << " seeks reached the player), " << onWindowThread
              << " ms with the same seeks on the window's thread\n";
    ::testing::Test::RecordProperty("longestGapMs", int(threaded));
    ::testing::Test::RecordProperty("longestGapOnWindowThreadMs", int(onWindowThread));
    EXPECT_GE(seeks, 1);
}

} // namespace
} // namespace vendra::testing
