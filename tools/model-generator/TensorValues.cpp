/*
 * Produces deterministic tensor values: the same seed and spec always give the same floats. Each
 * tensor's random stream is seeded from the seed and the tensor's name, not from the order in
 * which tensors are drawn. Matrices and convolutions get normal values with deviation
 * 1/sqrt(fan-in). Biases get deviation 0.02 around 0, norm weights deviation 0.02 around 1, and
 * learned positions deviation 0.02. Sinusoidal positions are a fixed table that does not use the
 * seed.
 */
#include "TensorValues.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace modelgen {

using parlet::TensorRole;

namespace {

// Gaussian numbers from a splitmix64 stream (Box–Muller), seeded per tensor name.
class NormalStream {
public:
    // Mixes each byte of the name into the seed by xor and multiply, so one seed gives a different
    // stream per tensor name.
    NormalStream(uint64_t seed, const std::string& name) : state_(seed) {
        for (char c : name) {
            state_ = (state_ ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
        }
    }

    // Box–Muller turns two uniform draws into two normal values. The sine one is kept as a spare
    // for the next call, so a tensor with an odd count leaves one value unused.
    float next() {
        if (spare_) {
            spare_ = false;
            return spareValue_;
        }
        // u1 is the top 53 bits plus one times 2^-53, which lies in (0, 1] and is never zero, so
        // the log stays finite. u2 lies in [0, 1).
        double u1 = (static_cast<double>(nextBits() >> 11) + 1.0) * 0x1.0p-53;
        double u2 = static_cast<double>(nextBits() >> 11) * 0x1.0p-53;
        double radius = std::sqrt(-2.0 * std::log(u1));
        spareValue_ = static_cast<float>(radius * std::sin(2.0 * std::numbers::pi * u2));
        spare_ = true;
        return static_cast<float>(radius * std::cos(2.0 * std::numbers::pi * u2));
    }

private:
    uint64_t nextBits() {
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    uint64_t state_;
    bool spare_ = false;
    float spareValue_ = 0;
};

// Columns 0 to half-1 hold sines and columns half onward hold cosines. Column i uses frequency
// exp(-i·ln(10000)/(half-1)), falling from 1 to 1/10000. The max keeps the divisor at least 1 when
// half ≤ 1. With an odd channel count, the last column stays 0.
std::vector<float> sinusoids(int64_t length, int64_t channels) {
    const int64_t half = channels / 2;
    const double increment =
        std::log(10000.0) / static_cast<double>(std::max<int64_t>(half - 1, 1));
    std::vector<float> table(length * channels);
    for (int64_t t = 0; t < length; ++t) {
        for (int64_t i = 0; i < half; ++i) {
            double angle = static_cast<double>(t) * std::exp(-increment * static_cast<double>(i));
            table[t * channels + i] = static_cast<float>(std::sin(angle));
            table[t * channels + half + i] = static_cast<float>(std::cos(angle));
        }
    }
    return table;
}

std::vector<float> shifted(const parlet::TensorSpec& spec, uint64_t seed, float mean,
                           float deviation) {
    NormalStream stream(seed, spec.name);
    // Fills only shape[0] values, which covers the one-dimensional bias and norm tensors.
    std::vector<float> values(spec.shape[0]);
    for (float& value : values) {
        value = mean + deviation * stream.next();
    }
    return values;
}

} // namespace

std::vector<float> tensorValues(const parlet::TensorSpec& spec, uint64_t seed) {
    int64_t count = 1;
    for (int64_t size : spec.shape) {
        count *= size;
    }
    switch (spec.role) {
    case TensorRole::matrix:
    case TensorRole::convolution: {
        // Fan-in is the element count over the first dimension; e.g. shape {384, 80, 3} gives 240
        // and a deviation of about 0.0645.
        const int64_t fanIn = count / spec.shape[0];
        const float deviation = 1.0f / std::sqrt(static_cast<float>(fanIn));
        NormalStream stream(seed, spec.name);
        std::vector<float> values(count);
        for (float& value : values) {
            value = deviation * stream.next();
        }
        return values;
    }
    case TensorRole::bias:
    case TensorRole::normBias:
        return shifted(spec, seed, 0.0f, 0.02f);
    case TensorRole::normWeight:
        return shifted(spec, seed, 1.0f, 0.02f);
    case TensorRole::sinusoidalPositions:
        return sinusoids(spec.shape[0], spec.shape[1]);
    case TensorRole::learnedPositions: {
        NormalStream stream(seed, spec.name);
        std::vector<float> values(count);
        for (float& value : values) {
            value = 0.02f * stream.next();
        }
        return values;
    }
    }
    // Reached only for a role outside the cases above, which gets an empty vector.
    return {};
}

} // namespace modelgen
