#pragma once
// Row helpers of the bf16 attention kernels (KernelsBf16.cpp, KernelsAmx.cpp): only units compiled
// with AVX512_BF16 include this.

#include "engine/core/ml/kernels/Kernels.h"
#include "engine/core/ml/kernels/VecAvx512.h"

#include <cstddef>
#include <cstdint>

namespace korvan::bf16rows {

using Vec = isa_avx512::Vec;

inline __m512bh asBf16(__m512i v) {
    return reinterpret_cast<__m512bh>(v);
}

inline uint16_t toBf16(float f) {
    uint32_t bits;
    __builtin_memcpy(&bits, &f, sizeof bits);
    bits += 0x7fffu + ((bits >> 16) & 1u);
    return static_cast<uint16_t>(bits >> 16);
}

inline float maxf(float a, float b) {
    return a > b ? a : b;
}

// Pairs of bf16 values of one row, as 32-bit words ready to broadcast: the row rounded to bf16 in
// order (round to nearest even), 32 values per instruction.
inline void packPairs(const float* x, std::size_t n, uint32_t* out) {
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m512bh pairs =
            _mm512_cvtne2ps_pbh(_mm512_loadu_ps(x + i + 16), _mm512_loadu_ps(x + i));
        _mm512_storeu_si512(out + i / 2, reinterpret_cast<__m512i>(pairs));
    }
    for (; i < n; i += 2) {
        out[i / 2] =
            static_cast<uint32_t>(toBf16(x[i])) | (static_cast<uint32_t>(toBf16(x[i + 1])) << 16);
    }
}

inline float rowMax(const float* s, std::size_t n) {
    __m512 m = _mm512_loadu_ps(s);
    for (std::size_t j = 16; j < n; j += 16) {
        m = _mm512_max_ps(m, _mm512_loadu_ps(s + j));
    }
    return _mm512_reduce_max_ps(m);
}

inline float expInPlace(float* s, std::size_t n, float shift) {
    const __m512 sh = _mm512_set1_ps(shift);
    __m512 total = _mm512_setzero_ps();
    for (std::size_t j = 0; j < n; j += 16) {
        __m512 e = Vec::exp(_mm512_sub_ps(_mm512_loadu_ps(s + j), sh));
        _mm512_storeu_ps(s + j, e);
        total = _mm512_add_ps(total, e);
    }
    return _mm512_reduce_add_ps(total);
}

// The query rows i0 .. i0 + rows of a block of `count` rows, scaled and rounded to bf16 pairs
// (rows past `rows` zero), with their accumulators, running maxima and sums cleared.
inline void startRows(const AttentionBf16Args& a, std::size_t i0, std::size_t rows,
                      std::size_t count, uint32_t* qPairs, float* acc, float* runMax,
                      float* runSum) {
    float scaled[1024];
    for (std::size_t r = 0; r < count; ++r) {
        runMax[r] = -__builtin_inff();
        runSum[r] = 0.0f;
        for (std::size_t c = 0; c < a.d; ++c) {
            scaled[c] = r < rows ? a.q[(i0 + r) * a.ldq + c] * a.scale : 0.0f;
            acc[r * a.d + c] = 0.0f;
        }
        packPairs(scaled, a.d, qPairs + r * (a.d / 2));
    }
}

// One key block's scores ([count][stride], nb real keys padded to nbPadded) turned into
// probability pairs ([count][stride / 2]) by the running softmax; rowScale receives what each
// row's earlier sums are to be multiplied by.
inline void softmaxBlock(float* scores, std::size_t stride, std::size_t count, std::size_t nb,
                         std::size_t nbPadded, float* runMax, float* runSum, float* rowScale,
                         uint32_t* pPairs) {
    const float negInf = -__builtin_inff();
    for (std::size_t r = 0; r < count; ++r) {
        float* s = scores + r * stride;
        for (std::size_t j = nb; j < nbPadded; ++j) {
            s[j] = negInf;
        }
        const float newMax = maxf(runMax[r], rowMax(s, nbPadded));
        rowScale[r] = runMax[r] == negInf ? 0.0f : __builtin_expf(runMax[r] - newMax);
        runSum[r] = runSum[r] * rowScale[r] + expInPlace(s, nbPadded, newMax);
        runMax[r] = newMax;
        packPairs(s, nbPadded, pPairs + r * (stride / 2));
    }
}

// The accumulated rows divided by their sums, written to the output.
inline void finishRows(const AttentionBf16Args& a, std::size_t i0, std::size_t rows,
                       const float* acc, const float* runSum) {
    for (std::size_t r = 0; r < rows; ++r) {
        const float inv = runSum[r] > 0.0f ? 1.0f / runSum[r] : 0.0f;
        for (std::size_t c = 0; c < a.d; ++c) {
            a.out[(i0 + r) * a.ldo + c] = acc[r * a.d + c] * inv;
        }
    }
}

} // namespace korvan::bf16rows
