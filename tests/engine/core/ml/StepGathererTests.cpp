#include "engine/core/ml/models/StepGatherer.h"

#include <algorithm>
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

// Records the size of every batch.
struct Recorder {
    std::mutex mutex;
    std::vector<std::size_t> sizes;
    StepGatherer::RunBatch run() {
        return [this](const std::vector<StepGatherer::Item*>& batch) {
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
    constexpr int members = 4, steps = 5;
    std::vector<StepGatherer::Item> items(members);
    std::mutex mutex;
    std::vector<std::vector<int>> batches; // the members of each batch, in the order run
    std::atomic<bool> firstBatch{true};
    const StepGatherer::RunBatch run = [&](const std::vector<StepGatherer::Item*>& batch) {
        if (firstBatch.exchange(false)) {
            // The first member to arrive runs alone; the others join while its step runs.
            while (gatherer.waitingSteps() < members - 1) {
                std::this_thread::yield();
            }
        }
        std::vector<int> ids;
        for (const StepGatherer::Item* item : batch) {
            ids.push_back(static_cast<int>(item - items.data()));
        }
        std::sort(ids.begin(), ids.end());
        std::lock_guard lock(mutex);
        batches.push_back(ids);
    };
    std::vector<std::thread> threads;
    for (int m = 0; m < members; ++m) {
        threads.emplace_back([&, m] {
            for (int step = 0; step < steps + m; ++step) {
                gatherer.submit(items[m], step == 0, run);
            }
            gatherer.leave();
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    // After the first batch, every batch holds one step of each member that still has steps.
    ASSERT_FALSE(batches.empty());
    ASSERT_EQ(batches.front().size(), 1u);
    std::vector<int> done(members, 0);
    ++done[batches.front().front()];
    for (std::size_t b = 1; b < batches.size(); ++b) {
        std::vector<int> remaining;
        for (int m = 0; m < members; ++m) {
            if (done[m] < steps + m) {
                remaining.push_back(m);
            }
        }
        EXPECT_EQ(batches[b], remaining) << "batch " << b;
        for (int m : batches[b]) {
            ++done[m];
        }
    }
    for (int m = 0; m < members; ++m) {
        EXPECT_EQ(done[m], steps + m) << "member " << m;
    }
    EXPECT_EQ(gatherer.steps(), std::size_t{members * steps + 0 + 1 + 2 + 3});
    EXPECT_EQ(gatherer.batches(), batches.size());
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
