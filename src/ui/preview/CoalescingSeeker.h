#pragma once

#include <QObject>
#include <QPointer>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

namespace vendra {

// Seeks that never hold up the caller: a request only records its target and, when none is
// waiting yet, asks the player's thread to seek. Requests that arrive while a seek runs are
// merged, so the player then seeks once more, to the latest target only; moving through many
// cues quickly costs at most two seeks, however many selections pass.
class CoalescingSeeker {
public:
    // `seekTo` runs on the thread of `player`, one call at a time, with a target in
    // milliseconds.
    CoalescingSeeker(QObject* player, std::function<void(qint64)> seekTo);

    // Any thread; returns at once.
    void request(qint64 milliseconds);

    // Whether a seek waits or runs; position reports made meanwhile may be from before it.
    bool isBusy() const { return busy_; }
    // Seeks run so far (for the tests).
    int performed() const { return performed_; }

private:
    void runPending();

    QPointer<QObject> player_;
    std::function<void(qint64)> seekTo_;
    std::mutex mutex_;
    std::optional<qint64> pending_;
    std::atomic<int> performed_{0};
    std::atomic<bool> busy_{false};
};

} // namespace vendra
