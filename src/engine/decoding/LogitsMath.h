#pragma once

// Vectorised reductions over one step's float32 logits. The decoder converts the model's float16
// logits once per step and every filter and the sampler then work on these float spans.

#include <cstddef>
#include <span>

namespace parlet {

// Largest value; negative infinity for an empty span.
float maxValue(std::span<const float> values);

// Index of the largest value, the lowest index on ties; 0 for an empty span.
std::size_t argmaxIndex(std::span<const float> values);

// Σ exp((x − shift) × scale). Terms whose exponent is below the float range count as 0, so a
// shift at the maximum never overflows.
float sumExpShifted(std::span<const float> values, float shift, float scale);

// log Σ exp(x), computed with the maximum subtracted first; negative infinity when every value is.
float logSumExp(std::span<const float> values);

} // namespace parlet
