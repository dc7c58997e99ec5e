/*
 * Offers the same static interface as isa_avx2::Vec over a 16-lane float vector, so each load
 * reads and each store writes 16 elements: 64 bytes of float, 32 of f16 or bf16, 16 of int8.
 * Reductions use the _mm512_reduce helpers, and exp and the bf16 rounding follow the same math as
 * the AVX2 helpers.
 */
#pragma once

// AVX-512 vector helpers for KernelsImpl.h. Only included by the translation unit compiled with
// the AVX-512 flags.
#include <cstddef>
#include <cstdint>
#include <immintrin.h>

namespace korvan::isa_avx512 {

struct Vec {
    static constexpr std::size_t width = 16;
    // Rows of x per product tile: 4 × 4 accumulators, 4 weight vectors and x fit 32 registers.
    static constexpr std::size_t tileRows = 4;
    using F = __m512;

    static F zero() { return _mm512_setzero_ps(); }
    static F set1(float v) { return _mm512_set1_ps(v); }
    static F load(const float* p) { return _mm512_loadu_ps(p); }
    static void store(float* p, F v) { _mm512_storeu_ps(p, v); }
    static F fma(F a, F b, F c) { return _mm512_fmadd_ps(a, b, c); }
    static F add(F a, F b) { return _mm512_add_ps(a, b); }
    static F sub(F a, F b) { return _mm512_sub_ps(a, b); }
    static F mul(F a, F b) { return _mm512_mul_ps(a, b); }
    static F div(F a, F b) { return _mm512_div_ps(a, b); }
    static F max(F a, F b) { return _mm512_max_ps(a, b); }
    static F min(F a, F b) { return _mm512_min_ps(a, b); }
    static F abs(F a) { return _mm512_abs_ps(a); }
    static F copySign(F magnitude, F sign) {
        // 0x80000000 is the float sign bit as an integer mask; the integer and/andnot forms need
        // only AVX-512F, whereas the float logic intrinsics need AVX-512DQ.
        const __m512i signBit = _mm512_set1_epi32(static_cast<int>(0x80000000u));
        __m512i m = _mm512_andnot_si512(signBit, _mm512_castps_si512(magnitude));
        __m512i s = _mm512_and_si512(signBit, _mm512_castps_si512(sign));
        return _mm512_castsi512_ps(_mm512_or_si512(m, s));
    }
    // The order of lane additions differs from a scalar loop, so the sum may differ in its last
    // bits.
    static float reduceAdd(F v) { return _mm512_reduce_add_ps(v); }
    static float reduceMax(F v) { return _mm512_reduce_max_ps(v); }

    static F loadF16(const uint16_t* p) {
        return _mm512_cvtph_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
    }
    static F loadBf16(const uint16_t* p) {
        __m512i wide =
            _mm512_cvtepu16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
        return _mm512_castsi512_ps(_mm512_slli_epi32(wide, 16));
    }
    static F loadInt8(const int8_t* p) {
        // Reads exactly 16 bytes and sign-extends each to int32 before converting.
        return _mm512_cvtepi32_ps(
            _mm512_cvtepi8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
    }
    // Rounded to the nearest integer and saturated to int8.
    static void storeInt8(int8_t* p, F v) {
        // The saturating narrow clamps to [-128, 127]; out-of-range or NaN inputs convert to
        // 0x80000000 first and so store -128.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                         _mm512_cvtsepi32_epi8(_mm512_cvtps_epi32(v)));
    }
    static void storeF16(uint16_t* p, F v) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p),
                            _mm512_cvtps_ph(v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
    }
    static void storeBf16(uint16_t* p, F v) {
        __m512i bits = _mm512_castps_si512(v);
        // After the shift every lane fits in 16 bits, so the truncating narrow to epi16 below
        // loses nothing.
        __m512i lsb = _mm512_and_si512(_mm512_srli_epi32(bits, 16), _mm512_set1_epi32(1));
        __m512i rounded = _mm512_add_epi32(bits, _mm512_add_epi32(lsb, _mm512_set1_epi32(0x7fff)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p),
                            _mm512_cvtepi32_epi16(_mm512_srli_epi32(rounded, 16)));
    }

    // e^x with a degree-6 polynomial after range reduction; relative error about 2e-7.
    static F exp(F x) {
        x = _mm512_min_ps(_mm512_max_ps(x, set1(-87.3f)), set1(88.7f));
        // Roundscale with scale 0 rounds x·log2 e to an integer n; r = x − n·ln2 then uses a
        // two-part ln2 to keep r accurate.
        F n = _mm512_roundscale_ps(_mm512_mul_ps(x, set1(1.44269504f)),
                                   _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
        F r = _mm512_fmadd_ps(n, set1(-0.693145752f), x);
        r = _mm512_fmadd_ps(n, set1(-1.42860677e-6f), r);
        F p = set1(1.0f / 720.0f);
        p = _mm512_fmadd_ps(p, r, set1(1.0f / 120.0f));
        p = _mm512_fmadd_ps(p, r, set1(1.0f / 24.0f));
        p = _mm512_fmadd_ps(p, r, set1(1.0f / 6.0f));
        p = _mm512_fmadd_ps(p, r, set1(0.5f));
        p = _mm512_fmadd_ps(p, r, set1(1.0f));
        p = _mm512_fmadd_ps(p, r, set1(1.0f));
        // Puts n + 127 in the exponent bits to form 2^n; the lower clamp keeps n at least -126, so
        // this exponent stays at least 1.
        __m512i e =
            _mm512_slli_epi32(_mm512_add_epi32(_mm512_cvtps_epi32(n), _mm512_set1_epi32(127)), 23);
        return _mm512_mul_ps(p, _mm512_castsi512_ps(e));
    }
};

} // namespace korvan::isa_avx512
