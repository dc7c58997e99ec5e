/*
 * Checks the shared-state helpers. UnfairLock passes a closure's result or exception through and
 * can be taken again afterwards. PropertyLock keeps read-modify-write steps from four threads
 * intact, and its copies and its JSON form hold only the bare value. EarlyStopActor keeps one flag
 * per key, and remove hands back the old flag. Copies of a CancellationToken share one flag across
 * threads.
 */
#include "engine/core/Cancellation.h"
#include "engine/core/ConcurrencyUtilities.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <thread>
#include <vector>

namespace korvan {
namespace {

TEST(UnfairLockTest, PassesResultAndErrorThrough) {
    UnfairLock lock;
    EXPECT_EQ(lock.withLock([] { return 42; }), 42);
    EXPECT_THROW(lock.withLock([]() -> int { throw std::runtime_error("boom"); }),
                 std::runtime_error);
    // The lock is free again after the exception.
    EXPECT_EQ(lock.withLock([] { return 1; }), 1);
}

TEST(PropertyLockTest, ConcurrentReadModifyWriteLosesNothing) {
    PropertyLock<std::vector<int>> property;
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        // Each of the four workers appends its own index 1000 times, and each push_back runs
        // inside withLock so the append is one locked step; that gives 4 × 1000 = 4000 elements at
        // the end.
        workers.emplace_back([&property, t] {
            for (int i = 0; i < 1000; ++i) {
                property.withLock([&](std::vector<int>& values) { values.push_back(t); });
                // get() is read while other workers are still appending, so only the upper bound
                // of 4000 can be checked here.
                EXPECT_LE(property.get().size(), 4000u);
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    EXPECT_EQ(property.get().size(), 4000u);
}

TEST(PropertyLockTest, CopiesAreIndependentAndJsonIsTheValueAlone) {
    PropertyLock<std::string> original(std::string("one"));
    // Copying takes the value, not a shared reference: setting the copy leaves the original at
    // "one".
    PropertyLock<std::string> copy = original;
    copy.set("two");
    EXPECT_EQ(original.get(), "one");
    EXPECT_EQ(copy.get(), "two");

    // Serialising writes the wrapped string with no surrounding object, and reading builds a
    // PropertyLock back from a plain JSON string.
    nlohmann::json json = original;
    EXPECT_EQ(json, nlohmann::json("one"));
    PropertyLock<std::string> read = nlohmann::json("three").get<PropertyLock<std::string>>();
    EXPECT_EQ(read.get(), "three");
}

TEST(EarlyStopActorTest, StoresFlagsPerWindow) {
    EarlyStopActor actor;
    EXPECT_FALSE(actor.get("A"));
    // An unknown key reads as false from get but as nullopt from remove, so only remove tells a
    // stored false apart from no entry.
    EXPECT_EQ(actor.remove("A"), std::nullopt);

    actor.set(true, "A");
    actor.set(false, "B");
    EXPECT_TRUE(actor.get("A"));
    EXPECT_FALSE(actor.get("B"));

    EXPECT_EQ(actor.remove("A"), std::optional(true));
    EXPECT_EQ(actor.remove("B"), std::optional(false));
    // remove deletes the entry, so a second remove of A finds nothing and get falls back to false.
    EXPECT_EQ(actor.remove("A"), std::nullopt);
    EXPECT_FALSE(actor.get("A"));
}

TEST(CancellationTokenTest, CopiesShareTheFlag) {
    CancellationToken token;
    CancellationToken copy = token;
    CancellationToken other;
    EXPECT_NO_THROW(copy.throwIfCancelled());

    // The copy is cancelled on another thread, and that thread is joined before the checks, so the
    // flag set through the copy must be visible through the original token.
    std::thread([copy] { copy.cancel(); }).join();
    EXPECT_TRUE(token.isCancelled());
    EXPECT_THROW(token.throwIfCancelled(), CancellationError);
    // A separately constructed token has its own flag and stays uncancelled.
    EXPECT_FALSE(other.isCancelled());
}

} // namespace
} // namespace korvan
