#pragma once

#include <complex>
#include <cstddef>
#include <vector>

namespace korvan {

// Forward FFT of a real sequence of even length, by a complex transform of half the length
// (mixed radix 4, 2, 3, 5 and small primes, twiddles precomputed). Immutable after
// construction, so one instance serves many threads.
class RealFFT {
public:
    explicit RealFFT(std::size_t size);

    std::size_t size() const { return size_; }
    std::size_t binCount() const { return size_ / 2 + 1; }

    // The squared magnitudes of bins 0 … size/2 of `input` (size values); `scratch` is
    // caller-owned working space, resized as needed.
    void powerSpectrum(const float* input, float* power,
                       std::vector<std::complex<float>>& scratch) const;

private:
    void complexTransform(const std::complex<float>* input, std::complex<float>* output,
                          std::size_t stride, std::size_t factorIndex, std::size_t length) const;

    std::size_t size_;
    std::size_t half_;
    std::vector<std::size_t> factors_;
    std::vector<std::complex<float>> twiddles_;     // exp(-2πi k / half), k < half
    std::vector<std::complex<float>> realTwiddles_; // exp(-2πi k / size), k ≤ half
};

} // namespace korvan
