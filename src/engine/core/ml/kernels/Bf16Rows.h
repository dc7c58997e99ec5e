#pragma once
// Row helpers of the bf16 attention kernels (KernelsBf16.cpp, KernelsAmx.cpp): only units compiled
// with AVX512_BF16 include this.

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

} // namespace korvan::bf16rows
