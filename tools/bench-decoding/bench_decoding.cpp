// Cost of the decoder's own work per step, beside the model run: float16 → float32 logits,
// the filter chain, sampling and the cache update, for a 51 865-entry vocabulary at batch 1.
// The cache argument is the model's channel count E (layers × width).

#include "engine/decoding/LogitsFilter.h"
#include "engine/decoding/TextDecoder.h"
#include "engine/decoding/TokenSampler.h"

#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace {

using namespace parlet;
using korvan::Float16;
using korvan::MLMultiArray;
using korvan::MLMultiArrayDataType;

// Length of every logits row here; the conversions, filters and sampler all run over this many
// entries.
constexpr int vocabularySize = 51865;
// Columns of each key and value cache, and rows of the alignment array that Caches builds.
constexpr int64_t sequenceLength = 224;
// Columns of the alignment array and length of its per-step update row.
constexpr int64_t frames = 1500;

// Builds one 1×1×vocabularySize float16 logits row of normally distributed scores (mean 0, spread
// 4); the fixed seed makes every call and every run return the same row.
std::shared_ptr<MLMultiArray> randomLogits() {
    auto logits = MLMultiArray::make({1, 1, vocabularySize}, MLMultiArrayDataType::float16);
    std::mt19937 generator(3);
    std::normal_distribution<float> score(0.0f, 4.0f);
    Float16* values = logits->data<Float16>();
    for (int i = 0; i < vocabularySize; ++i) {
        values[i] = Float16(score(generator));
    }
    return logits;
}

// A window halfway through: prompt, then text with a few timestamp pairs.
std::vector<int> windowTokens() {
    // Four prompt tokens followed by 60 more, so the window holds 64 tokens in all.
    std::vector<int> tokens{50258, 50259, 50359, 50364};
    for (int i = 0; i < 60; ++i) {
        // Every fifteenth entry (i = 14, 29, 44, 59) is 50364 + 10·i, giving 50504, 50654, 50804
        // and 50954; the rest are 400 + i.
        tokens.push_back(i % 15 == 14 ? 50364 + 10 * i : 400 + i);
    }
    return tokens;
}

// The usual suppression list of a multilingual model: punctuation and symbol tokens.
std::vector<int> suppressList() {
    std::vector<int> ids;
    for (int i = 0; i < 90; ++i) {
        // Precedence makes this 1 + (i·97 % 50000); with i below 90 the product stays under 50000,
        // so the ids run 1, 98, 195 … 8634, all distinct.
        ids.push_back(1 + i * 97 % 50000);
    }
    return ids;
}

// Builds the three filters in the order both benchmarks below run them; the elements are const, so
// the chain is only read during filtering.
std::vector<std::shared_ptr<const LogitsFiltering>> filterChain() {
    const SpecialTokens st;
    return {std::make_shared<SuppressBlankFilter>(st, 4),
            std::make_shared<SuppressTokensFilter>(suppressList()),
            std::make_shared<TimestampRulesFilter>(st, 4, std::nullopt, true)};
}

void BM_ConvertLogits(benchmark::State& state) {
    const auto logits = randomLogits();
    std::vector<float> scores(vocabularySize);
    // Times only the float16-to-float32 conversion of the whole row; DoNotOptimize keeps the
    // result from being discarded.
    for (auto _ : state) {
        korvan::convertHalfToFloat(logits->data<Float16>(), scores.data(), vocabularySize);
        benchmark::DoNotOptimize(scores.data());
    }
}
BENCHMARK(BM_ConvertLogits)->Unit(benchmark::kMicrosecond);

void BM_FilterChain(benchmark::State& state) {
    const auto logits = randomLogits();
    const auto filters = filterChain();
    const std::vector<int> tokens = windowTokens();
    std::vector<float> scores(vocabularySize);
    for (auto _ : state) {
        // Refills scores outside the timed part, so each pass starts from the same converted row
        // and only the filters are timed.
        state.PauseTiming();
        korvan::convertHalfToFloat(logits->data<Float16>(), scores.data(), vocabularySize);
        state.ResumeTiming();
        for (const auto& filter : filters) {
            filter->filterLogits(scores, tokens);
        }
        benchmark::DoNotOptimize(scores.data());
    }
}
BENCHMARK(BM_FilterChain)->Unit(benchmark::kMicrosecond);

// Argument: temperature in hundredths (0 is the greedy pick, otherwise a top-5 draw).
void BM_Sampling(benchmark::State& state) {
    const auto logits = randomLogits();
    std::vector<float> scores(vocabularySize);
    korvan::convertHalfToFloat(logits->data<Float16>(), scores.data(), vocabularySize);
    // The temperature is the argument over 100: Arg(50) gives 0.5 and Arg(0) gives 0.
    GreedyTokenSampler sampler(static_cast<float>(state.range(0)) / 100.0f, 50257,
                               DecodingOptions(), 11);
    std::vector<int> tokens = windowTokens();
    std::vector<float> logProbs(tokens.size(), 0.0f);
    // Reserving room ahead keeps the entry that update adds from reallocating the vectors during
    // the timed loop.
    tokens.reserve(256);
    logProbs.reserve(256);
    for (auto _ : state) {
        // update takes the token and log-probability vectors by move and hands them back with one
        // entry added; popping that entry restores the 64-token window, so every iteration samples
        // at the same length and reuses the same buffers.
        SamplingResult result = sampler.update(std::move(tokens), scores, std::move(logProbs));
        result.tokens.pop_back();
        result.logProbs.pop_back();
        tokens = std::move(result.tokens);
        logProbs = std::move(result.logProbs);
    }
}
BENCHMARK(BM_Sampling)->Arg(0)->Arg(50)->Unit(benchmark::kMicrosecond);

// Holds the two per-channel caches (E × 224, float16), the 224 × 1500 alignment array and one
// constant-filled update for each, all reused by every update call.
struct Caches {
    explicit Caches(int64_t channels)
        : keys(MLMultiArray::make({1, channels, 1, sequenceLength}, MLMultiArrayDataType::float16)),
          values(
              MLMultiArray::make({1, channels, 1, sequenceLength}, MLMultiArrayDataType::float16)),
          alignment(MLMultiArray::make({sequenceLength, frames}, MLMultiArrayDataType::float16)),
          keyUpdate(MLMultiArray::make({1, channels, 1, 1}, MLMultiArrayDataType::float16,
                                       Float16(1.0f))),
          valueUpdate(MLMultiArray::make({1, channels, 1, 1}, MLMultiArrayDataType::float16,
                                         Float16(2.0f))),
          alignmentUpdate(
              MLMultiArray::make({1, frames}, MLMultiArrayDataType::float16, Float16(0.5f))) {}

    // Writes the three updates at the given position: keys and values through updateKVCache, and
    // the alignment row through updateAlignmentWeights.
    void update(int64_t position) {
        TextDecoder::updateKVCache(*keys, *keyUpdate, *values, *valueUpdate, position);
        TextDecoder::updateAlignmentWeights(*alignment, *alignmentUpdate, position);
    }

    std::shared_ptr<MLMultiArray> keys, values, alignment, keyUpdate, valueUpdate, alignmentUpdate;
};

// Argument: channel count E (tiny 4×384, small 12×768, turbo 4×1280, large 32×1280).
void BM_CacheUpdate(benchmark::State& state) {
    Caches caches(state.range(0));
    int64_t position = 0;
    for (auto _ : state) {
        caches.update(position);
        // Cycles position through 0 … 221 (modulo 222), so the written column moves each iteration
        // and wraps before the last two columns.
        position = (position + 1) % (sequenceLength - 2);
    }
}
BENCHMARK(BM_CacheUpdate)
    ->Arg(1536)
    ->Arg(9216)
    ->Arg(5120)
    ->Arg(40960)
    ->Unit(benchmark::kMicrosecond);

// One whole step of non-model work: convert, filter, sample, update the cache (E = 9216).
void BM_WholeStep(benchmark::State& state) {
    const auto logits = randomLogits();
    const auto filters = filterChain();
    GreedyTokenSampler sampler(static_cast<float>(state.range(0)) / 100.0f, 50257,
                               DecodingOptions(), 11);
    Caches caches(9216);
    const std::vector<int> window = windowTokens();
    std::vector<int> tokens = window;
    std::vector<float> logProbs(tokens.size(), 0.0f);
    tokens.reserve(256);
    logProbs.reserve(256);
    std::vector<float> scores(vocabularySize);
    // Starts at the window length (64) and is never advanced, so each iteration writes the same
    // cache column.
    int64_t position = static_cast<int64_t>(tokens.size());
    for (auto _ : state) {
        // Unlike BM_FilterChain, the conversion is timed here as one of the step's four parts.
        korvan::convertHalfToFloat(logits->data<Float16>(), scores.data(), vocabularySize);
        for (const auto& filter : filters) {
            filter->filterLogits(scores, tokens);
        }
        // The same move-in and pop-back pattern as BM_Sampling, so the filters always see the same
        // 64 tokens.
        SamplingResult result = sampler.update(std::move(tokens), scores, std::move(logProbs));
        result.tokens.pop_back();
        result.logProbs.pop_back();
        tokens = std::move(result.tokens);
        logProbs = std::move(result.logProbs);
        caches.update(position);
    }
}
BENCHMARK(BM_WholeStep)->Arg(0)->Arg(50)->Unit(benchmark::kMicrosecond);

} // namespace

// Supplies main, which runs every benchmark registered above.
BENCHMARK_MAIN();
