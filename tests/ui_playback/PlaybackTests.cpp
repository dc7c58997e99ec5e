// The preview with a real decoder: a video of one colour per second, made with ffmpeg, played
// by Qt Multimedia into the graphics view on a real X server.
#include "QtTesting.h"
#include "StateFakes.h"
#include "app/state/AppState.h"
#include "ui/preview/MediaPlayerModel.h"
#include "ui/preview/PlayerPane.h"
#include "ui/preview/SubtitleOverlay.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace vendra::testing {
namespace {

// Seconds 0…5 are red, green, blue, yellow, cyan and magenta.
const QColor secondColours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta};

QString makeVideo(const QString& folder) {
    const QString file = folder + "/colours.mp4";
    QStringList arguments = {"-hide_banner", "-loglevel", "error", "-y"};
    const char* names[] = {"red", "lime", "blue", "yellow", "cyan", "magenta"};
    QString inputs;
    for (int i = 0; i < 6; ++i) {
        arguments << "-f"
                  << "lavfi"
                  << "-i" << QStringLiteral("color=c=%1:s=320x240:r=25:d=1").arg(names[i]);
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
              << "25" << file;
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", arguments);
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0) {
        ADD_FAILURE() << ffmpeg.readAllStandardError().toStdString();
        return {};
    }
    return file;
}

bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) < 60 && std::abs(a.green() - b.green()) < 60 &&
           std::abs(a.blue() - b.blue()) < 60;
}

TEST(Playback, PlaysSeeksExactlyAndShowsTheCueOfThatMoment) {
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
    EXPECT_TRUE(pane.overlay().isVisible() || last >= 1.5);
    model->pause();
    EXPECT_GE(reports, 3);
    EXPECT_LE(reports, elapsed / 100 + 4) << reports << " reports in " << elapsed << " ms";

    // An exact seek is reported at once and shows its frame with the cue of that moment.
    model->seek(3.0);
    EXPECT_DOUBLE_EQ(model->currentTime(), 3.0);
    EXPECT_TRUE(pane.overlay().isVisible());
    EXPECT_EQ(pane.overlay().text(), "Žlutá vteřina\ndruhý řádek");
    QImage frame;
    const QPoint picture(pane.view().viewport()->width() / 2, 60);
    ASSERT_TRUE(waitUntil(
        [&] {
            frame = pane.view().viewport()->grab().toImage();
            return near(frame.pixelColor(picture), secondColours[3]);
        },
        std::chrono::seconds(20)))
        << "the picture at 3.0 s is " << frame.pixelColor(picture).name().toStdString();
    EXPECT_EQ(model->player().position(), 3000);
    EXPECT_DOUBLE_EQ(model->currentTime(), 3.0);

    // The subtitle box lies over the picture: darkened yellow behind white text.
    const QRect box = pane.overlay().sceneBoundingRect().toRect();
    const QColor boxGround = frame.pixelColor(box.left() + 3, box.top() + 2);
    EXPECT_LT(boxGround.red(), 150) << boxGround.name().toStdString();
    EXPECT_LT(boxGround.green(), 150);
    int white = 0;
    for (int x = box.left(); x < box.right(); ++x) {
        for (int y = box.top(); y < box.bottom(); ++y) {
            const QColor pixel = frame.pixelColor(x, y);
            white += pixel.red() > 230 && pixel.green() > 230 && pixel.blue() > 230;
        }
    }
    EXPECT_GT(white, 50);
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

} // namespace
} // namespace vendra::testing
