// Moving quickly through the cues with a video open: selections never wait for the player's
// seeks, which run on the player's thread, merged so that only the latest target is sought.
#include "QtTesting.h"
#include "StateFakes.h"
#include "app/state/AppState.h"
#include "ui/cues/CueTableView.h"
#include "ui/preview/CoalescingSeeker.h"

#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cmath>
#include <condition_variable>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>

namespace vendra::testing {
namespace {

// A player whose seeks run on a thread of their own and hold there until the test lets them go,
// as a real decoder holds them while it finds the new frame.
class HeldSeekPlayer : public PlayerModel {
public:
    explicit HeldSeekPlayer(std::filesystem::path file)
        : PlayerModel(std::move(file)), home_(std::make_unique<QObject>()),
          seeker_(home_.get(), [this](qint64 target) { hold(target); }) {
        home_->moveToThread(&thread_);
        thread_.start();
    }
    ~HeldSeekPlayer() override {
        release();
        thread_.quit();
        thread_.wait();
    }

    void seek(double seconds) override {
        const auto target = static_cast<qint64>(std::llround(seconds * 1000));
        seeker_.request(target);
        setCurrentTime(double(target) / 1000);
    }
    // Seeks are all these tests look at.
    void play() override {}
    void pause() override {}
    bool isPlaying() const override { return false; }

    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    std::vector<qint64> targets() const {
        std::lock_guard lock(mutex_);
        return targets_;
    }
    bool seekedOnTheWindowsThread() const { return onWindowThread_; }
    bool isIdle() const { return !seeker_.isBusy(); }

private:
    void hold(qint64 target) {
        std::unique_lock lock(mutex_);
        targets_.push_back(target);
        onWindowThread_ = onWindowThread_ || QThread::currentThread() == qApp->thread();
        // Bounded, so a seek wrongly run on the window's thread fails the test instead of
        // hanging it.
        changed_.wait_for(lock, std::chrono::seconds(2), [this] { return released_; });
    }

    QThread thread_;
    std::unique_ptr<QObject> home_;
    CoalescingSeeker seeker_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool released_ = false;
    bool onWindowThread_ = false;
    std::vector<qint64> targets_;
};

TEST(SeekBurst, SelectionsNeverWaitForSeeksAndOnlyTheLatestTargetIsSought) {
    clearPreferences();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::ofstream(folder.path().toStdString() + "/clip.mp4") << "media";
    HeldSeekPlayer* player = nullptr;
    AppStateServices services;
    services.transcriber = std::make_unique<FakeTranscriber>();
    services.makePlayer = [&](const std::filesystem::path& file) {
        auto made = std::make_unique<HeldSeekPlayer>(file);
        player = made.get();
        return made;
    };
    AppState state(std::move(services));
    Project project;
    project.videoRelativePath = "clip.mp4";
    for (int i = 0; i < 40; ++i) {
        project.cues.push_back(
            SubtitleCue{.start = 2.0 * i, .end = 2.0 * i + 1.5, .lines = {std::to_string(i)}});
    }
    state.load(project, folder.path().toStdString() + "/clip.vendra");
    ASSERT_NE(player, nullptr);
    CueTableView view(state);
    view.resize(700, 500);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    // Down through every row, as key repeat does, while the first seek is still held.
    view.table().setFocus();
    view.table().selectRow(0);
    for (int i = 1; i < 40; ++i) {
        QTest::keyClick(&view.table(), Qt::Key_Down);
    }
    EXPECT_EQ(*state.selectedCueID(), state.cues()[39].id);
    EXPECT_DOUBLE_EQ(state.player()->currentTime(), 78.01);
    EXPECT_LE(player->targets().size(), 1u); // at most the first, held on the player's thread

    player->release();
    ASSERT_TRUE(waitUntil([&] { return player->isIdle(); }));
    const std::vector<qint64> targets = player->targets();
    EXPECT_FALSE(player->seekedOnTheWindowsThread());
    ASSERT_GE(targets.size(), 1u);
    EXPECT_LE(targets.size(), 2u); // the one in flight, then the latest
    EXPECT_EQ(targets.back(), 78010);
}

} // namespace
} // namespace vendra::testing
