#include "engine/core/ml/ComputePool.h"

#include <algorithm>
#include <atomic>
#include <exception>

namespace korvan {

namespace {
thread_local bool insidePool = false;
}

struct ComputePool::Job {
    const std::function<void(std::size_t)>* body = nullptr;
    std::size_t count = 0;
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::condition_variable finishedChanged;
    std::size_t finished = 0;
    std::exception_ptr error;
};

ComputePool& ComputePool::shared() {
    static ComputePool pool(std::max(1u, std::thread::hardware_concurrency()));
    return pool;
}

ComputePool::ComputePool(std::size_t threadCount) {
    for (std::size_t i = 0; i < std::max<std::size_t>(1, threadCount); ++i) {
        workers_.emplace_back([this] { workerLoop(); });
    }
}

ComputePool::~ComputePool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& worker : workers_) {
        worker.join();
    }
}

void ComputePool::runIndices(Job& job) {
    for (std::size_t i = job.next.fetch_add(1); i < job.count; i = job.next.fetch_add(1)) {
        std::exception_ptr error;
        try {
            (*job.body)(i);
        } catch (...) {
            error = std::current_exception();
        }
        std::lock_guard lock(job.mutex);
        if (error && !job.error) {
            job.error = error;
        }
        if (++job.finished == job.count) {
            job.finishedChanged.notify_all();
        }
    }
}

void ComputePool::workerLoop() {
    insidePool = true;
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_ && jobs_.empty()) {
            return;
        }
        std::shared_ptr<Job> job = jobs_.front();
        if (job->next.load() >= job->count) {
            jobs_.pop_front();
            continue;
        }
        lock.unlock();
        runIndices(*job);
        lock.lock();
    }
}

void ComputePool::parallelFor(std::size_t count, const std::function<void(std::size_t)>& body) {
    if (count == 0) {
        return;
    }
    if (insidePool) {
        for (std::size_t i = 0; i < count; ++i) {
            body(i);
        }
        return;
    }
    auto job = std::make_shared<Job>();
    job->body = &body;
    job->count = count;
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(job);
    }
    wake_.notify_all();
    std::unique_lock lock(job->mutex);
    job->finishedChanged.wait(lock, [&] { return job->finished == job->count; });
    if (job->error) {
        std::rethrow_exception(job->error);
    }
}

} // namespace korvan
