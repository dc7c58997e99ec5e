#pragma once

#include "engine/core/ml/ops/WeightMatrix.h"

#include <cstddef>

namespace korvan {

enum class Accumulate { no, yes };

// y[i][n] = Σ_k x[i][k] · w[n][k] + bias[n] for i < m, n < w.rows(); with Accumulate::yes the
// product is added to what y holds (residual connections). bias may be null.
// A few rows of x read every weight once per row with the GEMV kernels (weights converted on the
// fly); more rows go to a blocked matrix product (oneDNN, bf16 with f32 accumulation for bf16
// weights). Runs on the shared compute pool.
void matmul(const float* x, std::size_t m, std::size_t ldx, const WeightMatrix& w,
            const float* bias, float* y, std::size_t ldy, Accumulate accumulate = Accumulate::no);

// Up to this many rows use the GEMV path.
constexpr std::size_t kGemvRowLimit = 4;

} // namespace korvan
