#pragma once

#include <cstddef>
#include <cstdint>

namespace korvan {

// Multi-head attention: head h reads columns [h·headDim, (h+1)·headDim) of q, k, v and writes the
// same columns of out. Scores are scaled by 1/sqrt(headDim).
struct AttentionOptions {
    std::size_t heads = 1;
    std::size_t headDim = 64;
    bool causal = false; // query i sees keys j <= i + causalShift
    std::size_t causalShift = 0;
    const float* keyBias = nullptr; // [nk], added to every score of that key (masks)
    // Optional, one entry per head: where not null, that head's softmax weights ([nk]) are
    // written there. Only for a single query row (a decoder step).
    float* const* headWeights = nullptr;
    // Whether keys, values and probabilities may be rounded to bf16 (see attention()).
    bool bf16 = true;
};

// Fused attention: online softmax over key blocks; the nq × nk scores are never stored. Without
// masks, and where the processor has AVX512_BF16, keys, values and probabilities are rounded to
// bf16 and multiplied with float accumulation (relative error about 1e-2); float otherwise.
// q: [nq][ldq]; k, v: [nk][ldk], [nk][ldv]; out: [nq][ldo].
void attention(const float* q, std::size_t ldq, const float* k, std::size_t ldk, const float* v,
               std::size_t ldv, std::size_t nq, std::size_t nk, const AttentionOptions& options,
               float* out, std::size_t ldo);

// The same with keys already transposed: kt is [heads · headDim][ldkt], row h·headDim + c
// holding feature c of head h for every key. Keys and values as float or IEEE half bits.
void attentionTransposed(const float* q, std::size_t ldq, const float* kt, std::size_t ldkt,
                         const float* v, std::size_t ldv, std::size_t nq, std::size_t nk,
                         const AttentionOptions& options, float* out, std::size_t ldo);
void attentionTransposed(const float* q, std::size_t ldq, const uint16_t* kt, std::size_t ldkt,
                         const uint16_t* v, std::size_t ldv, std::size_t nq, std::size_t nk,
                         const AttentionOptions& options, float* out, std::size_t ldo);

} // namespace korvan
