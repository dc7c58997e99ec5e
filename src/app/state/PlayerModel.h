#pragma once

#include <QObject>
#include <filesystem>
#include <functional>
#include <memory>

namespace vendra {

// The preview's media player for one opened file, publishing its playback position. The window
// supplies the implementation (Qt Multimedia); the application state creates one per opened
// video through a PlayerFactory, reads the position for the edits made at the playhead and
// plays single cues.
class PlayerModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(double currentTime READ currentTime NOTIFY currentTimeChanged)
    Q_PROPERTY(double duration READ duration NOTIFY durationChanged)

public:
    explicit PlayerModel(std::filesystem::path file, QObject* parent = nullptr);

    const std::filesystem::path& file() const { return file_; }

    // Playback position in seconds as last reported: 0 until the first report, then reported
    // ten times a second while playing and at once after every seek or start and stop.
    double currentTime() const { return currentTime_; }

    // The media's length in seconds; 0 until the player knows it.
    double duration() const { return duration_; }

    // Moves playback exactly (zero tolerance) to the time in seconds.
    virtual void seek(double seconds) = 0;

    // Playback from the position; isPlaying() may follow a call only once the player reports it.
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual bool isPlaying() const = 0;
    // Pauses while playing, plays otherwise.
    void togglePlayback();

signals:
    void currentTimeChanged(double seconds);
    void durationChanged(double seconds);

protected:
    // The implementation's position reports.
    void setCurrentTime(double seconds);
    void setDuration(double seconds);

private:
    std::filesystem::path file_;
    double currentTime_ = 0;
    double duration_ = 0;
};

// Makes the player for a newly opened file; called on the main thread.
using PlayerFactory = std::function<std::unique_ptr<PlayerModel>(const std::filesystem::path&)>;

} // namespace vendra
