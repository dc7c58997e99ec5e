#pragma once

#include <cstddef>

namespace korvan {

// Layer norm over each of `rows` rows of `width` (strides ldx, ldy; may be the same buffer).
void layerNorm(const float* x, std::size_t rows, std::size_t width, std::size_t ldx,
               const float* gamma, const float* beta, float* y, std::size_t ldy, float eps = 1e-5f);

// Exact (erf) GELU in place over n values.
void gelu(float* x, std::size_t n);

// Softmax in place over each of `rows` rows of `width`.
void softmax(float* x, std::size_t rows, std::size_t width, std::size_t ldx);

// y += x over n values.
void addInPlace(float* y, const float* x, std::size_t n);

} // namespace korvan
