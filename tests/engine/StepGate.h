#pragma once

// Acting from inside the decoding steps, where a test can rely on a window still running:
// progress reports reach their callback on a low-priority thread, possibly after the window (or
// a whole short run) has ended, so a test that waits for reports must hold the windows until
// they arrive instead of hoping they come in time.

#include "engine/decoding/LogitsFilter.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <span>
#include <thread>

namespace parlet::testing {

// Counts the reports a test's progress callback received, and lets decoding steps wait for them.
class ReportCounter {
public:
    void reported() {
        {
            std::lock_guard lock(mutex_);
            ++count_;
        }
        arrived_.notify_all();
    }
    int count() const {
        std::lock_guard lock(mutex_);
        return count_;
    }
    // Waits until more than `seen` reports arrived; gives up after a minute, so a report that
    // never comes fails the test instead of hanging it. Returns the count.
    int waitBeyond(int seen) const {
        std::unique_lock lock(mutex_);
        arrived_.wait_for(lock, std::chrono::minutes(1), [&] { return count_ > seen; });
        return count_;
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;
    int count_ = 0;
};

// A logits filter that forbids the end of text for the first `steps` tokens a window samples
// (so that every window posts reports, whatever the random weights prefer) and runs `onStep` on
// the decoding thread with the number of tokens the window has sampled so far. Each window
// decodes on one thread, so a thread's calls are one window's steps until the tokens fall back
// to a prompt's length.
class StepGate : public LogitsFiltering {
public:
    using StepHandler = std::function<void(std::size_t sampled)>;

    StepGate(int64_t endToken, std::size_t steps, StepHandler onStep = {})
        : endToken_(endToken), steps_(steps), onStep_(std::move(onStep)) {}

    void filterLogits(std::span<float> logits, std::span<const int> tokens) const override {
        std::size_t sampled = 0;
        {
            std::lock_guard lock(mutex_);
            Window& window = windows_[std::this_thread::get_id()];
            if (tokens.size() < window.last || window.last == 0) {
                window.start = tokens.size();
            }
            window.last = tokens.size();
            sampled = tokens.size() - window.start;
        }
        if (sampled < steps_ && endToken_ < static_cast<int64_t>(logits.size())) {
            logits[static_cast<std::size_t>(endToken_)] = -std::numeric_limits<float>::infinity();
        }
        if (onStep_) {
            onStep_(sampled);
        }
    }

private:
    struct Window {
        std::size_t start = 0;
        std::size_t last = 0;
    };

    int64_t endToken_;
    std::size_t steps_;
    StepHandler onStep_;
    mutable std::mutex mutex_;
    mutable std::map<std::thread::id, Window> windows_;
};

} // namespace parlet::testing
