#pragma once

#include "engine/core/ml/layers/Linear.h"
#include "engine/core/ml/layers/Mlp.h"
#include "engine/core/ml/ops/Buffer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvan {

// One layer's cross-attention keys and values for one window, in IEEE half: keys transposed
// ([state][frames], one row per feature) and values row by row ([frames][state]). They depend
// only on the encoder output, so they are made once per window and read by every step. Held in
// scratch blocks: the next window's caches take over the memory of the last one's instead of
// faulting in megabytes of fresh pages.
struct CrossAttentionCache {
    std::size_t frames = 0;
    Scratch<uint16_t> keysTransposed;
    Scratch<uint16_t> values;
};

// Which cache positions one decoder step attends to, shared by all layers of the step.
struct SelfAttentionPositions {
    std::size_t cacheStride = 0;     // S: positions per cache row
    std::vector<uint32_t> runStarts; // attended stored positions, as runs
    std::vector<uint32_t> runLengths;
    std::vector<float> bias;     // mask value per attended stored position, in order
    bool includesCurrent = true; // the current token's own key/value take part
    float currentBias = 0.0f;    // mask value at the current token's position
    std::size_t storedCount() const { return bias.size(); }
};

// Pre-norm decoder block for one token:
//   x += out(self-attention over the cache and the token itself);
//   x += crossOut(attention over the window's encoder frames);  x += mlp(norm(x)).
struct DecoderBlock {
    std::size_t heads = 1;
    LayerNormWeights selfNorm;
    Linear selfQkv; // q, k, v stacked
    Linear selfOut;
    LayerNormWeights crossNorm;
    Linear crossQ;
    Linear crossKv; // k, v stacked (k without bias)
    Linear crossOut;
    LayerNormWeights mlpNorm;
    Mlp mlp;

    std::size_t state() const { return selfOut.outFeatures(); }

    // encoder: [frames][state] floats.
    CrossAttentionCache prepareCrossAttention(const float* encoder, std::size_t frames) const;

    // x: [state], updated. keyCache/valueCache: this layer's half caches [state][S].
    // newKey/newValue receive the token's key and value ([state] each). The cross-attention
    // weights of the heads listed in alignmentHeads are added to alignmentSum ([frames]).
    void step(float* x, const uint16_t* keyCache, const uint16_t* valueCache,
              const SelfAttentionPositions& positions, const CrossAttentionCache& cross,
              const std::vector<std::size_t>& alignmentHeads, float* alignmentSum, float* newKey,
              float* newValue) const;
};

} // namespace korvan
