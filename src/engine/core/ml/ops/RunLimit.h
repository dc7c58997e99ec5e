#pragma once

#include <algorithm>
#include <cstddef>
#include <semaphore>

namespace korvan {

// Lets at most `limit` callers in at once; the others wait at the door. Concurrent chunk workers
// each hold tens of megabytes of activations while they run an encoder or prepare a window's
// cross-attention; one run already keeps every core of the compute pool busy, so more at once
// than the pool has threads only interleave on the same cores while their memory adds up.
class RunLimit {
public:
    explicit RunLimit(std::size_t limit)
        : slots_(static_cast<std::ptrdiff_t>(std::max<std::size_t>(limit, 1))) {}

    // Held for one run: waits for a free slot, frees it when destroyed.
    class Slot {
    public:
        explicit Slot(RunLimit& limit) : limit_(limit) { limit_.slots_.acquire(); }
        ~Slot() { limit_.slots_.release(); }
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;

    private:
        RunLimit& limit_;
    };

private:
    std::counting_semaphore<> slots_;
};

} // namespace korvan
