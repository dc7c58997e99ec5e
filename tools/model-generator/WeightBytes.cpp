/*
 * Converts float weight values into the raw bytes of a chosen safetensors dtype, in host byte
 * order, through bytesOf's plain memory copy.
 */
#include "WeightBytes.h"

#include "engine/core/ml/Float16.h"

#include <bit>
#include <cstdint>
#include <stdexcept>

namespace modelgen {

using korvan::SafeTensorDType;

std::vector<std::byte> encode(const std::vector<float>& values, SafeTensorDType dtype) {
    switch (dtype) {
    case SafeTensorDType::F32:
        return bytesOf(values);
    case SafeTensorDType::F16: {
        std::vector<korvan::Float16> halves(values.size());
        korvan::convertFloatToHalf(values.data(), halves.data(), values.size());
        return bytesOf(halves);
    }
    case SafeTensorDType::BF16: {
        std::vector<uint16_t> halves(values.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            const auto bits = std::bit_cast<uint32_t>(values[i]);
            // Adds 0x7fff plus the lowest kept bit, then keeps the top 16 bits, which rounds ties
            // to even. For example, 0x3F808000 gives 0x3F80, while 0x3F818000 rounds up to 0x3F82.
            halves[i] = static_cast<uint16_t>((bits + 0x7fffu + ((bits >> 16) & 1u)) >> 16);
        }
        return bytesOf(halves);
    }
    default:
        throw std::invalid_argument("Weights are written as F32, F16 or BF16");
    }
}

} // namespace modelgen
