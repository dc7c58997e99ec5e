/*
 * Computes multi-head scaled dot-product attention over row-major queries, keys and values, split
 * into one task per head and per block of up to 64 query rows. attention either takes a bf16 path,
 * which packs every head's keys and values before calling the bf16 kernel, or transposes the keys
 * into [width][nk] floats and goes through run. The attentionTransposed overloads enter run with
 * keys already transposed, as floats or as 16-bit values. run fills one argument block per task
 * and picks the kernel from the element size.
 */
#include "engine/core/ml/ops/Attention.h"

#include "engine/core/ml/kernels/Kernels.h"
#include "engine/core/ml/ops/Buffer.h"
#include "engine/core/ml/ops/Parallel.h"

#include <cmath>
#include <stdexcept>
#include <vector>

namespace korvan {
namespace {

// Query rows per task: enough work per task, enough tasks for both threads.
constexpr std::size_t kQueryBlock = 64;

template <typename KV>
void run(const float* q, std::size_t ldq, const KV* kt, std::size_t ldkt, const KV* v,
         std::size_t ldv, std::size_t nq, std::size_t nk, const AttentionOptions& o, float* out,
         std::size_t ldo) {
    const KernelTable& k = kernels();
    const std::size_t d = o.headDim;
    // Per-head weights are written for a single query row only, so they are refused when there are
    // several rows.
    if (o.headWeights && nq != 1) {
        throw std::invalid_argument("attention weights are kept for a single query row only");
    }
    const std::size_t queryBlocks = (nq + kQueryBlock - 1) / kQueryBlock;
    parallelRanges(o.heads * queryBlocks, 1, [&](std::size_t task, std::size_t) {
        // For example, with 6 heads and nq = 130 there are 3 query blocks and 18 tasks. Task 7 is
        // head 2, rows 64 to 127, and each head's third block gets the last 2 rows.
        const std::size_t head = task / queryBlocks;
        const std::size_t q0 = (task % queryBlocks) * kQueryBlock;
        std::vector<float> scratch(attentionScratchFloats(d));
        AttentionArgs<KV> a;
        a.q = q + q0 * ldq + head * d;
        a.ldq = ldq;
        // In the transposed layout, each head's d channels are d consecutive rows of ldkt key
        // positions.
        a.kt = kt + head * d * ldkt;
        a.ldkt = ldkt;
        a.v = v + head * d;
        a.ldv = ldv;
        a.out = out + q0 * ldo + head * d;
        a.ldo = ldo;
        a.nq = nq - q0 < kQueryBlock ? nq - q0 : kQueryBlock;
        a.nk = nk;
        a.d = d;
        // Scores are scaled by 1 / sqrt(d), for example 0.125 when d is 64.
        a.scale = 1.0f / std::sqrt(static_cast<float>(d));
        a.keyBias = o.keyBias;
        a.causal = o.causal;
        // The shift is offset by q0, so each block's rows keep their causal positions within the
        // full query sequence.
        a.causalShift = o.causalShift + q0;
        a.weights = o.headWeights ? o.headWeights[head] : nullptr;
        // The element size tells float keys and values apart from 16-bit ones.
        if constexpr (sizeof(KV) == sizeof(float)) {
            k.attentionF32(a, scratch.data());
        } else {
            k.attentionF16(a, scratch.data());
        }
    });
}

// The bf16 path is used only for plain attention: the kernel must exist, and there must be no
// causal mask, no key bias and no kept weights. headDim must also be a multiple of 64 and at most
// 1024; anything else uses the float path.
bool bf16Applies(const AttentionOptions& o) {
    return o.bf16 && kernels().attentionBf16 && o.headDim % 64 == 0 && o.headDim <= 1024 &&
           !o.causal && !o.keyBias && !o.headWeights;
}

// Keys and values of every head as bf16 pairs (layout in Kernels.h), then the bf16 kernel.
void runBf16(const float* q, std::size_t ldq, const float* k, std::size_t ldk, const float* v,
             std::size_t ldv, std::size_t nq, std::size_t nk, const AttentionOptions& o, float* out,
             std::size_t ldo) {
    const std::size_t d = o.headDim;
    // nk is rounded up to the next multiple of kBf16KeyAlign, so each head's packed block is d *
    // stride elements.
    const std::size_t stride = (nk + kBf16KeyAlign - 1) / kBf16KeyAlign * kBf16KeyAlign;
    const std::size_t perHead = d * stride;
    auto keys = uninitialized<uint16_t>(o.heads * perHead);
    auto values = uninitialized<uint16_t>(o.heads * perHead);
    const KernelTable& table = kernels();
    parallelRanges(o.heads, 1, [&](std::size_t head, std::size_t) {
        table.packAttentionBf16(k + head * d, ldk, v + head * d, ldv, nk, d, stride,
                                keys.get() + head * perHead, values.get() + head * perHead);
    });
    const std::size_t queryBlocks = (nq + kQueryBlock - 1) / kQueryBlock;
    parallelRanges(o.heads * queryBlocks, 1, [&](std::size_t task, std::size_t) {
        const std::size_t head = task / queryBlocks;
        const std::size_t q0 = (task % queryBlocks) * kQueryBlock;
        auto scratch = uninitialized<float>(attentionBf16ScratchFloats(d));
        AttentionBf16Args a;
        a.q = q + q0 * ldq + head * d;
        a.ldq = ldq;
        a.keys = keys.get() + head * perHead;
        a.values = values.get() + head * perHead;
        a.keyStride = stride;
        a.out = out + q0 * ldo + head * d;
        a.ldo = ldo;
        a.nq = nq - q0 < kQueryBlock ? nq - q0 : kQueryBlock;
        a.nk = nk;
        a.d = d;
        a.scale = 1.0f / std::sqrt(static_cast<float>(d));
        table.attentionBf16(a, scratch.get());
    });
}

} // namespace

void attention(const float* q, std::size_t ldq, const float* k, std::size_t ldk, const float* v,
               std::size_t ldv, std::size_t nq, std::size_t nk, const AttentionOptions& options,
               float* out, std::size_t ldo) {
    if (bf16Applies(options)) {
        runBf16(q, ldq, k, ldk, v, ldv, nq, nk, options, out, ldo);
        return;
    }
    const std::size_t width = options.heads * options.headDim;
    auto kt = uninitialized<float>(width * nk);
    // Each range of channels c is written as kt[c * nk + j], so row c holds channel c of every
    // key. This is the layout run reads with ldkt = nk.
    parallelRanges(width, 64, [&](std::size_t begin, std::size_t end) {
        for (std::size_t j = 0; j < nk; ++j) {
            const float* row = k + j * ldk;
            for (std::size_t c = begin; c < end; ++c) {
                kt[c * nk + j] = row[c];
            }
        }
    });
    run<float>(q, ldq, kt.get(), nk, v, ldv, nq, nk, options, out, ldo);
}

void attentionTransposed(const float* q, std::size_t ldq, const float* kt, std::size_t ldkt,
                         const float* v, std::size_t ldv, std::size_t nq, std::size_t nk,
                         const AttentionOptions& options, float* out, std::size_t ldo) {
    run<float>(q, ldq, kt, ldkt, v, ldv, nq, nk, options, out, ldo);
}

void attentionTransposed(const float* q, std::size_t ldq, const uint16_t* kt, std::size_t ldkt,
                         const uint16_t* v, std::size_t ldv, std::size_t nq, std::size_t nk,
                         const AttentionOptions& options, float* out, std::size_t ldo) {
    run<uint16_t>(q, ldq, kt, ldkt, v, ldv, nq, nk, options, out, ldo);
}

} // namespace korvan
