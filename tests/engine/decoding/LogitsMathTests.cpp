/*
 * Compares maxValue, logSumExp and sumExpShifted with plain double-precision loops over random
 * scores of several lengths, some of them holding a forbidden stretch. It also pins argmaxIndex's
 * rule for ties and the negative-infinity result of logSumExp on input that is all forbidden or
 * empty.
 */
#include "engine/decoding/LogitsMath.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

namespace parlet {
namespace {

constexpr float inf = std::numeric_limits<float>::infinity();

TEST(LogitsMath, ReductionsMatchADoublePrecisionReference) {
    // A fixed seed keeps the random scores, and so any failure, reproducible.
    std::mt19937 generator(7);
    std::normal_distribution<float> score(0.0f, 8.0f);
    // Lengths around the vector widths, a forbidden stretch and a vocabulary-sized array.
    for (std::size_t n : {1u, 7u, 8u, 15u, 16u, 17u, 33u, 51865u}) {
        std::vector<float> values(n);
        for (auto& v : values) {
            v = score(generator);
        }
        // Ids 3 to 8 become −inf, which puts forbidden entries inside a block; only lengths above
        // 10 have room for them.
        if (n > 10) {
            std::fill(values.begin() + 3, values.begin() + 9, -inf);
        }
        // Shifting by the maximum keeps every exp term in (0, 1], so the double reference sum
        // stays finite.
        double largest = -INFINITY;
        for (float v : values) {
            largest = std::max(largest, static_cast<double>(v));
        }
        double sum = 0;
        for (float v : values) {
            sum += std::exp(static_cast<double>(v) - largest);
        }
        // The maximum is compared exactly, because picking the largest value involves no rounding.
        EXPECT_EQ(maxValue(values), static_cast<float>(largest)) << n;
        EXPECT_NEAR(logSumExp(values), largest + std::log(sum), 1e-4) << n;
        double scaledSum = 0;
        for (float v : values) {
            scaledSum += std::exp((static_cast<double>(v) - largest) * 0.5);
        }
        // The reference is exp((v − max) × 0.5) summed over all entries; the tolerance is relative
        // because the sum grows with n.
        EXPECT_NEAR(sumExpShifted(values, static_cast<float>(largest), 0.5f), scaledSum,
                    1e-5 * scaledSum)
            << n;
    }
}

TEST(LogitsMath, ArgmaxTakesTheLowestIndexOnTies) {
    std::vector<float> values(40, 1.0f);
    values[21] = 3.0f;
    values[37] = 3.0f;
    // 21 and 37 tie at 3.0 and the lower index wins; a third tie at 2 moves the answer to 2.
    EXPECT_EQ(argmaxIndex(values), 21u);
    values[2] = 3.0f;
    EXPECT_EQ(argmaxIndex(values), 2u);
}

TEST(LogitsMath, AllForbiddenGivesNegativeInfinity) {
    const std::vector<float> values(20, -inf);
    EXPECT_EQ(logSumExp(values), -inf);
    // An empty vector gives −inf, the same as one that is all forbidden.
    EXPECT_EQ(logSumExp(std::vector<float>{}), -inf);
}

} // namespace
} // namespace parlet
