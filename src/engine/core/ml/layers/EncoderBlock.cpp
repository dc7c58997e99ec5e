#include "engine/core/ml/layers/EncoderBlock.h"

#include "engine/core/ml/ops/Attention.h"

#include <vector>

namespace korvan {

void EncoderBlock::forward(float* x, std::size_t frames) const {
    const std::size_t state = out.outFeatures();
    std::vector<float> h(frames * state);
    attentionNorm.forward(x, frames, state, h.data(), state);
    std::vector<float> projected(frames * 3 * state);
    qkv.forward(h.data(), frames, state, projected.data(), 3 * state);
    AttentionOptions options;
    options.heads = heads;
    options.headDim = state / heads;
    const float* q = projected.data();
    attention(q, 3 * state, q + state, 3 * state, q + 2 * state, 3 * state, frames, frames, options,
              h.data(), state);
    out.forward(h.data(), frames, state, x, state, Accumulate::yes);
    mlpNorm.forward(x, frames, state, h.data(), state);
    mlp.addTo(h.data(), frames, state, x, state);
}

} // namespace korvan
