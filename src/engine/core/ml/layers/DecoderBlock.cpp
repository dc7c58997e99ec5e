#include "engine/core/ml/layers/DecoderBlock.h"

#include "engine/core/ml/kernels/Kernels.h"
#include "engine/core/ml/ops/Attention.h"
#include "engine/core/ml/ops/Buffer.h"
#include "engine/core/ml/ops/Parallel.h"
#include "engine/core/ml/ops/Transpose.h"

#include <cmath>
#include <cstring>

namespace korvan {

CrossAttentionCache DecoderBlock::prepareCrossAttention(const float* encoder,
                                                        std::size_t frames) const {
    const std::size_t s = state();
    auto kv = uninitialized<float>(frames * 2 * s);
    crossKv.forward(encoder, frames, s, kv.get(), 2 * s);
    CrossAttentionCache cache;
    cache.frames = frames;
    cache.keysTransposed = uninitialized<uint16_t>(s * frames);
    cache.values = uninitialized<uint16_t>(frames * s);
    transpose(kv.get(), frames, s, 2 * s, cache.keysTransposed.get(), frames);
    const KernelTable& k = kernels();
    parallelRanges(frames, 128, [&](std::size_t begin, std::size_t end) {
        for (std::size_t t = begin; t < end; ++t) {
            k.f32ToF16(kv.get() + t * 2 * s + s, cache.values.get() + t * s, s);
        }
    });
    return cache;
}

namespace {

// Gathers the attended positions of `rows` half cache rows into float rows of `count`
// (+1 for the current token, written by the caller).
void gatherRows(const uint16_t* cache, std::size_t rows, const SelfAttentionPositions& p,
                float* out, std::size_t ldo) {
    const KernelTable& k = kernels();
    for (std::size_t c = 0; c < rows; ++c) {
        const uint16_t* row = cache + c * p.cacheStride;
        float* o = out + c * ldo;
        for (std::size_t r = 0; r < p.runStarts.size(); ++r) {
            k.f16ToF32(row + p.runStarts[r], o, p.runLengths[r]);
            o += p.runLengths[r];
        }
    }
}

void selfAttention(const float* q, const float* newKey, const float* newValue,
                   const uint16_t* keyCache, const uint16_t* valueCache,
                   const SelfAttentionPositions& p, std::size_t heads, std::size_t s, float* out) {
    const KernelTable& k = kernels();
    const std::size_t stored = p.storedCount();
    const std::size_t n = stored + (p.includesCurrent ? 1 : 0);
    if (n == 0) {
        std::memset(out, 0, s * sizeof(float));
        return;
    }
    // Keys and values of the attended positions, one row per feature: [s][n].
    auto keys = uninitialized<float>(s * n);
    auto values = uninitialized<float>(s * n);
    gatherRows(keyCache, s, p, keys.get(), n);
    gatherRows(valueCache, s, p, values.get(), n);
    if (p.includesCurrent) {
        for (std::size_t c = 0; c < s; ++c) {
            keys[c * n + stored] = newKey[c];
            values[c * n + stored] = newValue[c];
        }
    }
    const std::size_t d = s / heads;
    const float scale = 1.0f / std::sqrt(static_cast<float>(d));
    std::vector<float> scores(n);
    for (std::size_t h = 0; h < heads; ++h) {
        std::copy(p.bias.begin(), p.bias.end(), scores.begin());
        if (p.includesCurrent) {
            scores[stored] = p.currentBias;
        }
        for (std::size_t c = h * d; c < (h + 1) * d; ++c) {
            k.axpy(q[c] * scale, keys.get() + c * n, scores.data(), n);
        }
        k.softmaxRow(scores.data(), n);
        k.gemvF32(scores.data(), values.get() + h * d * n, n, d, out + h * d);
    }
}

} // namespace

void DecoderBlock::step(float* x, const uint16_t* keyCache, const uint16_t* valueCache,
                        const SelfAttentionPositions& positions, const CrossAttentionCache& cross,
                        const std::vector<std::size_t>& alignmentHeads, float* alignmentSum,
                        float* newKey, float* newValue) const {
    const std::size_t s = state();
    auto h = uninitialized<float>(s);
    auto projected = uninitialized<float>(3 * s);
    auto attended = uninitialized<float>(s);

    selfNorm.forward(x, 1, s, h.get(), s);
    selfQkv.forward(h.get(), 1, s, projected.get(), 3 * s);
    std::memcpy(newKey, projected.get() + s, s * sizeof(float));
    std::memcpy(newValue, projected.get() + 2 * s, s * sizeof(float));
    selfAttention(projected.get(), newKey, newValue, keyCache, valueCache, positions, heads, s,
                  attended.get());
    selfOut.forward(attended.get(), 1, s, x, s, Accumulate::yes);

    crossNorm.forward(x, 1, s, h.get(), s);
    crossQ.forward(h.get(), 1, s, projected.get(), s);
    AttentionOptions options;
    options.heads = heads;
    options.headDim = s / heads;
    // The alignment heads' weights come out of the same pass over the keys.
    auto weights = uninitialized<float>(alignmentHeads.size() * cross.frames);
    std::vector<float*> headWeights(heads, nullptr);
    std::size_t used = 0;
    for (std::size_t head : alignmentHeads) {
        if (!headWeights.at(head)) {
            headWeights[head] = weights.get() + used++ * cross.frames;
        }
    }
    options.headWeights = alignmentHeads.empty() ? nullptr : headWeights.data();
    attentionTransposed(projected.get(), s, cross.keysTransposed.get(), cross.frames,
                        cross.values.get(), s, 1, cross.frames, options, attended.get(), s);
    for (std::size_t head : alignmentHeads) {
        kernels().addInPlace(alignmentSum, headWeights[head], cross.frames);
    }
    crossOut.forward(attended.get(), 1, s, x, s, Accumulate::yes);

    mlpNorm.forward(x, 1, s, h.get(), s);
    mlp.addTo(h.get(), 1, s, x, s);
}

} // namespace korvan
