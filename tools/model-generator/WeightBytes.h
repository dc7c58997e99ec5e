#pragma once

#include "engine/core/ml/SafeTensors.h"

#include <cstddef>
#include <cstring>
#include <vector>

namespace modelgen {

template <class T>
std::vector<std::byte> bytesOf(const std::vector<T>& values) {
    std::vector<std::byte> bytes(values.size() * sizeof(T));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// The values stored as F32, F16 or BF16 (both rounded to nearest even).
std::vector<std::byte> encode(const std::vector<float>& values, korvan::SafeTensorDType dtype);

} // namespace modelgen
