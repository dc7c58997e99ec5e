#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QThread>
#include <chrono>

namespace vendra::testing {

// Runs the event loop until the condition holds or the time is up; answers the condition.
template <typename Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > limit.count()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// Counts the emissions of one signal while it lives.
class SignalCounter {
public:
    template <typename Sender, typename Signal>
    SignalCounter(const Sender* sender, Signal signal)
        : connection_(QObject::connect(sender, signal, [this] { ++count_; })) {}
    ~SignalCounter() { QObject::disconnect(connection_); }
    SignalCounter(const SignalCounter&) = delete;
    SignalCounter& operator=(const SignalCounter&) = delete;

    int count() const { return count_; }

private:
    int count_ = 0;
    QMetaObject::Connection connection_;
};

// The application's preferences, emptied.
inline void clearPreferences() {
    QSettings(QStringLiteral("Vendra"), QStringLiteral("Vendra")).clear();
}

} // namespace vendra::testing
