/*
 * Checks the greedy token sampler through its update and finalize calls. Each update takes the
 * tokens and log-probabilities so far plus one step's scores, and returns them with one token and
 * its log-probability appended. At temperature zero the sampler takes the first index of the
 * largest score. At a positive temperature with top-k it draws from the softmax of the k best, and
 * two samplers with the same seed draw alike. Drawing the end token marks the result completed,
 * and finalize closes a sequence with the end token.
 */
#include "engine/decoding/TokenSampler.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace parlet {
namespace {

// Index 9 lies inside the ten- and twelve-score vectors below, so those tests can reach it; the
// five- and nine-score vectors have no index 9, so draws there never complete.
constexpr int endToken = 9;

DecodingOptions withTopK(int64_t k) {
    DecodingOptions options;
    options.topK = k;
    return options;
}

// Reference log-probability log(exp(s_i/T) / Σ exp(s_j/T)). For example scores {0, 0}, index 0, T
// = 1 gives 0 − log 2 ≈ −0.693. No maximum is subtracted first, which is fine for the small scores
// used here.
double logSoftmax(const std::vector<float>& scores, std::size_t index, double temperature) {
    double sum = 0;
    for (float s : scores) {
        sum += std::exp(s / temperature);
    }
    return scores[index] / temperature - std::log(sum);
}

TEST(GreedyTokenSampler, TemperatureZeroTakesTheLowestIndexOfTheLargestScore) {
    GreedyTokenSampler sampler(0.0f, endToken, DecodingOptions());
    const std::vector<float> scores{0.5f, 2.0f, -1.0f, 2.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 2.0f};
    // Indices 1, 3 and 9 all score 2.0, so the expected 1 shows that ties go to the lowest index.
    // The prior tokens {7, 8} and their log-probabilities come back unchanged ahead of the new
    // entry, and the new log-probability is taken at temperature 1 even though sampling ran at 0.
    const SamplingResult result = sampler.update({7, 8}, scores, {0.0f, -0.5f});
    EXPECT_EQ(result.tokens, (std::vector<int>{7, 8, 1}));
    ASSERT_EQ(result.logProbs.size(), 3u);
    EXPECT_EQ(result.logProbs[1], -0.5f);
    EXPECT_NEAR(result.logProbs[2], logSoftmax(scores, 1, 1.0), 1e-5);
    EXPECT_FALSE(result.completed);
}

TEST(GreedyTokenSampler, SamplingTheEndTokenCompletes) {
    GreedyTokenSampler sampler(0.0f, endToken, DecodingOptions());
    std::vector<float> scores(12, 0.0f);
    scores[endToken] = 3.0f;
    // An empty history is accepted, and completion is reported in the same step that draws the end
    // token.
    EXPECT_TRUE(sampler.update({}, scores, {}).completed);
}

TEST(GreedyTokenSampler, TopOneAtAPositiveTemperatureIsTheMostProbableToken) {
    // With top-1 only index 2 (score 2.5) survives, so every one of the 20 seeded draws must
    // return it, whatever the random numbers are.
    GreedyTokenSampler sampler(0.6f, endToken, withTopK(1), 42);
    const std::vector<float> scores{0.1f, 0.3f, 2.5f, 2.4f, -3.0f};
    for (int draw = 0; draw < 20; ++draw) {
        const SamplingResult result = sampler.update({}, scores, {});
        EXPECT_EQ(result.tokens.back(), 2);
        // Stored as a 16-bit float: 0.6 becomes 0.599609375.
        EXPECT_NEAR(result.logProbs.back(), logSoftmax(scores, 2, sampler.temperature()), 1e-5);
    }
}

// Softmax of the three best: e^2.0 ≈ 7.389, e^1.5 ≈ 4.482, e^1.2 ≈ 3.320, sum ≈ 15.19, giving
// shares of about 0.486, 0.295 and 0.219. With 6000 draws, 0.03 leaves a wide margin.
TEST(GreedyTokenSampler, TopKDrawsFollowTheSoftmaxOfTheKBestAndRepeatWithASeed) {
    const std::vector<float> scores{1.0f, 0.0f, 2.0f, -5.0f, 1.5f, 0.2f, -1.0f, 0.9f, 1.2f};
    const int best[] = {2, 4, 8}; // the three largest scores
    GreedyTokenSampler sampler(1.0f, endToken, withTopK(3), 1234);
    GreedyTokenSampler twin(1.0f, endToken, withTopK(3), 1234);

    std::map<int, int> counts;
    const int draws = 6000;
    for (int i = 0; i < draws; ++i) {
        const int token = sampler.update({}, scores, {}).tokens.back();
        // The twin shares the seed 1234, so every draw must match step for step; ASSERT stops at
        // the first divergence.
        ASSERT_EQ(twin.update({}, scores, {}).tokens.back(), token);
        ++counts[token];
    }
    double kept = 0;
    for (int id : best) {
        kept += std::exp(scores[id]);
    }
    // Exactly three distinct tokens show that nothing outside the top three is ever drawn.
    EXPECT_EQ(counts.size(), 3u);
    for (int id : best) {
        EXPECT_NEAR(counts[id] / static_cast<double>(draws), std::exp(scores[id]) / kept, 0.03)
            << id;
    }
}

// finalize appends the end token with log-probability 0 only when the last token is not already
// the end token. An empty sequence becomes just the end token.
TEST(GreedyTokenSampler, FinalizeEndsWithTheEndTokenExactlyOnce) {
    const GreedyTokenSampler sampler(0.0f, endToken, DecodingOptions());
    const SamplingResult open = sampler.finalize({3, 4}, {-0.1f, -0.2f});
    EXPECT_EQ(open.tokens, (std::vector<int>{3, 4, endToken}));
    EXPECT_EQ(open.logProbs, (std::vector<float>{-0.1f, -0.2f, 0.0f}));
    EXPECT_TRUE(open.completed);

    const SamplingResult closed = sampler.finalize({3, endToken}, {-0.1f, -0.7f});
    EXPECT_EQ(closed.tokens, (std::vector<int>{3, endToken}));
    EXPECT_EQ(closed.logProbs, (std::vector<float>{-0.1f, -0.7f}));

    EXPECT_EQ(sampler.finalize({}, {}).tokens, (std::vector<int>{endToken}));
}

} // namespace
} // namespace parlet
