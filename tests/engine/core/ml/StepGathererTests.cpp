#include "engine/core/ml/models/StepGatherer.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace korvan {
namespace {

// Patience long enough that a test relying on it would hang instead of passing: these tests show
// that batches form and members leave without it.
constexpr auto kNever = std::chrono::hours(1);

// Records the size of every batch; a batch takes `work` to run, as a real step does.
struct Recorder {
    std::chrono::microseconds work{0};
    std::mutex mutex;
    std::vector<std::size_t> sizes;
    StepGatherer::RunBatch run() {
        return [this](const std::vector<StepGatherer::Item*>& batch) {
            std::this_thread::sleep_for(work);
            std::lock_guard lock(mutex);
            sizes.push_back(batch.size());
        };
    }
};

TEST(StepGathererTest, ALoneMemberRunsAtOnce) {
    StepGatherer gatherer(kNever);
    Recorder recorder;
    StepGatherer::Item item;
    for (int step = 0; step < 3; ++step) {
        gatherer.submit(item, step == 0, recorder.run());
        EXPECT_TRUE(item.done);
    }
    gatherer.leave();
    EXPECT_EQ(recorder.sizes, (std::vector<std::size_t>{1, 1, 1}));
}

TEST(StepGathererTest, MembersInStepAreRunAsOneBatch) {
    StepGatherer gatherer(kNever);
    Recorder recorder;
    recorder.work = std::chrono::milliseconds(2);
    constexpr int members = 4, steps = 5;
    // Every member takes its first step only when all have joined, so that from the second
    // batch on all four are counted and each batch holds one step of each.
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int m = 0; m < members; ++m) {
        threads.emplace_back([&, m] {
            StepGatherer::Item item;
            ++ready;
            while (ready.load() < members) {
                std::this_thread::yield();
            }
            for (int step = 0; step < steps + m; ++step) {
                gatherer.submit(item, step == 0, recorder.run());
            }
            gatherer.leave();
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    std::size_t total = 0;
    for (std::size_t size : recorder.sizes) {
        total += size;
        EXPECT_LE(size, std::size_t{members});
    }
    EXPECT_EQ(total, std::size_t{members * steps + 0 + 1 + 2 + 3});
    EXPECT_EQ(gatherer.steps(), total);
    EXPECT_EQ(gatherer.batches(), recorder.sizes.size());
    // The first steps may straggle in one by one; later ones are gathered: 26 steps in at most
    // (the first steps) + (one batch per later round) batches.
    EXPECT_LE(recorder.sizes.size(), std::size_t{members + steps + 3});
}

TEST(StepGathererTest, AMemberLeavingReleasesTheOnesWaitingForIt) {
    StepGatherer gatherer(kNever);
    Recorder recorder;
    StepGatherer::Item a, b;
    gatherer.submit(a, true, recorder.run()); // a counts
    std::thread second([&] {
        gatherer.submit(b, true, recorder.run()); // b counts: both counted, b alone waits for a
    });
    // b waits until a either steps again or leaves; a leaves.
    while (gatherer.steps() < 1) {
        std::this_thread::yield();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    gatherer.leave();
    second.join();
    EXPECT_TRUE(b.done);
    EXPECT_EQ(recorder.sizes, (std::vector<std::size_t>{1, 1}));
}

TEST(StepGathererTest, AFailedBatchFailsEveryStepInIt) {
    StepGatherer gatherer(kNever);
    StepGatherer::Item item;
    const auto failing = [](const std::vector<StepGatherer::Item*>&) {
        throw std::runtime_error("out of memory");
    };
    EXPECT_THROW(gatherer.submit(item, true, failing), std::runtime_error);
    Recorder recorder;
    gatherer.submit(item, false, recorder.run()); // the gatherer goes on after a failure
    EXPECT_EQ(recorder.sizes.size(), 1u);
}

TEST(StepGathererTest, AStragglerIsNotWaitedForBeyondThePatience) {
    StepGatherer gatherer(std::chrono::milliseconds(2));
    Recorder recorder;
    StepGatherer::Item a, b;
    gatherer.submit(a, true, recorder.run());
    gatherer.submit(b, true, recorder.run());
    // Both count; a steps again while b never does: a goes ahead after the patience.
    gatherer.submit(a, false, recorder.run());
    EXPECT_TRUE(a.done);
    EXPECT_EQ(recorder.sizes, (std::vector<std::size_t>{1, 1, 1}));
}

} // namespace
} // namespace korvan
