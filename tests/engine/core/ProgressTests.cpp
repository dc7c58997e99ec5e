/*
 * Checks Progress. Its fraction and finished state come from its own unit counts, and a parent
 * weighs children added with a pending unit count. A child adds its fraction times its pending
 * count to the parent's fraction, but adds its units to the parent's completed count only once it
 * has finished. The last test drives eight children from eight threads at once.
 */
#include "engine/core/Progress.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>
#include <vector>

namespace korvan {
namespace {

TEST(ProgressTest, OwnUnits) {
    Progress progress;
    // A Progress without a total reports 0 rather than a division result, and it is not finished.
    EXPECT_EQ(progress.fractionCompleted(), 0.0);
    EXPECT_FALSE(progress.isFinished());

    progress.setTotalUnitCount(4);
    progress.setCompletedUnitCount(1);
    EXPECT_DOUBLE_EQ(progress.fractionCompleted(), 0.25);
    EXPECT_FALSE(progress.isFinished());
    progress.setCompletedUnitCount(4);
    EXPECT_TRUE(progress.isFinished());
}

TEST(ProgressTest, ChildrenCountByFractionThenByUnits) {
    Progress parent(3);
    auto first = std::make_shared<Progress>(100);
    auto second = std::make_shared<Progress>(10);
    parent.addChild(first, 1);
    parent.addChild(second, 2);

    first->setCompletedUnitCount(50);
    second->setCompletedUnitCount(5);
    // The parent's total is 3. The first child weighs 1 and is half done, and the second weighs 2
    // and is half done, so (0.5 + 1.0) / 3 = 0.5. No child has finished, so completed units stay
    // 0.
    EXPECT_DOUBLE_EQ(parent.fractionCompleted(), (0.5 + 2 * 0.5) / 3);
    EXPECT_EQ(parent.completedUnitCount(), 0);

    first->setCompletedUnitCount(100);
    // The finished first child now adds its whole pending count of 1.
    EXPECT_EQ(parent.completedUnitCount(), 1);
    EXPECT_FALSE(parent.isFinished());
    // A finished child's units stay counted even if it is touched again.
    first->setCompletedUnitCount(0);
    // After the reset the first child still counts as 1, so (1 + 1.0) / 3 = 2/3.
    EXPECT_DOUBLE_EQ(parent.fractionCompleted(), (1 + 2 * 0.5) / 3);

    second->setCompletedUnitCount(10);
    EXPECT_TRUE(parent.isFinished());
    EXPECT_DOUBLE_EQ(parent.fractionCompleted(), 1.0);
}

TEST(ProgressTest, ChildBeyondItsTotalCountsAsWhole) {
    Progress parent(2);
    auto child = std::make_shared<Progress>(0);
    parent.addChild(child, 1);
    child->setCompletedUnitCount(5);
    // A child without a total has not finished and adds nothing yet.
    EXPECT_EQ(parent.fractionCompleted(), 0.0);
    // With a total of 4, the 5 completed units exceed it and the child counts as whole: a pending
    // count of 1 out of the parent's 2 gives 0.5.
    child->setTotalUnitCount(4);
    EXPECT_DOUBLE_EQ(parent.fractionCompleted(), 0.5);
}

TEST(ProgressTest, RefusesItselfAsChild) {
    auto progress = std::make_shared<Progress>(1);
    // A progress that is its own child, and a null child, are both refused with invalid_argument.
    EXPECT_THROW(progress->addChild(progress, 1), std::invalid_argument);
    EXPECT_THROW(progress->addChild(nullptr, 1), std::invalid_argument);
}

TEST(ProgressTest, ChildrenAdvancedFromSeveralThreads) {
    auto parent = std::make_shared<Progress>(8);
    std::vector<std::thread> workers;
    for (int w = 0; w < 8; ++w) {
        auto child = std::make_shared<Progress>(100);
        parent->addChild(child, 1);
        workers.emplace_back([child, parent] {
            for (int i = 1; i <= 100; ++i) {
                child->setCompletedUnitCount(i);
                // Reading the parent while sibling children are updated must always give a value
                // between 0 and 1.
                double fraction = parent->fractionCompleted();
                EXPECT_GE(fraction, 0.0);
                EXPECT_LE(fraction, 1.0);
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    EXPECT_TRUE(parent->isFinished());
    // Each of the 8 children ends at 100 of 100, so all 8 pending units are counted.
    EXPECT_EQ(parent->completedUnitCount(), 8);
}

} // namespace
} // namespace korvan
