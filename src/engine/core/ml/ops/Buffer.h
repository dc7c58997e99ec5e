#pragma once

#include <cstddef>
#include <memory>

namespace korvan {

// Scratch storage whose contents are about to be overwritten: no zero-filling of megabytes that
// the next op writes anyway.
template <typename T>
std::unique_ptr<T[]> uninitialized(std::size_t count) {
    return std::make_unique_for_overwrite<T[]>(count);
}

} // namespace korvan
