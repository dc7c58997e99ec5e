#pragma once

#include <chrono>

namespace parlet {

// Seconds on the monotonic system clock: the time base of `pipelineStart` and `firstTokenTime`.
inline double absoluteTimeSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace parlet
