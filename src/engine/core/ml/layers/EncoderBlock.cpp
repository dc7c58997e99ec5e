#include "engine/core/ml/layers/EncoderBlock.h"

#include "engine/core/ml/ops/Attention.h"
#include "engine/core/ml/ops/Buffer.h"

#include <vector>

namespace korvan {

void EncoderBlock::forward(float* x, std::size_t frames) const {
    const std::size_t state = out.outFeatures();
    auto h = uninitialized<float>(frames * state);
    attentionNorm.forward(x, frames, state, h.get(), state);
    auto projected = uninitialized<float>(frames * 3 * state);
    qkv.forward(h.get(), frames, state, projected.get(), 3 * state);
    AttentionOptions options;
    options.heads = heads;
    options.headDim = state / heads;
    // Attention rounds to bf16 only where the products round already: bf16 weights, or int8 ones
    // whose activations are rounded to int8 (never in exact arithmetic).
    const WeightType type = qkv.weight.type();
    options.bf16 = type == WeightType::bf16 || (type == WeightType::int8 && !exactArithmetic());
    const float* q = projected.get();
    attention(q, 3 * state, q + state, 3 * state, q + 2 * state, 3 * state, frames, frames, options,
              h.get(), state);
    out.forward(h.get(), frames, state, x, state, Accumulate::yes);
    mlpNorm.forward(x, frames, state, h.get(), state);
    mlp.addTo(h.get(), frames, state, x, state);
}

} // namespace korvan
