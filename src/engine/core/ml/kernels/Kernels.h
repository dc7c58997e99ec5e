#pragma once

#include "engine/core/ml/kernels/CpuFeatures.h"

#include <cstddef>
#include <cstdint>

namespace korvan {

// Arguments of the attention kernel for one head. Keys come transposed (kt: row c holds feature c
// of every key, so scores for a run of keys are one vector product); values row by row.
// keyBias (optional) is added to every score of its key; with causal set, query row i sees keys
// j <= i + causalShift only. A query row that sees no key gets zeros.
template <typename KV>
struct AttentionArgs {
    const float* q = nullptr; // [nq][ldq]
    std::size_t ldq = 0;
    const KV* kt = nullptr; // [d][ldkt]
    std::size_t ldkt = 0;
    const KV* v = nullptr; // [nk][ldv]
    std::size_t ldv = 0;
    float* out = nullptr; // [nq][ldo]
    std::size_t ldo = 0;
    std::size_t nq = 0;
    std::size_t nk = 0;
    std::size_t d = 0;
    float scale = 1.0f;
    const float* keyBias = nullptr; // [nk], added to every score of that key
    bool causal = false;
    std::size_t causalShift = 0;
    float* weights = nullptr; // [nk], the softmax weights of a single query row (nq == 1 only)
};

// Scratch floats the attention kernel needs for one call.
std::size_t attentionScratchFloats(std::size_t d);

// Attention of one head without masks, with keys and values packed as bf16 pairs for the
// AVX512_BF16 dot-product instruction: keys [d/2][keyStride][2] (feature pairs of every key),
// values [keyStride/2][d][2] (key pairs of every feature). keyStride is nk rounded up to
// kBf16KeyAlign; padded keys and values are zero. d must be a multiple of 64.
constexpr std::size_t kBf16KeyAlign = 32;
struct AttentionBf16Args {
    const float* q = nullptr; // [nq][ldq]
    std::size_t ldq = 0;
    const uint16_t* keys = nullptr;
    const uint16_t* values = nullptr;
    std::size_t keyStride = 0;
    float* out = nullptr; // [nq][ldo]
    std::size_t ldo = 0;
    std::size_t nq = 0;
    std::size_t nk = 0;
    std::size_t d = 0;
    float scale = 1.0f;
};
std::size_t attentionBf16ScratchFloats(std::size_t d);

// Raw 16-bit floats are passed as uint16_t bit patterns (IEEE half or bfloat16).
struct KernelTable {
    IsaLevel level;

    // y[r] = dot(x, row r of w) * (scale ? scale[r] : 1) for r in [0, rows); rows are k long.
    void (*gemvF32)(const float* x, const float* w, std::size_t k, std::size_t rows, float* y);
    void (*gemvF16)(const float* x, const uint16_t* w, std::size_t k, std::size_t rows, float* y);
    void (*gemvBf16)(const float* x, const uint16_t* w, std::size_t k, std::size_t rows, float* y);
    void (*gemvInt8)(const float* x, const int8_t* w, const float* scale, std::size_t k,
                     std::size_t rows, float* y);
    // The same for m rows of x ([m][ldx]) into y ([m][ldy]). Row i's results are bit for bit
    // those of a gemv of row i alone: the kernels of a decoder step batched across windows.
    void (*gemmF32)(const float* x, std::size_t ldx, std::size_t m, const float* w, std::size_t k,
                    std::size_t rows, float* y, std::size_t ldy);
    void (*gemmF16)(const float* x, std::size_t ldx, std::size_t m, const uint16_t* w,
                    std::size_t k, std::size_t rows, float* y, std::size_t ldy);
    void (*gemmInt8)(const float* x, std::size_t ldx, std::size_t m, const int8_t* w,
                     const float* scale, std::size_t k, std::size_t rows, float* y,
                     std::size_t ldy);

    void (*f32ToF16)(const float* src, uint16_t* dst, std::size_t n);
    void (*f16ToF32)(const uint16_t* src, float* dst, std::size_t n);
    void (*f32ToBf16)(const float* src, uint16_t* dst, std::size_t n); // round to nearest even
    void (*bf16ToF32)(const uint16_t* src, float* dst, std::size_t n);
    void (*int8ToF32)(const int8_t* src, float scale, float* dst, std::size_t n);
    // dst = round(src / scale) with scale = max |src| / 127 (1 for an all-zero row); returns it.
    float (*quantizeInt8)(const float* src, int8_t* dst, std::size_t n);

    // y = (x - mean) / sqrt(var + eps) * gamma + beta over one row of n.
    void (*layerNormRow)(const float* x, const float* gamma, const float* beta, float* y,
                         std::size_t n, float eps);
    // In place: exact GELU, x * (1 + erf(x / sqrt 2)) / 2.
    void (*gelu)(float* x, std::size_t n);
    // In place: softmax over one row.
    void (*softmaxRow)(float* x, std::size_t n);
    // y += x.
    void (*addInPlace)(float* y, const float* x, std::size_t n);
    // y += a * x.
    void (*axpy)(float a, const float* x, float* y, std::size_t n);

    // Fused attention (online softmax, key blocks) for query rows [0, nq) of one head.
    void (*attentionF32)(const AttentionArgs<float>& args, float* scratch);
    void (*attentionF16)(const AttentionArgs<uint16_t>& args, float* scratch);
    // Only where the processor has AVX512_BF16; null otherwise.
    void (*attentionBf16)(const AttentionBf16Args& args, float* scratch);
    // One head's keys and values ([nk][ldk], [nk][ldv] floats of d features, d a multiple of 64
    // up to 1024) packed for attentionBf16 with keyStride `stride`. Null where attentionBf16 is.
    void (*packAttentionBf16)(const float* k, std::size_t ldk, const float* v, std::size_t ldv,
                              std::size_t nk, std::size_t d, std::size_t stride, uint16_t* keys,
                              uint16_t* values);
};

// Benchmark probe: `rounds` × 12 × 32 × 2 floating-point operations of the AVX512_BF16
// dot-product instruction from registers, the peak the bf16 products can reach on one thread.
// Only where the processor has AVX512_BF16. Returns a sum so the work is not optimised away.
constexpr std::size_t kDotProductPeakFlopsPerRound = 12 * 32 * 2;
float dotProductPeakLoop(std::size_t rounds);

// The table for the active level (see activeIsaLevel), or for a given one (clamped to what the
// processor supports).
const KernelTable& kernels();
const KernelTable& kernelsFor(IsaLevel level);

} // namespace korvan
