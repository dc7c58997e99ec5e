#pragma once

#include "engine/core/ml/layers/Linear.h"
#include "engine/core/ml/layers/Mlp.h"
#include "engine/core/ml/ops/Buffer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvan {

// One layer's cross-attention keys and values for one window, in IEEE half: keys transposed
// ([state][frames], one row per feature) and values head by head ([heads][frames][head width],
// so that a head's values are one contiguous run rather than short pieces of every row). They
// depend only on the encoder output, so they are made once per window and read by every step. Held
// in scratch blocks: the next window's caches take over the memory of the last one's instead of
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

// One window's part of a decoder step in one layer.
struct DecoderStepWindow {
    const uint16_t* keyCache = nullptr; // this layer's half caches [state][S]
    const uint16_t* valueCache = nullptr;
    const SelfAttentionPositions* positions = nullptr;
    const CrossAttentionCache* cross = nullptr;
    float* alignmentSum = nullptr; // [frames], receives the alignment heads' weights
    float* newKey = nullptr;       // [state], the token's key
    float* newValue = nullptr;     // [state], the token's value
};

// Pre-norm decoder block for one token of each of several windows:
//   x += out(self-attention over the window's cache and the token itself);
//   x += crossOut(attention over the window's encoder frames);  x += mlp(norm(x)).
// The projections of all windows are one product (one pass over the weights); attention is per
// window. A window's results are bit for bit the same whatever windows it is batched with.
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

    // x: [windows.size()][state], updated. The cross-attention weights of the heads listed in
    // alignmentHeads are added to each window's alignmentSum.
    void step(float* x, const std::vector<DecoderStepWindow>& windows,
              const std::vector<std::size_t>& alignmentHeads) const;
};

} // namespace korvan
