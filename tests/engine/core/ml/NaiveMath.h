/*
 * Test references that share no state: seeded normal random vectors, two error metrics for
 * comparing a result with a reference, and a double-precision attention computation for a single
 * head.
 */
#pragma once

// Plain reference implementations and random inputs for the kernel and op tests.
#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

namespace korvan::testing {

inline std::vector<float> randomVector(std::size_t n, unsigned seed, float scale = 1.0f) {
    // The seed fixes the sequence, so equal arguments give equal vectors; scale is the standard
    // deviation.
    std::mt19937 rng(seed);
    std::normal_distribution<float> dist(0.0f, scale);
    std::vector<float> v(n);
    for (float& x : v) {
        x = dist(rng);
    }
    return v;
}

// Largest |a - b| / (|b| + floor).
inline double maxRelativeError(const std::vector<float>& a, const std::vector<float>& b,
                               double floor) {
    // floor keeps reference values near zero from inflating the ratio; b must be at least as long
    // as a, and empty input gives 0.
    double worst = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        worst = std::max(worst, std::abs(double(a[i]) - b[i]) / (std::abs(double(b[i])) + floor));
    }
    return worst;
}

// Largest |a - b| relative to the largest |b|: one bound for values of any scale.
inline double maxDeviationOfMagnitude(const std::vector<float>& a, const std::vector<float>& b) {
    double deviation = 0, magnitude = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        deviation = std::max(deviation, std::abs(double(a[i]) - b[i]));
        magnitude = std::max(magnitude, std::abs(double(b[i])));
    }
    return deviation / magnitude;
}

// Attention of one head, scores fully materialised. q [nq][ldq], k/v [nk][ld].
inline void naiveAttention(const float* q, std::size_t ldq, const float* k, std::size_t ldk,
                           const float* v, std::size_t ldv, std::size_t nq, std::size_t nk,
                           std::size_t d, const float* keyBias, bool causal, std::size_t shift,
                           float* out, std::size_t ldo) {
    std::vector<double> s(nk);
    for (std::size_t i = 0; i < nq; ++i) {
        double m = -INFINITY;
        for (std::size_t j = 0; j < nk; ++j) {
            // Causal masking lets query i see keys up to i + shift: with shift 2, query 0 sees
            // keys 0, 1 and 2.
            if (causal && j > i + shift) {
                s[j] = -INFINITY;
                continue;
            }
            double dot = 0;
            for (std::size_t c = 0; c < d; ++c) {
                dot += double(q[i * ldq + c]) * k[j * ldk + c];
            }
            // Scores are scaled by 1/sqrt(d) and the optional per-key bias is added before the row
            // maximum is taken.
            s[j] = dot / std::sqrt(double(d)) + (keyBias ? keyBias[j] : 0.0);
            m = std::max(m, s[j]);
        }
        double total = 0;
        for (std::size_t j = 0; j < nk; ++j) {
            // Infinite scores get weight zero directly; when every key is masked the maximum is
            // -infinity, and exp(-inf - -inf) would otherwise give NaN.
            s[j] = std::isinf(s[j]) ? 0.0 : std::exp(s[j] - m);
            total += s[j];
        }
        for (std::size_t c = 0; c < d; ++c) {
            double acc = 0;
            for (std::size_t j = 0; j < nk; ++j) {
                acc += s[j] * v[j * ldv + c];
            }
            // A row where no key carries weight is written as zeros.
            out[i * ldo + c] = total > 0 ? float(acc / total) : 0.0f;
        }
    }
}

} // namespace korvan::testing
