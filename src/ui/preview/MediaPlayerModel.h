#pragma once

#include "app/state/PlayerModel.h"

#include <QMediaPlayer>
#include <QTimer>
#include <memory>

class QAudioOutput;

namespace vendra {

// The preview player on Qt Multimedia: one QMediaPlayer for one local file. Playback does not
// start by itself. The position is published ten times a second while playing, and at once on
// every seek, start, stop and position jump made through the player's own controls; it is read
// from QMediaPlayer::position() (frame times are shifted on files with B-frames).
class MediaPlayerModel : public PlayerModel {
    Q_OBJECT

public:
    explicit MediaPlayerModel(std::filesystem::path file, QObject* parent = nullptr);
    ~MediaPlayerModel() override;

    QMediaPlayer& player() { return player_; }

    // Exact seek to the time in seconds (milliseconds are the player's unit); publishes the new
    // position at once.
    void seek(double seconds) override;

    void play();
    void pause();
    void togglePlayback();
    bool isPlaying() const;

    // Sound: the machine's default output, when it has one (without one no output is attached,
    // which keeps GStreamer from waiting for an audio sink that never comes).
    bool hasAudioOutput() const { return audio_ != nullptr; }
    bool isMuted() const;
    void setMuted(bool muted);

    // The media's length in seconds as the player knows it; 0 until known.
    double duration() const;

signals:
    void playbackStateChanged(bool playing);
    void durationChanged(double seconds);
    // The file could not be played; the text is the player's description.
    void playbackFailed(const QString& description);

private:
    void publishPosition();

    QMediaPlayer player_;
    std::unique_ptr<QAudioOutput> audio_;
    QTimer ticker_;
};

// Makes a MediaPlayerModel for each opened video (the application state's player factory).
PlayerFactory mediaPlayerFactory();

} // namespace vendra
