/*
 * Builds each window's half-precision cross-attention cache from the encoder output, then runs one
 * decoder layer for one token of several windows at once. prepareCrossAttention must run first for
 * every window, because step reads those caches through each DecoderStepWindow. step shares three
 * scratch buffers (h, projected, attended) across its three pre-norm sub-blocks: self-attention
 * over gathered cache positions plus the token itself, cross-attention over the encoder frames,
 * and the MLP. Each sub-block adds its result into x, so their order is fixed. Attention itself
 * runs per window and per head in parallel tasks, and each task writes only its own part of the
 * outputs.
 */
#include "engine/core/ml/layers/DecoderBlock.h"

#include "engine/core/ml/kernels/Kernels.h"
#include "engine/core/ml/ops/Attention.h"
#include "engine/core/ml/ops/Buffer.h"
#include "engine/core/ml/ops/Parallel.h"
#include "engine/core/ml/ops/Transpose.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace korvan {

// crossKv writes rows of width 2s: the keys fill the first s columns and the values the last s.
// For example, with s = 512 and 8 heads (d = 64), the value of frame t and head h is read from
// column 512 + 64h of row t. It is stored at (h·frames + t)·64 in cache.values.
CrossAttentionCache DecoderBlock::prepareCrossAttention(const float* encoder,
                                                        std::size_t frames) const {
    const std::size_t s = state();
    auto kv = uninitialized<float>(frames * 2 * s);
    crossKv.forward(encoder, frames, s, kv.get(), 2 * s);
    CrossAttentionCache cache;
    cache.frames = frames;
    cache.keysTransposed = uninitialized<uint16_t>(s * frames);
    cache.values = uninitialized<uint16_t>(frames * s);
    // The leading dimension 2s makes the transpose read only the key half of each row, so
    // keysTransposed becomes [s][frames].
    transpose(kv.get(), frames, s, 2 * s, cache.keysTransposed.get(), frames);
    const KernelTable& k = kernels();
    const std::size_t d = s / heads;
    // Frames are split into ranges that run in parallel. Each frame writes only its own value
    // rows, so the ranges never overlap.
    parallelRanges(frames, 128, [&](std::size_t begin, std::size_t end) {
        for (std::size_t t = begin; t < end; ++t) {
            for (std::size_t head = 0; head < heads; ++head) {
                k.f32ToF16(kv.get() + t * 2 * s + s + head * d,
                           cache.values.get() + (head * frames + t) * d, d);
            }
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
    // Each cache row is one feature. Its attended runs are copied back to back, so runStarts {0,
    // 10} with runLengths {3, 2} fill o[0..4] from positions 0–2 and 10–11. The row's last slot
    // (ldo = stored + 1) is left for the current token.
    for (std::size_t c = 0; c < rows; ++c) {
        const uint16_t* row = cache + c * p.cacheStride;
        float* o = out + c * ldo;
        for (std::size_t r = 0; r < p.runStarts.size(); ++r) {
            k.f16ToF32(row + p.runStarts[r], o, p.runLengths[r]);
            o += p.runLengths[r];
        }
    }
}

// For each head, the scores start from the mask bias. The code then adds q[c]·scale times key row
// c for each of the head's d features, applies softmax across the n positions, and combines the
// resulting weights with the head's d value rows to fill out.
void selfAttention(const float* q, const float* newKey, const float* newValue,
                   const uint16_t* keyCache, const uint16_t* valueCache,
                   const SelfAttentionPositions& p, std::size_t heads, std::size_t s, float* out) {
    const KernelTable& k = kernels();
    const std::size_t stored = p.storedCount();
    const std::size_t n = stored + (p.includesCurrent ? 1 : 0);
    // With no stored positions and no current token there is nothing to attend, so the output is
    // zeros rather than a softmax over an empty row.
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
            // The current token takes column `stored`, the last one, matching scores[stored]
            // below.
            keys[c * n + stored] = newKey[c];
            values[c * n + stored] = newValue[c];
        }
    }
    const std::size_t d = s / heads;
    const float scale = 1.0f / std::sqrt(static_cast<float>(d));
    std::vector<float> scores(n);
    for (std::size_t h = 0; h < heads; ++h) {
        // bias holds exactly `stored` values, so this fills scores[0, stored). The current token's
        // entry is set separately.
        std::copy(p.bias.begin(), p.bias.end(), scores.begin());
        if (p.includesCurrent) {
            scores[stored] = p.currentBias;
        }
        // Because keys are stored feature-major ([s][n]), each feature's contribution to all n
        // scores is one contiguous axpy.
        for (std::size_t c = h * d; c < (h + 1) * d; ++c) {
            k.axpy(q[c] * scale, keys.get() + c * n, scores.data(), n);
        }
        k.softmaxRow(scores.data(), n);
        k.gemvF32(scores.data(), values.get() + h * d * n, n, d, out + h * d);
    }
}

// Cross-attention of every window, one task per window and head; the alignment heads' weights
// come out of the same pass over the keys.
void crossAttention(const float* q, const std::vector<DecoderStepWindow>& windows,
                    const std::vector<std::size_t>& alignmentHeads, std::size_t heads,
                    std::size_t s, float* out) {
    const std::size_t d = s / heads;
    std::size_t maxFrames = 0;
    for (const DecoderStepWindow& w : windows) {
        maxFrames = std::max(maxFrames, w.cross->frames);
    }
    // Slot of each head's weights (its first place in alignmentHeads), or none.
    std::vector<std::size_t> slot(heads, alignmentHeads.size());
    for (std::size_t i = 0; i < alignmentHeads.size(); ++i) {
        // .at throws std::out_of_range if a listed head index is not below heads.
        std::size_t& at = slot.at(alignmentHeads[i]);
        at = std::min(at, i);
    }
    const std::size_t slots = alignmentHeads.size();
    // The max keeps the slot count at no fewer than one row. Each row is maxFrames wide, so
    // windows with fewer frames leave a tail unused.
    auto weights =
        uninitialized<float>(std::max<std::size_t>(1, windows.size() * slots) * maxFrames);
    // One task per (window, head) pair, where task = b·heads + head. Each task writes only its own
    // d outputs and its own weight row.
    parallelRanges(windows.size() * heads, 1, [&](std::size_t task, std::size_t) {
        const std::size_t b = task / heads;
        const std::size_t head = task % heads;
        const CrossAttentionCache& cross = *windows[b].cross;
        float* headWeights =
            slot[head] < slots ? weights.get() + (b * slots + slot[head]) * maxFrames : nullptr;
        AttentionOptions options;
        options.heads = 1;
        options.headDim = d;
        // The null check keeps heads without a slot from recording weights.
        options.headWeights = headWeights ? &headWeights : nullptr;
        // Query, keys, values and output are offset to this head: keys start at row head·d of the
        // transposed [s][frames] block, and values start at the head's contiguous [frames][d] run.
        attentionTransposed(q + b * s + head * d, s,
                            cross.keysTransposed.get() + head * d * cross.frames, cross.frames,
                            cross.values.get() + head * cross.frames * d, d, 1, cross.frames,
                            options, out + b * s + head * d, s);
    });
    // The sums are added serially after the parallel pass. A head listed twice in alignmentHeads
    // shares one slot, so its weights are added twice.
    for (std::size_t b = 0; b < windows.size(); ++b) {
        for (std::size_t head : alignmentHeads) {
            kernels().addInPlace(windows[b].alignmentSum,
                                 weights.get() + (b * slots + slot[head]) * maxFrames,
                                 windows[b].cross->frames);
        }
    }
}

} // namespace

// h, projected and attended are scratch buffers reused by all three sub-blocks. Each sub-block
// adds its result back into x.
void DecoderBlock::step(float* x, const std::vector<DecoderStepWindow>& windows,
                        const std::vector<std::size_t>& alignmentHeads) const {
    const std::size_t s = state();
    const std::size_t n = windows.size();
    auto h = uninitialized<float>(n * s);
    auto projected = uninitialized<float>(n * 3 * s);
    auto attended = uninitialized<float>(n * s);

    selfNorm.forward(x, n, s, h.get(), s);
    // projected holds rows of width 3s in the order q, k, v, as selfQkv stacks them.
    selfQkv.forward(h.get(), n, s, projected.get(), 3 * s);
    parallelRanges(n, 1, [&](std::size_t b, std::size_t) {
        const DecoderStepWindow& w = windows[b];
        const float* p = projected.get() + b * 3 * s;
        // The token's key and value are copied out before attention, which reads them back as the
        // current position. This leaves them in the window's buffers.
        std::memcpy(w.newKey, p + s, s * sizeof(float));
        std::memcpy(w.newValue, p + 2 * s, s * sizeof(float));
        selfAttention(p, w.newKey, w.newValue, w.keyCache, w.valueCache, *w.positions, heads, s,
                      attended.get() + b * s);
    });
    // Accumulate::yes adds the output projection into x, forming the residual.
    selfOut.forward(attended.get(), n, s, x, s, Accumulate::yes);

    crossNorm.forward(x, n, s, h.get(), s);
    // The leading dimension s packs the cross queries as [n][s] at the start of projected, which
    // is the layout crossAttention indexes as q + b·s.
    crossQ.forward(h.get(), n, s, projected.get(), s);
    crossAttention(projected.get(), windows, alignmentHeads, heads, s, attended.get());
    crossOut.forward(attended.get(), n, s, x, s, Accumulate::yes);

    mlpNorm.forward(x, n, s, h.get(), s);
    mlp.addTo(h.get(), n, s, x, s);
}

} // namespace korvan
