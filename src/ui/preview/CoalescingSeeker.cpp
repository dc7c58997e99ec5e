/*
 * Records seek targets under a mutex and has each target run on the player's thread by a queued
 * call.
 */
#include "ui/preview/CoalescingSeeker.h"

#include <QMetaObject>

namespace vendra {

CoalescingSeeker::CoalescingSeeker(QObject* player, std::function<void(qint64)> seekTo)
    : player_(player), seekTo_(std::move(seekTo)) {}

void CoalescingSeeker::request(qint64 milliseconds) {
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        // Only a request that finds no target waiting queues a call; later ones overwrite the
        // target that call will take.
        wake = !pending_.has_value();
        pending_ = milliseconds;
        busy_ = true;
    }
    if (wake && player_) {
        QMetaObject::invokeMethod(
            player_, [this] { runPending(); }, Qt::QueuedConnection);
    }
}

void CoalescingSeeker::runPending() {
    std::optional<qint64> target;
    {
        std::lock_guard lock(mutex_);
        target.swap(pending_);
    }
    if (target) {
        ++performed_;
        seekTo_(*target);
    }
    std::lock_guard lock(mutex_);
    // Stays busy when a request arrived during the seek.
    busy_ = pending_.has_value();
}

} // namespace vendra
