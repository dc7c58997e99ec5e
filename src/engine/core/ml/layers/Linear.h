/*
 * Holds a weight matrix and optional bias for y = x·Wᵀ + b. It also holds the gamma and beta
 * vectors of a row-wise layer norm. Both only adapt their stored vectors to the matmul and
 * layerNorm calls.
 */
#pragma once

#include "engine/core/ml/ops/Elementwise.h"
#include "engine/core/ml/ops/MatMul.h"
#include "engine/core/ml/ops/WeightMatrix.h"

#include <cstddef>
#include <vector>

namespace korvan {

// y = x · Wᵀ + b. An empty bias means none.
struct Linear {
    WeightMatrix weight;
    std::vector<float> bias;

    std::size_t inFeatures() const { return weight.cols(); }
    std::size_t outFeatures() const { return weight.rows(); }

    void forward(const float* x, std::size_t rows, std::size_t ldx, float* y, std::size_t ldy,
                 Accumulate accumulate = Accumulate::no) const {
        // An empty bias is passed as null. Accumulate::yes adds the product to y instead of
        // overwriting it, which the blocks use for residual adds.
        matmul(x, rows, ldx, weight, bias.empty() ? nullptr : bias.data(), y, ldy, accumulate);
    }
};

struct LayerNormWeights {
    std::vector<float> gamma;
    std::vector<float> beta;

    void forward(const float* x, std::size_t rows, std::size_t ldx, float* y,
                 std::size_t ldy) const {
        // The feature width comes from gamma.size(), and beta is read with that same width.
        layerNorm(x, rows, gamma.size(), ldx, gamma.data(), beta.data(), y, ldy);
    }
};

} // namespace korvan
