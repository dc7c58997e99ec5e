#include "engine/records/ProgressDispatcher.h"

#include "engine/core/Logging.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <sys/resource.h>
#include <unistd.h>

namespace parlet {
namespace {

// Nice value of the progress thread: below the decoding threads, above idle work.
constexpr int progressNiceness = 10;

} // namespace

ProgressDispatcher::~ProgressDispatcher() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) {
        worker_.join();
    }
}

void ProgressDispatcher::post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        if (!worker_.joinable()) {
            worker_ = std::thread([this] { run(); });
        }
    }
    wake_.notify_one();
}

void ProgressDispatcher::run() {
    // On Linux the nice value of a thread is set through its thread id.
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), progressNiceness) != 0) {
        korvan::Logging::debug("Progress thread keeps its priority:", std::strerror(errno));
    }
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) {
            return;
        }
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        try {
            job();
        } catch (const std::exception& error) {
            korvan::Logging::error("Progress callback failed:", error.what());
        }
        lock.lock();
    }
}

} // namespace parlet
