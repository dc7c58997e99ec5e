/*
 * Splits an index range into fixed-size pieces and runs them on the shared compute pool, or
 * directly on the caller when there is only one piece.
 */
#include "engine/core/ml/ops/Parallel.h"

#include "engine/core/ml/ComputePool.h"

namespace korvan {

void parallelRanges(std::size_t count, std::size_t grain,
                    const std::function<void(std::size_t, std::size_t)>& body) {
    if (count == 0) {
        return;
    }
    if (grain == 0) {
        grain = 1;
    }
    // count 10, grain 4: pieces [0,4), [4,8), [8,10).
    const std::size_t pieces = (count + grain - 1) / grain;
    if (pieces == 1) {
        body(0, count);
        return;
    }
    ComputePool::shared().parallelFor(pieces, [&](std::size_t piece) {
        const std::size_t begin = piece * grain;
        body(begin, begin + grain < count ? begin + grain : count);
    });
}

std::size_t computeThreads() {
    return ComputePool::shared().threadCount();
}

} // namespace korvan
