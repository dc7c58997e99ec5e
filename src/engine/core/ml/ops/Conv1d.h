#pragma once

#include "engine/core/ml/ops/WeightMatrix.h"

#include <cstddef>
#include <vector>

namespace korvan {

// A kernel-3 convolution (padding 1) in the form the product wants: weights [out, in, 3]
// reordered to [out][3 · in] so that an im2col row [x(t-1), x(t), x(t+1)] meets them directly.
struct Conv1dWeights {
    WeightMatrix matrix;
    std::vector<float> bias; // [out]
    std::size_t inChannels = 0;

    // source: [out][in][3] floats.
    static Conv1dWeights fromF32(const float* source, const float* bias, std::size_t outChannels,
                                 std::size_t inChannels, WeightType storage);
    std::size_t outChannels() const { return matrix.rows(); }
};

// Output length of a kernel-3, padding-1 convolution.
constexpr std::size_t conv1dOutputLength(std::size_t inputLength, std::size_t stride) {
    return inputLength == 0 ? 0 : (inputLength - 1) / stride + 1;
}

// x: [length][in] (time-major) → y: [conv1dOutputLength(length, stride)][out].
void conv1d(const float* x, std::size_t length, const Conv1dWeights& w, std::size_t stride,
            float* y);

} // namespace korvan
