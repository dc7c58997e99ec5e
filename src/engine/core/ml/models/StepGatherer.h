#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <vector>

namespace korvan {

// Gathers the steps that the members of a group submit from their own threads into batches run
// by one of them. Members are the windows decoding on one model at the same time; a member
// counts from its first step until it leaves. A step waits until every counted member has a
// step waiting, then the thread that completes the set runs them all; a member alone therefore
// runs at once. A step kept waiting while no batch runs for longer than the patience (the
// minimum given here, or the last batch's duration if longer) goes ahead with the steps that are
// there: a member busy with other work between its steps is not waited for. One batch runs at a
// time.
class StepGatherer {
public:
    struct Item {
        bool done = false;
        std::exception_ptr error;
    };
    using RunBatch = std::function<void(const std::vector<Item*>&)>;

    explicit StepGatherer(std::chrono::microseconds patience = std::chrono::milliseconds(5))
        : patience_(patience) {}

    // Runs `item` within some batch and returns when it is done; rethrows the batch's error.
    // firstStep: the member submits for the first time and starts to count.
    void submit(Item& item, bool firstStep, const RunBatch& run);
    // A member that has submitted steps leaves (its window is decoded).
    void leave();

    // Batches run and steps in them so far, and steps waiting for a batch (tests and benchmarks).
    std::size_t batches() const;
    std::size_t steps() const;
    std::size_t waitingSteps() const;

private:
    using Clock = std::chrono::steady_clock;
    bool mayLead(const Item& item, Clock::time_point deadline) const;

    const std::chrono::microseconds patience_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t members_ = 0;
    std::vector<Item*> pending_;
    bool running_ = false;
    Clock::time_point lastBatchEnd_{};
    Clock::duration lastBatchDuration_{};
    std::size_t batches_ = 0;
    std::size_t steps_ = 0;
};

} // namespace korvan
