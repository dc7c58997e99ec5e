/*
 * parallelFor publishes a Job to a shared queue, and then the caller and any spinning or woken
 * workers claim indices from its atomic counter until none remain. Each finished index bumps a
 * second counter, and the thread that reaches the count notifies; the caller waits by spinning
 * briefly, then on the job's condition variable. Idle workers take the front job that still has
 * unclaimed indices, else spin on the submission counter, else sleep on wake_ while counted in
 * sleepers_.
 */
#include "engine/core/ml/ComputePool.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <immintrin.h>

namespace korvan {

namespace {

// Set while this thread runs loop indices, so a parallelFor called from a body runs inline instead
// of waiting on workers that may all be busy.
thread_local bool insideLoop = false;

// Long enough to bridge the serial work between the loops of one decoder step, short enough
// that an idle engine gives its cores back at once.
constexpr auto kWorkerSpin = std::chrono::microseconds(300);
constexpr auto kCallerSpin = std::chrono::microseconds(100);

template <typename Done>
bool spinUntil(std::chrono::microseconds limit, const Done& done) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
        for (int i = 0; i < 64; ++i) {
            if (done()) {
                return true;
            }
            _mm_pause();
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return done();
        }
    }
}

class LoopScope {
public:
    LoopScope() : outer_(insideLoop) { insideLoop = true; }
    ~LoopScope() { insideLoop = outer_; }
    LoopScope(const LoopScope&) = delete;
    LoopScope& operator=(const LoopScope&) = delete;

private:
    bool outer_;
};

} // namespace

struct ComputePool::Job {
    // Points at the caller's function. Only indices below count dereference it, and the caller
    // does not return before all of those have finished.
    const std::function<void(std::size_t)>* body = nullptr;
    std::size_t count = 0;
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> finished{0};
    std::mutex mutex;
    std::condition_variable finishedChanged;
    std::exception_ptr error;
};

ComputePool& ComputePool::shared() {
    // hardware_concurrency may report 0; the floor of 1 then leaves no workers, and every loop
    // runs on its caller.
    static ComputePool pool(std::max(1u, std::thread::hardware_concurrency()));
    return pool;
}

ComputePool::ComputePool(std::size_t threadCount) {
    for (std::size_t i = 1; i < threadCount; ++i) {
        workers_.emplace_back([this] { workerLoop(); });
    }
}

ComputePool::~ComputePool() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, so a worker between its predicate check and its wait cannot miss it.
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& worker : workers_) {
        worker.join();
    }
}

void ComputePool::runIndices(Job& job) {
    LoopScope scope;
    for (std::size_t i = job.next.fetch_add(1); i < job.count; i = job.next.fetch_add(1)) {
        try {
            (*job.body)(i);
        } catch (...) {
            std::lock_guard lock(job.mutex);
            if (!job.error) {
                job.error = std::current_exception();
            }
        }
        // Exactly one thread sees the count reached; notifying under the job mutex keeps the
        // waiter from missing it between its check and its wait.
        if (job.finished.fetch_add(1) + 1 == job.count) {
            std::lock_guard lock(job.mutex);
            job.finishedChanged.notify_all();
        }
    }
}

void ComputePool::waitUntilFinished(Job& job) {
    const auto done = [&] { return job.finished.load() == job.count; };
    if (spinUntil(kCallerSpin, done)) {
        return;
    }
    std::unique_lock lock(job.mutex);
    job.finishedChanged.wait(lock, done);
}

std::shared_ptr<ComputePool::Job> ComputePool::takeJob() {
    while (!jobs_.empty()) {
        std::shared_ptr<Job> job = jobs_.front();
        if (job->next.load() < job->count) {
            return job;
        }
        jobs_.pop_front();
    }
    return nullptr;
}

bool ComputePool::spinForWork() {
    const std::size_t seen = submitted_.load();
    return spinUntil(kWorkerSpin, [&] { return submitted_.load() != seen; });
}

void ComputePool::workerLoop() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (std::shared_ptr<Job> job = takeJob()) {
            lock.unlock();
            runIndices(*job);
            lock.lock();
            continue;
        }
        lock.unlock();
        const bool arrived = spinForWork();
        lock.lock();
        // jobs_ is rechecked because a job pushed before the submission snapshot leaves the
        // counter unchanged during the spin.
        if (arrived || !jobs_.empty() || stopping_) {
            continue;
        }
        ++sleepers_;
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        --sleepers_;
    }
}

void ComputePool::parallelFor(std::size_t count, const std::function<void(std::size_t)>& body) {
    if (count == 0) {
        return;
    }
    // With a count of 1, no workers, or a call from inside a body, the indices run here; the scope
    // keeps calls nested in them inline too.
    if (insideLoop || count == 1 || workers_.empty()) {
        LoopScope scope;
        for (std::size_t i = 0; i < count; ++i) {
            body(i);
        }
        return;
    }
    auto job = std::make_shared<Job>();
    job->body = &body;
    job->count = count;
    bool wakeSleepers = false;
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(job);
        submitted_.fetch_add(1);
        wakeSleepers = sleepers_ > 0;
    }
    if (wakeSleepers) {
        wake_.notify_all();
    }
    runIndices(*job);
    waitUntilFinished(*job);
    if (job->error) {
        std::rethrow_exception(job->error);
    }
}

} // namespace korvan
