/*
 * Chooses each decoding step's next token from its float32 scores: the arg-max at temperature 0,
 * otherwise a random draw among the topK highest scores, weighted by their softmax probabilities
 * at that temperature. update appends the token and its log-probability to lists moved in and out,
 * and reports completion when the token is the end token. The sampler owns its generator and
 * reuses two candidate buffers, so every draw changes the instance's state.
 */
#include "engine/decoding/TokenSampler.h"

#include "engine/core/ml/Float16.h"
#include "engine/decoding/LogitsMath.h"

#include <algorithm>
#include <cmath>
#include <immintrin.h>
#include <limits>

namespace parlet {
namespace {

// Inserts (score, id) into the descending list of the best `capacity` candidates; equal scores
// keep the earlier id first.
void insertCandidate(std::vector<float>& scores, std::vector<int>& ids, std::size_t capacity,
                     float score, int id) {
    // A full list only admits a score strictly above its last entry, which is dropped first, so
    // the list never grows past capacity.
    if (scores.size() == capacity) {
        if (!(score > scores.back())) {
            return;
        }
        scores.pop_back();
        ids.pop_back();
    }
    // upper_bound under greater finds the slot after every equal score, keeping ties in arrival
    // order: scores [5, 3] and a new 3 give slot 2.
    const auto position = static_cast<std::size_t>(
        std::upper_bound(scores.begin(), scores.end(), score, std::greater<float>()) -
        scores.begin());
    scores.insert(scores.begin() + static_cast<std::ptrdiff_t>(position), score);
    ids.insert(ids.begin() + static_cast<std::ptrdiff_t>(position), id);
}

} // namespace

// The temperature is rounded to a 16-bit float, so a schedule value of 0 stays exactly 0 and
// selects the arg-max path.
GreedyTokenSampler::GreedyTokenSampler(float temperature, int eotToken,
                                       DecodingOptions decodingOptions,
                                       std::optional<uint64_t> seed)
    : temperature_(static_cast<float>(korvan::Float16(temperature))), eotToken_(eotToken),
      decodingOptions_(std::move(decodingOptions)),
      generator_(seed ? *seed : std::random_device{}()) {}

SamplingResult GreedyTokenSampler::update(std::vector<int> tokens, std::span<const float> logits,
                                          std::vector<float> logProbs) {
    const Pick chosen = pick(logits);
    tokens.push_back(chosen.token);
    logProbs.push_back(chosen.logProb);
    return {std::move(tokens), std::move(logProbs), chosen.token == eotToken_};
}

SamplingResult GreedyTokenSampler::finalize(std::vector<int> tokens,
                                            std::vector<float> logProbs) const {
    if (tokens.empty() || tokens.back() != eotToken_) {
        tokens.push_back(eotToken_);
        logProbs.push_back(0.0f);
    }
    return {std::move(tokens), std::move(logProbs), true};
}

GreedyTokenSampler::Pick GreedyTokenSampler::pick(std::span<const float> logits) {
    return temperature_ == 0.0f ? pickLargest(logits) : drawFromTopK(logits);
}

GreedyTokenSampler::Pick GreedyTokenSampler::pickLargest(std::span<const float> logits) const {
    const std::size_t best = argmaxIndex(logits);
    const float largest = logits.empty() ? -std::numeric_limits<float>::infinity() : logits[best];
    if (!std::isfinite(largest)) {
        return {static_cast<int>(best), -std::numeric_limits<float>::infinity()};
    }
    // log softmax of the largest score: −log Σ exp(x − max).
    return {static_cast<int>(best), -std::log(sumExpShifted(logits, largest, 1.0f))};
}

GreedyTokenSampler::Pick GreedyTokenSampler::drawFromTopK(std::span<const float> logits) {
    const float scale = 1.0f / temperature_;
    const float largest = maxValue(logits);
    if (logits.empty() || !std::isfinite(largest)) {
        return {static_cast<int>(argmaxIndex(logits)), -std::numeric_limits<float>::infinity()};
    }
    // Example: scores [2, 1, 0] at temperature 0.5 (scale 2) shift to [0, −2, −4]; Σ exp ≈ 1.153,
    // so the normaliser is ≈ 0.143.
    const float logNormaliser = std::log(sumExpShifted(logits, largest, scale));

    // The K best scores of the scaled softmax are the K best raw scores (the temperature is
    // positive); most lanes fall below the current K-th score and are skipped eight at a time.
    const std::size_t capacity = static_cast<std::size_t>(
        std::clamp<int64_t>(decodingOptions_.topK, 1, static_cast<int64_t>(logits.size())));
    candidateScores_.clear();
    candidateIds_.clear();
    candidateScores_.reserve(capacity + 1);
    candidateIds_.reserve(capacity + 1);
    const float* x = logits.data();
    const std::size_t n = logits.size();
    std::size_t i = 0;
    // With a full list, eight scores are compared with the K-th in one AVX instruction; a block
    // with no lane strictly above it would be rejected by insertCandidate anyway.
    for (; i + 8 <= n; i += 8) {
        if (candidateScores_.size() == capacity) {
            const __m256 threshold = _mm256_set1_ps(candidateScores_.back());
            const int above =
                _mm256_movemask_ps(_mm256_cmp_ps(_mm256_loadu_ps(x + i), threshold, _CMP_GT_OQ));
            if (above == 0) {
                continue;
            }
        }
        for (std::size_t lane = i; lane < i + 8; ++lane) {
            insertCandidate(candidateScores_, candidateIds_, capacity, x[lane],
                            static_cast<int>(lane));
        }
    }
    for (; i < n; ++i) {
        insertCandidate(candidateScores_, candidateIds_, capacity, x[i], static_cast<int>(i));
    }

    // Probabilities of the candidates, then a draw proportional to them.
    float total = 0;
    for (float& score : candidateScores_) {
        // With topK 2 in the example, the probabilities become ≈ 0.867 and ≈ 0.117; they are not
        // renormalised, the draw is scaled by their total instead.
        score = std::exp((score - largest) * scale - logNormaliser);
        total += score;
    }
    // A uniform value in [0, 1) times the total picks the first candidate whose running sum
    // exceeds it; here a draw below 0.867 picks token 0.
    const double threshold =
        std::uniform_real_distribution<double>(0.0, 1.0)(generator_) * static_cast<double>(total);
    std::size_t chosen = 0;
    double runningSum = 0;
    for (std::size_t k = 0; k < candidateScores_.size(); ++k) {
        runningSum += candidateScores_[k];
        if (runningSum > threshold) {
            chosen = k;
            break;
        }
    }
    const int token = candidateIds_[chosen];
    // The log-probability is under the softmax over all scores, not the top K: token 1 in the
    // example gets −2 − 0.143 = −2.143.
    return {token, (logits[static_cast<std::size_t>(token)] - largest) * scale - logNormaliser};
}

} // namespace parlet
