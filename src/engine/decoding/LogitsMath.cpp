/*
 * Vectorised reductions over float scores using 256-bit AVX and FMA intrinsics: maximum, first
 * index of the maximum, a sum of shifted exponentials, and log-sum-exp. Each function reads 8 or
 * 16 elements per iteration with unaligned loads and handles the tail with scalar code.
 * argmaxIndex and logSumExp build on maxValue. exp8 is the vector exponential. Tail elements go
 * through std::exp instead, so their rounding can differ slightly from the vector lanes.
 */
#include "engine/decoding/LogitsMath.h"

#include <cmath>
#include <immintrin.h>
#include <limits>

namespace parlet {
namespace {

constexpr float negativeInfinity = -std::numeric_limits<float>::infinity();

// exp for eight lanes: range reduction to |r| ≤ ln2/2, a degree-6 Taylor polynomial (relative
// error near 1e-7) and the power of two put straight into the exponent bits. Arguments below the
// float range yield exactly 0, which also covers −inf.
inline __m256 exp8(__m256 x) {
    const __m256 lowest = _mm256_set1_ps(-87.3f);
    const __m256 highest = _mm256_set1_ps(88.3f);
    // Underflow is recorded before clamping, because a clamped argument would give a small nonzero
    // result instead of 0.
    const __m256 underflow = _mm256_cmp_ps(x, lowest, _CMP_LT_OQ);
    // The upper clamp keeps n + 127 inside the float exponent field.
    x = _mm256_min_ps(_mm256_max_ps(x, lowest), highest);

    // n is round(x / ln2), so x = n·ln2 + r.
    const __m256 n = _mm256_round_ps(_mm256_mul_ps(x, _mm256_set1_ps(1.44269504f)),
                                     _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    // ln2 is split into a short high part and a small correction whose sum is ln2. This keeps
    // n·high exact, so r loses no precision.
    __m256 r = _mm256_fnmadd_ps(n, _mm256_set1_ps(0.693359375f), x);
    r = _mm256_fnmadd_ps(n, _mm256_set1_ps(-2.12194440e-4f), r);

    // Horner evaluation of r^k/k! summed for k = 0…6.
    __m256 p = _mm256_set1_ps(1.0f / 720.0f);
    p = _mm256_fmadd_ps(p, r, _mm256_set1_ps(1.0f / 120.0f));
    p = _mm256_fmadd_ps(p, r, _mm256_set1_ps(1.0f / 24.0f));
    p = _mm256_fmadd_ps(p, r, _mm256_set1_ps(1.0f / 6.0f));
    p = _mm256_fmadd_ps(p, r, _mm256_set1_ps(0.5f));
    p = _mm256_fmadd_ps(p, r, _mm256_set1_ps(1.0f));
    p = _mm256_fmadd_ps(p, r, _mm256_set1_ps(1.0f));

    // 2^n is built by writing n + 127 into the exponent bits; n = 3 gives 130 << 23, which is
    // 8.0f.
    const __m256i exponent =
        _mm256_slli_epi32(_mm256_add_epi32(_mm256_cvtps_epi32(n), _mm256_set1_epi32(127)), 23);
    const __m256 result = _mm256_mul_ps(p, _mm256_castsi256_ps(exponent));
    // Lanes that were below the lower bound become exactly 0.
    return _mm256_andnot_ps(underflow, result);
}

inline float horizontalSum(__m256 v) {
    // Folds the lanes 8 → 4 → 2 → 1 by adding halves.
    __m128 s = _mm_add_ps(_mm256_castps256_ps128(v), _mm256_extractf128_ps(v, 1));
    s = _mm_add_ps(s, _mm_movehl_ps(s, s));
    s = _mm_add_ss(s, _mm_movehdup_ps(s));
    return _mm_cvtss_f32(s);
}

inline float horizontalMax(__m256 v) {
    __m128 m = _mm_max_ps(_mm256_castps256_ps128(v), _mm256_extractf128_ps(v, 1));
    m = _mm_max_ps(m, _mm_movehl_ps(m, m));
    m = _mm_max_ss(m, _mm_movehdup_ps(m));
    return _mm_cvtss_f32(m);
}

} // namespace

float maxValue(std::span<const float> values) {
    const float* x = values.data();
    const std::size_t n = values.size();
    // Starting at −inf makes an empty span return −inf. Two accumulators cover 16 elements per
    // iteration.
    __m256 m0 = _mm256_set1_ps(negativeInfinity);
    __m256 m1 = m0;
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        m0 = _mm256_max_ps(m0, _mm256_loadu_ps(x + i));
        m1 = _mm256_max_ps(m1, _mm256_loadu_ps(x + i + 8));
    }
    float result = horizontalMax(_mm256_max_ps(m0, m1));
    for (; i < n; ++i) {
        result = std::max(result, x[i]);
    }
    return result;
}

std::size_t argmaxIndex(std::span<const float> values) {
    // A second pass returns the first element equal to the maximum, so ties go to the lowest
    // index: [1, 5, 5] gives 1.
    const float best = maxValue(values);
    const float* x = values.data();
    const std::size_t n = values.size();
    const __m256 target = _mm256_set1_ps(best);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const int hits =
            _mm256_movemask_ps(_mm256_cmp_ps(_mm256_loadu_ps(x + i), target, _CMP_EQ_OQ));
        if (hits != 0) {
            return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(hits)));
        }
    }
    for (; i < n; ++i) {
        if (x[i] == best) {
            return i;
        }
    }
    // An empty span returns 0.
    return 0;
}

float sumExpShifted(std::span<const float> values, float shift, float scale) {
    const float* x = values.data();
    const std::size_t n = values.size();
    const __m256 scaleVector = _mm256_set1_ps(scale);
    // (x − shift)·scale is computed as one fused x·scale + (−shift·scale).
    const __m256 offset = _mm256_set1_ps(-shift * scale);
    __m256 s0 = _mm256_setzero_ps();
    __m256 s1 = _mm256_setzero_ps();
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        s0 = _mm256_add_ps(s0, exp8(_mm256_fmadd_ps(_mm256_loadu_ps(x + i), scaleVector, offset)));
        s1 = _mm256_add_ps(s1,
                           exp8(_mm256_fmadd_ps(_mm256_loadu_ps(x + i + 8), scaleVector, offset)));
    }
    float result = horizontalSum(_mm256_add_ps(s0, s1));
    for (; i < n; ++i) {
        result += std::exp((x[i] - shift) * scale);
    }
    return result;
}

float logSumExp(std::span<const float> values) {
    const float largest = maxValue(values);
    // A non-finite maximum (−inf for an empty or fully forbidden span) is returned as it is, which
    // avoids computing inf − inf in the shift.
    if (!std::isfinite(largest)) {
        return largest;
    }
    // Shifting by the maximum makes the largest term exp(0) = 1, so the sum is at least 1 and
    // cannot overflow. [1000, 1000] gives 1000 + ln 2.
    return largest + std::log(sumExpShifted(values, largest, 1.0f));
}

} // namespace parlet
