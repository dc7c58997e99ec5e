#pragma once

// Picks the next token from one step's filtered scores.

#include "engine/records/Models.h"

#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <vector>

namespace parlet {

struct SamplingResult {
    std::vector<int> tokens;
    std::vector<float> logProbs;
    bool completed = false;
};

class TokenSampling {
public:
    virtual ~TokenSampling() = default;

    // Appends the picked token and its log-probability to the given lists (moved in and handed
    // back, so a step allocates nothing). `logits` are the step's float32 scores.
    virtual SamplingResult update(std::vector<int> tokens, std::span<const float> logits,
                                  std::vector<float> logProbs) = 0;

    // Ends the lists with the end token (log-probability 0) unless they already end with it.
    virtual SamplingResult finalize(std::vector<int> tokens, std::vector<float> logProbs) const = 0;
};

// The largest score at temperature 0; otherwise a draw among the `topK` most probable tokens of
// the softmax at that temperature.
class GreedyTokenSampler : public TokenSampling {
public:
    // `seed` makes the draws repeatable (tests); without it the generator is seeded from the
    // system's random device.
    GreedyTokenSampler(float temperature, int eotToken, DecodingOptions decodingOptions,
                       std::optional<uint64_t> seed = std::nullopt);

    // The temperature as stored: rounded to a 16-bit float.
    float temperature() const { return temperature_; }
    int eotToken() const { return eotToken_; }
    const DecodingOptions& decodingOptions() const { return decodingOptions_; }

    SamplingResult update(std::vector<int> tokens, std::span<const float> logits,
                          std::vector<float> logProbs) override;
    SamplingResult finalize(std::vector<int> tokens, std::vector<float> logProbs) const override;

    struct Pick {
        int token = 0;
        float logProb = 0;
    };
    // The token chosen from `logits` with its log-probability under the softmax of all scores
    // divided by the temperature.
    Pick pick(std::span<const float> logits);

private:
    Pick pickLargest(std::span<const float> logits) const;
    Pick drawFromTopK(std::span<const float> logits);

    float temperature_;
    int eotToken_;
    DecodingOptions decodingOptions_;
    std::mt19937_64 generator_;
    // Candidate buffers kept across steps so that a draw allocates nothing.
    std::vector<float> candidateScores_;
    std::vector<int> candidateIds_;
};

} // namespace parlet
