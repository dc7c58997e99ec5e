/*
 * Gives kernels an 8-lane float vector type F plus stateless static operations on it: unaligned
 * loads and stores of float, f16, bf16 and int8, element-wise arithmetic, reductions to one float,
 * and a vectorised exp. Each load and store touches exactly width elements, so callers handle
 * shorter tails themselves. Member names and signatures match isa_avx512::Vec, so the same kernel
 * code compiles against either.
 */
#pragma once

// AVX2 + FMA + F16C vector helpers for KernelsImpl.h (the x86-64-v3 baseline).
#include <cstddef>
#include <cstdint>
#include <immintrin.h>

namespace korvan::isa_avx2 {

struct Vec {
    static constexpr std::size_t width = 8;
    // Rows of x per product tile: 4 × 2 accumulators, 4 weight vectors and x fit 16 registers.
    static constexpr std::size_t tileRows = 2;
    using F = __m256;

    static F zero() { return _mm256_setzero_ps(); }
    static F set1(float v) { return _mm256_set1_ps(v); }
    static F load(const float* p) { return _mm256_loadu_ps(p); }
    static void store(float* p, F v) { _mm256_storeu_ps(p, v); }
    static F fma(F a, F b, F c) { return _mm256_fmadd_ps(a, b, c); }
    static F add(F a, F b) { return _mm256_add_ps(a, b); }
    static F sub(F a, F b) { return _mm256_sub_ps(a, b); }
    static F mul(F a, F b) { return _mm256_mul_ps(a, b); }
    static F div(F a, F b) { return _mm256_div_ps(a, b); }
    static F max(F a, F b) { return _mm256_max_ps(a, b); }
    static F min(F a, F b) { return _mm256_min_ps(a, b); }
    // Clearing only the sign bit with andnot turns -3.5 into 3.5 and leaves every other bit
    // unchanged.
    static F abs(F a) { return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), a); }
    static F copySign(F magnitude, F sign) {
        const F signBit = _mm256_set1_ps(-0.0f);
        return _mm256_or_ps(_mm256_andnot_ps(signBit, magnitude), _mm256_and_ps(signBit, sign));
    }
    static float reduceAdd(F v) {
        // Folds 8 lanes to 4 by adding the two halves, then to 2 with movehl, then adds lane 1
        // (brought down by movehdup) into lane 0; this order differs from a scalar loop, so the
        // last bits may differ.
        __m128 s = _mm_add_ps(_mm256_castps256_ps128(v), _mm256_extractf128_ps(v, 1));
        s = _mm_add_ps(s, _mm_movehl_ps(s, s));
        s = _mm_add_ss(s, _mm_movehdup_ps(s));
        return _mm_cvtss_f32(s);
    }
    static float reduceMax(F v) {
        __m128 s = _mm_max_ps(_mm256_castps256_ps128(v), _mm256_extractf128_ps(v, 1));
        s = _mm_max_ps(s, _mm_movehl_ps(s, s));
        s = _mm_max_ss(s, _mm_movehdup_ps(s));
        return _mm_cvtss_f32(s);
    }

    static F loadF16(const uint16_t* p) {
        return _mm256_cvtph_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    }
    static F loadBf16(const uint16_t* p) {
        // bf16 is the top half of a float32, so zero-extending to 32 bits and shifting left 16
        // rebuilds the float exactly.
        __m256i wide = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
        return _mm256_castsi256_ps(_mm256_slli_epi32(wide, 16));
    }
    static F loadInt8(const int8_t* p) {
        return _mm256_cvtepi32_ps(
            _mm256_cvtepi8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
    }
    // Rounded to the nearest integer and saturated to int8.
    static void storeInt8(int8_t* p, F v) {
        // Out-of-range or NaN inputs become 0x80000000 here and saturate to -128; two saturating
        // packs narrow int32 to int16 to int8, and only the low 8 bytes are stored.
        const __m256i words = _mm256_cvtps_epi32(v);
        const __m128i shorts =
            _mm_packs_epi32(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packs_epi16(shorts, shorts));
    }
    static void storeF16(uint16_t* p, F v) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                         _mm256_cvtps_ph(v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
    }
    static void storeBf16(uint16_t* p, F v) {
        __m256i bits = _mm256_castps_si256(v);
        // Rounds to nearest even before keeping the top 16 bits: adding 0x7fff plus the kept low
        // bit makes a discarded half of exactly 0x8000 carry up only when that bit is 1.
        __m256i lsb = _mm256_and_si256(_mm256_srli_epi32(bits, 16), _mm256_set1_epi32(1));
        __m256i rounded = _mm256_add_epi32(bits, _mm256_add_epi32(lsb, _mm256_set1_epi32(0x7fff)));
        __m256i shifted = _mm256_srli_epi32(rounded, 16);
        __m128i packed =
            _mm_packus_epi32(_mm256_castsi256_si128(shifted), _mm256_extracti128_si256(shifted, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), packed);
    }

    // e^x with a degree-6 polynomial after range reduction; relative error about 2e-7.
    static F exp(F x) {
        // The lower clamp keeps n at least -126: -87.3 × 1.4427 ≈ -125.95 rounds to -126, so the
        // exponent n + 127 built below stays at least 1.
        x = _mm256_min_ps(_mm256_max_ps(x, set1(-87.3f)), set1(88.7f));
        // e^x = 2^n · e^r with n = round(x·log2 e) and r = x − n·ln2, ln2 split in two constants
        // to keep r accurate. For x = 1: n = 1, r ≈ 0.3069, e^r ≈ 1.3591, times 2 ≈ 2.718.
        F n = _mm256_round_ps(_mm256_mul_ps(x, set1(1.44269504f)),
                              _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
        F r = _mm256_fmadd_ps(n, set1(-0.693145752f), x);
        r = _mm256_fmadd_ps(n, set1(-1.42860677e-6f), r);
        F p = set1(1.0f / 720.0f);
        p = _mm256_fmadd_ps(p, r, set1(1.0f / 120.0f));
        p = _mm256_fmadd_ps(p, r, set1(1.0f / 24.0f));
        p = _mm256_fmadd_ps(p, r, set1(1.0f / 6.0f));
        p = _mm256_fmadd_ps(p, r, set1(0.5f));
        p = _mm256_fmadd_ps(p, r, set1(1.0f));
        p = _mm256_fmadd_ps(p, r, set1(1.0f));
        // Forms 2^n by placing n + 127 in the float exponent bits.
        __m256i e =
            _mm256_slli_epi32(_mm256_add_epi32(_mm256_cvtps_epi32(n), _mm256_set1_epi32(127)), 23);
        return _mm256_mul_ps(p, _mm256_castsi256_ps(e));
    }
};

} // namespace korvan::isa_avx2
