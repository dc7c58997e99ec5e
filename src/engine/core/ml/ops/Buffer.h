#pragma once

#include <cstddef>
#include <memory>

namespace korvan {

// Scratch memory for one op call. Freed blocks are kept (up to a bound) and handed out again, so
// that the megabytes an encoder layer needs are not faulted in afresh by every call.
class ScratchArena {
public:
    static void* take(std::size_t bytes);
    static void give(void* block, std::size_t bytes);
};

template <typename T>
struct ScratchDeleter {
    std::size_t bytes = 0;
    void operator()(T* p) const { ScratchArena::give(p, bytes); }
};

template <typename T>
using Scratch = std::unique_ptr<T[], ScratchDeleter<T>>;

// Uninitialised scratch: the next op overwrites it, so it is not zero-filled.
template <typename T>
Scratch<T> uninitialized(std::size_t count) {
    const std::size_t bytes = count * sizeof(T);
    return Scratch<T>(static_cast<T*>(ScratchArena::take(bytes)), ScratchDeleter<T>{bytes});
}

} // namespace korvan
