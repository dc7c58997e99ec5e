/*
 * Keeps the last position and length reported by a player implementation and emits a change signal
 * only when a value actually differs, so repeated equal reports do not reach listeners.
 */
#include "app/state/PlayerModel.h"

namespace vendra {

PlayerModel::PlayerModel(std::filesystem::path file, QObject* parent)
    : QObject(parent), file_(std::move(file)) {}

void PlayerModel::togglePlayback() {
    if (isPlaying()) {
        pause();
    } else {
        play();
    }
}

void PlayerModel::setCurrentTime(double seconds) {
    if (seconds == currentTime_) {
        return;
    }
    currentTime_ = seconds;
    emit currentTimeChanged(seconds);
}

void PlayerModel::setDuration(double seconds) {
    if (seconds == duration_) {
        return;
    }
    duration_ = seconds;
    emit durationChanged(seconds);
}

} // namespace vendra
