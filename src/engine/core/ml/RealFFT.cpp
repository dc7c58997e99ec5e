/*
 * Computes the power spectrum of a real, even-length signal. powerSpectrum packs sample pairs into
 * a complex sequence of half the length. complexTransform runs a recursive mixed-radix transform
 * over it, using the factors and roots fixed by the constructor. The result is then split back
 * into the real signal's bins. All tables are built once, so the const methods share no mutable
 * state.
 */
#include "engine/core/ml/RealFFT.h"

#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace korvan {

namespace {

// Bounds both the prime factors accepted and the fixed-size terms buffer in complexTransform.
constexpr std::size_t largestFactor = 64;

// Takes out fours first, then ascending divisors; a composite p never divides because its primes
// are already gone. For 200 (half of 400): 200 / 4 = 50, then 2, 5, 5, giving [4, 2, 5, 5]. n = 1
// gives no factors.
std::vector<std::size_t> factorize(std::size_t n) {
    std::vector<std::size_t> factors;
    while (n % 4 == 0) {
        factors.push_back(4);
        n /= 4;
    }
    for (std::size_t p = 2; n > 1; ++p) {
        while (n % p == 0) {
            if (p > largestFactor) {
                throw std::invalid_argument("RealFFT size has a prime factor above 64");
            }
            factors.push_back(p);
            n /= p;
        }
    }
    return factors;
}

std::vector<std::complex<float>> unitRoots(std::size_t n, std::size_t count) {
    std::vector<std::complex<float>> roots(count);
    for (std::size_t k = 0; k < count; ++k) {
        // Angles are computed in double and only the results are rounded to float.
        double angle = -2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(n);
        roots[k] = {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
    }
    return roots;
}

} // namespace

RealFFT::RealFFT(std::size_t size) : size_(size), half_(size / 2) {
    if (size < 2 || size % 2 != 0) {
        throw std::invalid_argument("RealFFT size must be even and at least 2");
    }
    // A size of 2 gives half_ = 1 and no factors, and complexTransform then only copies.
    factors_ = factorize(half_);
    twiddles_ = unitRoots(half_, half_);
    realTwiddles_ = unitRoots(size_, half_ + 1);
}

// Decimation in time: the `length`-point transform of input[0], input[stride], … is built from
// p interleaved sub-transforms of length/p, p being the next factor.
void RealFFT::complexTransform(const std::complex<float>* input, std::complex<float>* output,
                               std::size_t stride, std::size_t factorIndex,
                               std::size_t length) const {
    if (length == 1) {
        output[0] = input[0];
        return;
    }
    const std::size_t p = factors_[factorIndex];
    const std::size_t m = length / p;
    // Sub-transforms land in consecutive blocks of m outputs; the loop below combines them in
    // place, reading all p values for one u before overwriting them, so output must not overlap
    // input.
    for (std::size_t q = 0; q < p; ++q) {
        complexTransform(input + q * stride, output + q * m, stride * p, factorIndex + 1, m);
    }
    std::array<std::complex<float>, largestFactor> terms;
    for (std::size_t u = 0; u < m; ++u) {
        for (std::size_t q = 0; q < p; ++q) {
            // At a level of length L the stride is half_ / L, so this index picks exp(-2πi q u /
            // L); the modulo keeps it below half_.
            terms[q] = output[u + q * m] * twiddles_[(q * u * stride) % half_];
        }
        if (p == 2) {
            output[u] = terms[0] + terms[1];
            output[u + m] = terms[0] - terms[1];
        } else if (p == 4) {
            std::complex<float> a = terms[0] + terms[2], b = terms[0] - terms[2];
            std::complex<float> c = terms[1] + terms[3], d = terms[1] - terms[3];
            // d times -i, the rotation of the radix-4 butterfly.
            std::complex<float> dTimesMinusI(d.imag(), -d.real());
            output[u] = a + c;
            output[u + m] = b + dTimesMinusI;
            output[u + 2 * m] = a - c;
            output[u + 3 * m] = b - dTimesMinusI;
        } else {
            // rootStep equals half_ / p, so the indices below step through the p-th roots of
            // unity.
            const std::size_t rootStep = m * stride;
            for (std::size_t k = 0; k < p; ++k) {
                std::complex<float> sum = terms[0];
                for (std::size_t q = 1; q < p; ++q) {
                    sum += terms[q] * twiddles_[(q * k * rootStep) % half_];
                }
                output[u + k * m] = sum;
            }
        }
    }
}

void RealFFT::powerSpectrum(const float* input, float* power,
                            std::vector<std::complex<float>>& scratch) const {
    scratch.resize(2 * half_);
    std::complex<float>* packed = scratch.data();
    std::complex<float>* transformed = scratch.data() + half_;
    for (std::size_t n = 0; n < half_; ++n) {
        packed[n] = {input[2 * n], input[2 * n + 1]};
    }
    complexTransform(packed, transformed, 1, 0, half_);
    // Split the transform of the packed sequence into those of the even and odd samples.
    for (std::size_t k = 0; k <= half_; ++k) {
        // Z = E + iO, with E and O the transforms of the even and odd samples; adding and
        // subtracting the mirrored conjugate separates them, and the swap into odd divides by i. k
        // = half_ wraps to Z[0] to give the Nyquist bin.
        std::complex<float> z = transformed[k % half_];
        std::complex<float> mirrored = std::conj(transformed[(half_ - k) % half_]);
        std::complex<float> even = 0.5f * (z + mirrored);
        std::complex<float> difference = 0.5f * (z - mirrored);
        std::complex<float> odd(difference.imag(), -difference.real());
        std::complex<float> bin = even + realTwiddles_[k] * odd;
        power[k] = bin.real() * bin.real() + bin.imag() * bin.imag();
    }
}

} // namespace korvan
