#pragma once

#include "app/state/PlayerModel.h"
#include "ui/preview/CoalescingSeeker.h"

#include <QThread>
#include <memory>

class QVideoSink;

namespace vendra {

// The preview player on Qt Multimedia: one QMediaPlayer for one local file, living on a thread
// of its own, because seeking it waits until the decoder has the new frame (a third of a second
// and more) and the window must not wait with it. Every call here returns at once and is
// carried out on that thread; seeks are merged (CoalescingSeeker), so only the latest target of
// a quick run of seeks is shown. Playback does not start by itself, but the frame at the
// position is shown from the start and after every seek. The position is published ten times
// a second while playing, and at once on every seek, start, stop and position jump made
// through the player's own controls; it is read from QMediaPlayer::position() (frame times are
// shifted on files with B-frames).
class MediaPlayerModel : public PlayerModel {
    Q_OBJECT

public:
    explicit MediaPlayerModel(std::filesystem::path file, QObject* parent = nullptr);
    ~MediaPlayerModel() override;

    // Where the picture goes; none detaches it. Waits until the player has taken it.
    void setVideoSink(QVideoSink* sink);

    // Exact seek to the time in seconds (milliseconds are the player's unit); publishes the new
    // position at once.
    void seek(double seconds) override;
    // Seeks that reached the player so far.
    int seeksPerformed() const { return seeker_->performed(); }

    void play() override;
    void pause() override;
    bool isPlaying() const override { return playing_; }

    // Sound: the machine's default output, when it has one (without one no output is attached,
    // which keeps GStreamer from waiting for an audio sink that never comes).
    bool hasAudioOutput() const { return hasAudio_; }
    bool isMuted() const { return muted_; }
    void setMuted(bool muted);

signals:
    void playbackStateChanged(bool playing);
    // The file could not be played; the text is the player's description.
    void playbackFailed(const QString& description);

private:
    struct Parts;
    void onPlayer(std::function<void(Parts&)> work, bool wait = false);
    void reportPosition(qint64 milliseconds);

    QThread thread_;
    // The player thread's context for the calls carried out there.
    std::unique_ptr<QObject> home_;
    std::unique_ptr<Parts> parts_;
    std::unique_ptr<CoalescingSeeker> seeker_;
    bool playing_ = false;
    bool muted_ = false;
    bool hasAudio_ = false;
};

// Makes a MediaPlayerModel for each opened video (the application state's player factory).
PlayerFactory mediaPlayerFactory();

} // namespace vendra
