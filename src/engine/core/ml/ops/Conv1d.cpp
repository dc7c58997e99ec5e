/*
 * Runs a kernel-3, padding-1 convolution as im2col followed by a single matrix product. fromF32
 * reorders the [out][in][3] weights once, so that each output row becomes three input-width
 * blocks. conv1d gathers, for each output step, the three neighbouring input frames into a
 * matching row, then hands all rows to matmul together with the bias.
 */
#include "engine/core/ml/ops/Conv1d.h"

#include "engine/core/ml/ops/Buffer.h"
#include "engine/core/ml/ops/MatMul.h"
#include "engine/core/ml/ops/Parallel.h"

#include <cstring>

namespace korvan {

Conv1dWeights Conv1dWeights::fromF32(const float* source, const float* bias,
                                     std::size_t outChannels, std::size_t inChannels,
                                     WeightType storage) {
    std::vector<float> reordered(outChannels * 3 * inChannels);
    for (std::size_t o = 0; o < outChannels; ++o) {
        for (std::size_t i = 0; i < inChannels; ++i) {
            for (std::size_t t = 0; t < 3; ++t) {
                // Tap t of input channel i lands at t·in + i; with in = 4, source index (0·4 +
                // 2)·3 + 1 = 7 moves to 1·4 + 2 = 6.
                reordered[o * 3 * inChannels + t * inChannels + i] =
                    source[(o * inChannels + i) * 3 + t];
            }
        }
    }
    Conv1dWeights w;
    w.matrix = WeightMatrix::fromF32(reordered.data(), outChannels, 3 * inChannels, storage);
    w.bias.assign(bias, bias + outChannels);
    w.inChannels = inChannels;
    return w;
}

void conv1d(const float* x, std::size_t length, const Conv1dWeights& w, std::size_t stride,
            float* y) {
    const std::size_t in = w.inChannels;
    const std::size_t outLength = conv1dOutputLength(length, stride);
    auto columns = uninitialized<float>(outLength * 3 * in);
    parallelRanges(outLength, 64, [&](std::size_t begin, std::size_t end) {
        for (std::size_t t = begin; t < end; ++t) {
            float* row = columns.get() + t * 3 * in;
            for (std::size_t tap = 0; tap < 3; ++tap) {
                // Padding 1 makes the taps read frames t·stride − 1 to t·stride + 1. With length 5
                // and stride 2, step 2 tap 2 reads frame 5 and is zero-filled, as is step 0 tap 0.
                const std::ptrdiff_t source = static_cast<std::ptrdiff_t>(t * stride + tap) - 1;
                if (source < 0 || source >= static_cast<std::ptrdiff_t>(length)) {
                    std::memset(row + tap * in, 0, in * sizeof(float));
                } else {
                    std::memcpy(row + tap * in, x + source * in, in * sizeof(float));
                }
            }
        }
    });
    // Columns are [outLength][3·in], matching the reordered weight rows, and y receives
    // [outLength][outChannels] with the bias added.
    matmul(columns.get(), outLength, 3 * in, w.matrix, w.bias.data(), y, w.outChannels());
}

} // namespace korvan
