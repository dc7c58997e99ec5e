#include "ui/preview/MediaPlayerModel.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QUrl>
#include <cmath>

namespace vendra {

MediaPlayerModel::MediaPlayerModel(std::filesystem::path file, QObject* parent)
    : PlayerModel(std::move(file), parent) {
    if (!QMediaDevices::audioOutputs().isEmpty()) {
        audio_ = std::make_unique<QAudioOutput>();
        player_.setAudioOutput(audio_.get());
    }
    ticker_.setInterval(100);
    ticker_.setTimerType(Qt::PreciseTimer);
    connect(&ticker_, &QTimer::timeout, this, &MediaPlayerModel::publishPosition);
    connect(&player_, &QMediaPlayer::playbackStateChanged, this,
            [this](QMediaPlayer::PlaybackState state) {
                const bool playing = state == QMediaPlayer::PlayingState;
                if (playing) {
                    ticker_.start();
                } else {
                    ticker_.stop();
                }
                publishPosition();
                emit playbackStateChanged(playing);
            });
    // While playing the ticker paces the reports; otherwise every move of the position is a
    // jump (a seek from the table or the player's own slider) and is published at once.
    connect(&player_, &QMediaPlayer::positionChanged, this, [this] {
        if (!ticker_.isActive()) {
            publishPosition();
        }
    });
    connect(&player_, &QMediaPlayer::durationChanged, this,
            [this](qint64 milliseconds) { emit durationChanged(double(milliseconds) / 1000.0); });
    connect(&player_, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error error, const QString& description) {
                if (error != QMediaPlayer::NoError) {
                    emit playbackFailed(description);
                }
            });
    player_.setSource(QUrl::fromLocalFile(QString::fromStdString(this->file().string())));
}

MediaPlayerModel::~MediaPlayerModel() {
    ticker_.stop();
    player_.stop();
}

void MediaPlayerModel::seek(double seconds) {
    const auto milliseconds = static_cast<qint64>(std::llround(std::max(0.0, seconds) * 1000.0));
    player_.setPosition(milliseconds);
    setCurrentTime(double(milliseconds) / 1000.0);
}

void MediaPlayerModel::play() {
    player_.play();
}

void MediaPlayerModel::pause() {
    player_.pause();
}

void MediaPlayerModel::togglePlayback() {
    if (isPlaying()) {
        pause();
    } else {
        play();
    }
}

bool MediaPlayerModel::isPlaying() const {
    return player_.playbackState() == QMediaPlayer::PlayingState;
}

bool MediaPlayerModel::isMuted() const {
    return audio_ && audio_->isMuted();
}

void MediaPlayerModel::setMuted(bool muted) {
    if (audio_) {
        audio_->setMuted(muted);
    }
}

double MediaPlayerModel::duration() const {
    return double(player_.duration()) / 1000.0;
}

void MediaPlayerModel::publishPosition() {
    setCurrentTime(double(player_.position()) / 1000.0);
}

PlayerFactory mediaPlayerFactory() {
    return [](const std::filesystem::path& file) -> std::unique_ptr<PlayerModel> {
        return std::make_unique<MediaPlayerModel>(file);
    };
}

} // namespace vendra
