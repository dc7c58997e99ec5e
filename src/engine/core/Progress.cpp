/*
 * Each progress guards its counts with its own mutex. Every read of the completed count, fraction
 * or finished state first folds finished children into the parent, so their units are counted once
 * and the children are then forgotten.
 */
#include "engine/core/Progress.h"

#include <algorithm>
#include <stdexcept>

namespace korvan {

Progress::Progress(int64_t totalUnitCount) : totalUnitCount_(totalUnitCount) {}

int64_t Progress::totalUnitCount() const {
    std::lock_guard guard(mutex_);
    return totalUnitCount_;
}

void Progress::setTotalUnitCount(int64_t count) {
    std::lock_guard guard(mutex_);
    totalUnitCount_ = count;
}

int64_t Progress::completedUnitCount() const {
    std::lock_guard guard(mutex_);
    absorbFinishedChildren();
    return completedUnitCount_;
}

void Progress::setCompletedUnitCount(int64_t count) {
    std::lock_guard guard(mutex_);
    // Absorbing first drops children that have already finished, so their units are not added on
    // top of the new count later.
    absorbFinishedChildren();
    completedUnitCount_ = count;
}

void Progress::addChild(std::shared_ptr<Progress> child, int64_t pendingUnitCount) {
    // Checked before locking; a child equal to this would lock the same mutex twice when absorbed.
    if (!child || child.get() == this) {
        throw std::invalid_argument("a progress cannot be its own child or an empty child");
    }
    std::lock_guard guard(mutex_);
    children_.push_back({std::move(child), pendingUnitCount});
}

double Progress::fractionCompleted() const {
    std::lock_guard guard(mutex_);
    absorbFinishedChildren();
    if (totalUnitCount_ <= 0) {
        return 0;
    }
    double completed = static_cast<double>(completedUnitCount_);
    for (const Child& child : children_) {
        // Clamped, so a child never contributes more than its pending units. For example, total
        // 10, completed 2 and a 4-unit child halfway gives (2 + 0.5 × 4) ÷ 10 = 0.4.
        double childFraction = std::clamp(child.progress->fractionCompleted(), 0.0, 1.0);
        completed += childFraction * static_cast<double>(child.pendingUnitCount);
    }
    return completed / static_cast<double>(totalUnitCount_);
}

bool Progress::isFinished() const {
    std::lock_guard guard(mutex_);
    absorbFinishedChildren();
    return totalUnitCount_ > 0 && completedUnitCount_ >= totalUnitCount_;
}

// Locks are taken parent first, child second, never the other way round.
void Progress::absorbFinishedChildren() const {
    std::erase_if(children_, [this](const Child& child) {
        if (!child.progress->isFinished()) {
            return false;
        }
        completedUnitCount_ += child.pendingUnitCount;
        return true;
    });
}

} // namespace korvan
