#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace korvan {

// The one pool that runs the engine's heavy arithmetic, sized to the machine's cores. A caller
// runs indices of its own loop alongside the pool's workers (threadCount() - 1 of them), so one
// caller keeps every core busy without waking a thread to stand in for it. Workers spin briefly
// between loops before they sleep: a decoder step is a hundred short loops in a row, and a
// sleeping thread takes longer to wake than many of those loops take to run. Work submitted from
// inside a loop body runs inline on that thread, so nested parallel loops never deadlock.
class ComputePool {
public:
    static ComputePool& shared();

    explicit ComputePool(std::size_t threadCount);
    ~ComputePool();
    ComputePool(const ComputePool&) = delete;
    ComputePool& operator=(const ComputePool&) = delete;

    std::size_t threadCount() const { return workers_.size() + 1; }

    // Runs body(i) for every i in [0, count) and returns when all have finished.
    // The first exception thrown by a body is rethrown here, after the other indices ran.
    void parallelFor(std::size_t count, const std::function<void(std::size_t)>& body);

private:
    struct Job;

    void workerLoop();
    std::shared_ptr<Job> takeJob();
    bool spinForWork();
    static void runIndices(Job& job);
    static void waitUntilFinished(Job& job);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Job>> jobs_;
    std::atomic<std::size_t> submitted_{0};
    std::size_t sleepers_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

} // namespace korvan
