#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace korvan {

// The one pool that runs the engine's heavy arithmetic, sized to the machine's cores. Callers
// hand it work and wait: sixteen chunk workers asking at once queue up instead of running sixteen
// competing computations. Work submitted from inside the pool runs inline on that thread, so
// nested parallel loops never deadlock.
class ComputePool {
public:
    static ComputePool& shared();

    explicit ComputePool(std::size_t threadCount);
    ~ComputePool();
    ComputePool(const ComputePool&) = delete;
    ComputePool& operator=(const ComputePool&) = delete;

    std::size_t threadCount() const { return workers_.size(); }

    // Runs body(i) for every i in [0, count) on the pool and returns when all have finished.
    // The first exception thrown by a body is rethrown here, after the other indices ran.
    void parallelFor(std::size_t count, const std::function<void(std::size_t)>& body);

private:
    struct Job;

    void workerLoop();
    static void runIndices(Job& job);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Job>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

} // namespace korvan
