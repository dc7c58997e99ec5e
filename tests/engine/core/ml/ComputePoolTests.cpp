/*
 * Checks ComputePool::parallelFor. Every index runs exactly once, even when eight threads call one
 * two-worker pool at the same time and each task calls parallelFor again inside it. An index that
 * throws does not stop the others, and the error is rethrown once all of them have run.
 */
#include "engine/core/ml/ComputePool.h"

#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace korvan;

TEST(ComputePool, RunsEveryIndexOnceFromManyCallersAndNested) {
    ComputePool pool(2);
    std::vector<std::atomic<int>> hits(64 * 8);
    std::vector<std::thread> callers;
    for (int caller = 0; caller < 8; ++caller) {
        callers.emplace_back([&, caller] {
            pool.parallelFor(8, [&](std::size_t outer) {
                pool.parallelFor(8, [&](std::size_t inner) {
                    // caller * 64 + outer * 8 + inner gives each of the 8 × 8 × 8 = 512 calls its
                    // own slot, so any count other than 1 marks a lost or repeated index.
                    hits[caller * 64 + outer * 8 + inner].fetch_add(1);
                });
            });
        });
    }
    for (auto& thread : callers) {
        thread.join();
    }
    for (std::size_t i = 0; i < hits.size(); ++i) {
        EXPECT_EQ(hits[i].load(), 1) << i;
    }
}

TEST(ComputePool, RethrowsTheFirstErrorAfterAllIndicesRan) {
    ComputePool pool(2);
    std::atomic<int> ran{0};
    EXPECT_THROW(pool.parallelFor(20,
                                  [&](std::size_t i) {
                                      ran.fetch_add(1);
                                      if (i == 3) {
                                          throw std::runtime_error("boom");
                                      }
                                  }),
                 std::runtime_error);
    // All 20 indices ran even though index 3 threw.
    EXPECT_EQ(ran.load(), 20);
}
