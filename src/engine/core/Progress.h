#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace korvan {

// Thread-safe progress of a piece of work in unit counts. A child progress stands for
// `pendingUnitCount` units of its parent: while it runs its completed fraction counts towards the
// parent's fraction, and once it is finished those units are added to the parent's completed
// count. Held by std::shared_ptr; children may be advanced from several threads at once.
class Progress {
public:
    explicit Progress(int64_t totalUnitCount = 0);
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    int64_t totalUnitCount() const;
    void setTotalUnitCount(int64_t count);
    int64_t completedUnitCount() const;
    void setCompletedUnitCount(int64_t count);

    void addChild(std::shared_ptr<Progress> child, int64_t pendingUnitCount);

    // completed ÷ total, counting running children by their own fraction; 0 when the total is not
    // positive. Not capped: more units completed than announced give more than 1.
    double fractionCompleted() const;
    // All announced units are done (and there was at least one).
    bool isFinished() const;

private:
    struct Child {
        std::shared_ptr<Progress> progress;
        int64_t pendingUnitCount;
    };

    // Moves finished children's units into the completed count; call with the lock held.
    void absorbFinishedChildren() const;

    mutable std::mutex mutex_;
    int64_t totalUnitCount_;
    mutable int64_t completedUnitCount_ = 0;
    mutable std::vector<Child> children_;
};

} // namespace korvan
