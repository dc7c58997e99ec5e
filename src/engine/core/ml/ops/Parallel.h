#pragma once

#include <cstddef>
#include <functional>

namespace korvan {

// Runs body(begin, end) over [0, count) split into pieces of at most `grain`, on the shared
// compute pool. Called from inside the pool it runs inline.
void parallelRanges(std::size_t count, std::size_t grain,
                    const std::function<void(std::size_t, std::size_t)>& body);

// Number of threads of the shared compute pool.
std::size_t computeThreads();

} // namespace korvan
