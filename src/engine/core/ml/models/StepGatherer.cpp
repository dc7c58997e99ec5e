#include "engine/core/ml/models/StepGatherer.h"

#include <algorithm>

namespace korvan {

bool StepGatherer::mayLead(const Item& item, Clock::time_point deadline) const {
    if (running_ || item.done) {
        return false;
    }
    return pending_.size() >= members_ || Clock::now() >= deadline;
}

void StepGatherer::submit(Item& item, bool firstStep, const RunBatch& run) {
    std::unique_lock lock(mutex_);
    const auto arrival = Clock::now();
    members_ += firstStep ? 1 : 0;
    item.done = false;
    item.error = nullptr;
    pending_.push_back(&item);
    while (!item.done) {
        // Patience counts from the later of this step's arrival and the end of the last batch
        // (its members need a moment to come back with their next steps), and lasts as long as
        // that batch took, at least the minimum: on a busy machine everything takes longer.
        const auto deadline = std::max(arrival, lastBatchEnd_) +
                              std::max<Clock::duration>(patience_, lastBatchDuration_);
        if (running_) {
            changed_.wait(lock, [&] { return item.done || !running_; });
            continue;
        }
        if (!mayLead(item, deadline)) {
            changed_.wait_until(lock, deadline, [&] {
                return item.done || (!running_ && pending_.size() >= members_);
            });
            continue;
        }
        std::vector<Item*> batch;
        batch.swap(pending_);
        running_ = true;
        ++batches_;
        steps_ += batch.size();
        lock.unlock();
        const auto start = Clock::now();
        std::exception_ptr error;
        try {
            run(batch);
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        lastBatchDuration_ = Clock::now() - start;
        for (Item* done : batch) {
            done->error = error;
            done->done = true;
        }
        running_ = false;
        lastBatchEnd_ = Clock::now();
        changed_.notify_all();
    }
    if (item.error) {
        std::rethrow_exception(item.error);
    }
}

void StepGatherer::leave() {
    std::lock_guard lock(mutex_);
    members_ -= std::min<std::size_t>(members_, 1);
    changed_.notify_all();
}

std::size_t StepGatherer::batches() const {
    std::lock_guard lock(mutex_);
    return batches_;
}

std::size_t StepGatherer::steps() const {
    std::lock_guard lock(mutex_);
    return steps_;
}

std::size_t StepGatherer::waitingSteps() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

} // namespace korvan
