#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace parlet {

// Runs jobs one after another on its own low-priority thread, so that a slow progress callback
// never holds up decoding. The thread starts with the first job; destruction drops the jobs not
// yet started and waits for the running one.
class ProgressDispatcher {
public:
    ProgressDispatcher() = default;
    ~ProgressDispatcher();
    ProgressDispatcher(const ProgressDispatcher&) = delete;
    ProgressDispatcher& operator=(const ProgressDispatcher&) = delete;

    void post(std::function<void()> job);

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace parlet
