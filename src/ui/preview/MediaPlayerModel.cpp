/*
 * Runs a QMediaPlayer, its audio output and its ticker on a private thread, reached only through
 * calls queued to home_, which lives there. The constructor builds the player on that thread and
 * waits for it. Player events become reports posted back to this object's thread, where position,
 * duration, playback state and failures are published. Seeks go through a CoalescingSeeker whose
 * calls land on the same thread, and the destructor tears the parts down there before stopping the
 * thread.
 */
#include "ui/preview/MediaPlayerModel.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>
#include <cmath>

namespace vendra {

// What lives on the player's thread: created, used and destroyed there only.
struct MediaPlayerModel::Parts {
    QMediaPlayer player;
    std::unique_ptr<QAudioOutput> audio;
    QTimer ticker;
};

MediaPlayerModel::MediaPlayerModel(std::filesystem::path file, QObject* parent)
    : PlayerModel(std::move(file), parent), home_(std::make_unique<QObject>()) {
    thread_.setObjectName(QStringLiteral("preview player"));
    // home_ must belong to the thread so that every later invokeMethod on it runs there.
    home_->moveToThread(&thread_);
    thread_.start();
    const QUrl source = QUrl::fromLocalFile(QString::fromStdString(this->file().string()));
    // Checked once here: without an output device the player gets no audio output and setMuted
    // does nothing.
    const bool withAudio = !QMediaDevices::audioOutputs().isEmpty();
    hasAudio_ = withAudio;
    // Blocking, so parts_ exists and the source is set before the constructor goes on to create
    // the seeker.
    QMetaObject::invokeMethod(
        home_.get(),
        [this, source, withAudio] {
            parts_ = std::make_unique<Parts>();
            Parts& parts = *parts_;
            if (withAudio) {
                parts.audio = std::make_unique<QAudioOutput>();
                parts.player.setAudioOutput(parts.audio.get());
            }
            // Wraps a report in a queued call to this object, so published state changes on this
            // object's thread, not the player's.
            const auto post = [this](auto report) {
                QMetaObject::invokeMethod(this, std::move(report), Qt::QueuedConnection);
            };
            // 100 ms gives the ten position reports a second while playing.
            parts.ticker.setInterval(100);
            parts.ticker.setTimerType(Qt::PreciseTimer);
            // The ticker is started and stopped only by the playback state handler below.
            QObject::connect(&parts.ticker, &QTimer::timeout, home_.get(), [this, post, &parts] {
                const qint64 now = parts.player.position();
                post([this, now] { reportPosition(now); });
            });
            QObject::connect(&parts.player, &QMediaPlayer::playbackStateChanged, home_.get(),
                             [this, post, &parts](QMediaPlayer::PlaybackState state) {
                                 const bool playing = state == QMediaPlayer::PlayingState;
                                 if (playing) {
                                     parts.ticker.start();
                                 } else {
                                     parts.ticker.stop();
                                 }
                                 // Read after the state change, so a pause or stop publishes the
                                 // position where it happened.
                                 const qint64 now = parts.player.position();
                                 post([this, playing, now] {
                                     reportPosition(now);
                                     if (playing_ != playing) {
                                         playing_ = playing;
                                         emit playbackStateChanged(playing);
                                     }
                                 });
                             });
            // While playing the ticker paces the reports; otherwise every move of the position
            // is a jump (a seek, or the player's own slider) and is published at once.
            QObject::connect(&parts.player, &QMediaPlayer::positionChanged, home_.get(),
                             [this, post, &parts](qint64 now) {
                                 if (!parts.ticker.isActive()) {
                                     post([this, now] { reportPosition(now); });
                                 }
                             });
            QObject::connect(&parts.player, &QMediaPlayer::durationChanged, home_.get(),
                             [this, post](qint64 length) {
                                 // Milliseconds to seconds: 90500 becomes 90.5.
                                 post([this, length] { setDuration(double(length) / 1000.0); });
                             });
            // A paused player shows the frame at its position; a stopped one shows nothing.
            QObject::connect(&parts.player, &QMediaPlayer::mediaStatusChanged, home_.get(),
                             [&parts](QMediaPlayer::MediaStatus status) {
                                 // Pausing a freshly loaded, stopped player shows a frame without
                                 // starting playback.
                                 if (status == QMediaPlayer::LoadedMedia &&
                                     parts.player.playbackState() == QMediaPlayer::StoppedState) {
                                     parts.player.pause();
                                 }
                             });
            QObject::connect(&parts.player, &QMediaPlayer::errorOccurred, home_.get(),
                             [this, post](QMediaPlayer::Error error, const QString& description) {
                                 if (error != QMediaPlayer::NoError) {
                                     post(
                                         [this, description] { emit playbackFailed(description); });
                                 }
                             });
            // Set after every connection, so the first status, duration and error changes reach
            // their handlers.
            parts.player.setSource(source);
        },
        Qt::BlockingQueuedConnection);
    // Created after the blocking setup, so its seek calls find parts_ present; they run on home_'s
    // thread.
    seeker_ = std::make_unique<CoalescingSeeker>(
        home_.get(), [this](qint64 target) { parts_->player.setPosition(target); });
}

MediaPlayerModel::~MediaPlayerModel() {
    QMetaObject::invokeMethod(
        home_.get(),
        [this] {
            // The parts are destroyed on the thread that created them, before the thread is
            // stopped.
            parts_->ticker.stop();
            parts_->player.stop();
            parts_.reset();
        },
        Qt::BlockingQueuedConnection);
    // The thread stops only after the parts are gone.
    thread_.quit();
    thread_.wait();
}

// Queued calls return at once; with wait the caller blocks until the work has run, as setVideoSink
// needs.
void MediaPlayerModel::onPlayer(std::function<void(Parts&)> work, bool wait) {
    QMetaObject::invokeMethod(
        home_.get(), [this, work = std::move(work)] { work(*parts_); },
        wait ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
}

void MediaPlayerModel::setVideoSink(QVideoSink* sink) {
    onPlayer([sink](Parts& parts) { parts.player.setVideoSink(sink); }, true);
}

void MediaPlayerModel::reportPosition(qint64 milliseconds) {
    // Reports made while a seek waits or runs may be from before it.
    if (!seeker_->isBusy()) {
        setCurrentTime(double(milliseconds) / 1000.0);
    }
}

void MediaPlayerModel::seek(double seconds) {
    // Negative times become zero, and the time is rounded to whole milliseconds: 12.3456 s seeks
    // to 12346 ms.
    const auto milliseconds = static_cast<qint64>(std::llround(std::max(0.0, seconds) * 1000.0));
    seeker_->request(milliseconds);
    // Published at once from the rounded target, while reportPosition ignores the player's reports
    // until the seek has run.
    setCurrentTime(double(milliseconds) / 1000.0);
}

void MediaPlayerModel::play() {
    // Playback state and position are published from the player's signals, not here.
    onPlayer([](Parts& parts) { parts.player.play(); });
}

void MediaPlayerModel::pause() {
    onPlayer([](Parts& parts) { parts.player.pause(); });
}

void MediaPlayerModel::setMuted(bool muted) {
    // Without an output there is nothing to mute, and muted_ keeps its value.
    if (!hasAudio_) {
        return;
    }
    muted_ = muted;
    onPlayer([muted](Parts& parts) { parts.audio->setMuted(muted); });
}

PlayerFactory mediaPlayerFactory() {
    // Each call builds a new player, with its own thread, for the given file.
    return [](const std::filesystem::path& file) -> std::unique_ptr<PlayerModel> {
        return std::make_unique<MediaPlayerModel>(file);
    };
}

} // namespace vendra
