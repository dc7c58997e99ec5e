#pragma once

#include "engine/core/ml/ops/WeightMatrix.h"

#include <cstddef>

namespace korvan {

enum class Accumulate { no, yes };

// y[i][n] = Σ_k x[i][k] · w[n][k] + bias[n] for i < m, n < w.rows(); with Accumulate::yes the
// product is added to what y holds (residual connections). bias may be null.
// A few rows of x (a decoder step, or the steps of several windows batched) read every weight
// once with the row kernels (weights converted on the fly, float accumulation), and each row's
// result is bit for bit what that row alone would give; more rows go to a blocked matrix product
// (oneDNN: bf16 with f32 accumulation for bf16 weights; for int8 weights, rows of x quantised to
// int8 with a scale each and integer products, unless arithmetic is exact). Runs on the shared
// compute pool.
void matmul(const float* x, std::size_t m, std::size_t ldx, const WeightMatrix& w,
            const float* bias, float* y, std::size_t ldy, Accumulate accumulate = Accumulate::no);

// Up to this many rows use the row kernels: kGemvRowLimit for bf16 weights (which larger
// products multiply in bf16), kStepRowLimit for the others (batched decoder steps).
constexpr std::size_t kGemvRowLimit = 4;
constexpr std::size_t kStepRowLimit = 32;

} // namespace korvan
