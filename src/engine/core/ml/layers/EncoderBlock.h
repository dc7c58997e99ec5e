#pragma once

#include "engine/core/ml/layers/Linear.h"
#include "engine/core/ml/layers/Mlp.h"

#include <cstddef>

namespace korvan {

// Pre-norm transformer block over all frames at once:
//   x += out(attention(qkv(norm1(x))));  x += mlp(norm2(x)).
struct EncoderBlock {
    std::size_t heads = 1;
    LayerNormWeights attentionNorm;
    Linear qkv; // q, k, v projections stacked: rows [0, s), [s, 2s), [2s, 3s)
    Linear out;
    LayerNormWeights mlpNorm;
    Mlp mlp;

    // x: [frames][state], updated in place.
    void forward(float* x, std::size_t frames) const;
};

} // namespace korvan
