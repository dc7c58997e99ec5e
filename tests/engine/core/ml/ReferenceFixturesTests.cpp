// Compares the native network with the PyTorch reference (tests/reference/whisper_reference.py).
// The fixtures hold slices of the reference outputs for a known signal; the models are rebuilt
// here by the deterministic generator with the arguments stored in each fixture, so no weights
// are committed. tests/reference/make_fixtures.sh regenerates the fixtures.

#include "engine/core/ml/Float16.h"
#include "engine/core/ml/MLModelLoading.h"
#include "engine/core/ml/MelSpectrogramModel.h"
#include "engine/core/ml/SafeTensors.h"
#include "engine/core/ml/kernels/CpuFeatures.h"
#include "engine/core/ml/ops/WeightMatrix.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <nlohmann/json.hpp>
#include <numbers>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using korvan::MLFeatureProvider;
using korvan::MLModelDescription;
using korvan::MLMultiArray;
using korvan::MLMultiArrayDataType;
using korvan::SafeTensor;
using korvan::SafeTensors;
using nlohmann::json;

const std::filesystem::path fixtureFolder =
    std::filesystem::path(VENDRA_TEST_DATA_DIR) / "reference";
constexpr int64_t windowSamples = 480000;
constexpr int64_t cacheLength = 224;

// Element i: splitmix64 of seed + (i + 1) × golden ratio, top 53 bits mapped to [-1, 1).
// make_fixtures.py computes the same sequence.
std::vector<double> splitmixUniform(uint64_t seed, std::size_t count) {
    std::vector<double> values(count);
    for (std::size_t i = 0; i < count; ++i) {
        uint64_t z = seed + (i + 1) * 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        values[i] = static_cast<double>(z >> 11) * 0x1p-53 * 2.0 - 1.0;
    }
    return values;
}

// The fixtures' 30-s signal: three tones (1 kHz quieter after 15 s) plus noise, silent from
// 25 s. Same operation order as make_fixtures.py, so the float32 samples agree.
std::shared_ptr<MLMultiArray> testSignal(uint64_t seed) {
    auto audio = MLMultiArray::make({windowSamples}, MLMultiArrayDataType::float32);
    float* samples = audio->data<float>();
    std::vector<double> noise = splitmixUniform(seed, windowSamples);
    const double pi = std::numbers::pi;
    for (int64_t i = 0; i < 400000; ++i) {
        double t = static_cast<double>(i) / 16000.0;
        double tone1k = (i < 240000 ? 0.2 : 0.05) * std::sin(2.0 * pi * 1000.0 * t);
        samples[i] = static_cast<float>(0.3 * std::sin(2.0 * pi * 440.0 * t) + tone1k +
                                        0.1 * std::sin(2.0 * pi * 3000.0 * t) + 0.05 * noise[i]);
    }
    return audio;
}

std::shared_ptr<MLMultiArray> logMel(int melCount, const std::shared_ptr<MLMultiArray>& audio) {
    korvan::MelSpectrogramModel model(
        MLModelDescription::parse(korvan::melSpectrogramDescription(melCount).dump()));
    return model.prediction({{"audio", audio}}).featureValue("melspectrogram_features");
}

int metadataInt(const SafeTensors& fixture, const std::string& key) {
    return std::stoi(fixture.metadata().at(key));
}

// Largest |actual(i) − expected[i]| over `count` values; NaN counts as infinitely far.
template <class Actual>
double maxDeviation(const float* expected, int64_t count, Actual actual) {
    double deviation = 0;
    for (int64_t i = 0; i < count; ++i) {
        double difference = std::abs(actual(i) - expected[i]);
        deviation = std::isnan(difference) ? INFINITY : std::max(deviation, difference);
    }
    return deviation;
}

double maxMagnitude(const float* values, int64_t count) {
    double magnitude = 0;
    for (int64_t i = 0; i < count; ++i) {
        magnitude = std::max(magnitude, std::abs(static_cast<double>(values[i])));
    }
    return magnitude;
}

// Measured deviations go to the log so that tolerances can be re-derived when kernels change.
void reportDeviation(const std::string& what, double deviation) {
    std::cout << "[ measured ] " << what << ": max deviation " << deviation << '\n';
}

TEST(ReferenceFixtures, LogMelMatchesReferenceForBothBandCounts) {
    auto fixture = SafeTensors::open(fixtureFolder / "mel.safetensors");
    const int stride = metadataInt(*fixture, "mel_frame_stride");
    auto audio = testSignal(static_cast<uint64_t>(metadataInt(*fixture, "signal_seed")));
    for (int melCount : {80, 128}) {
        SCOPED_TRACE(melCount);
        auto mel = logMel(melCount, audio);
        ASSERT_NE(mel, nullptr);
        const auto& reference = fixture->at("mel" + std::to_string(melCount));
        ASSERT_EQ(reference.shape[0], melCount);
        const int64_t columns = reference.shape[1];
        double deviation = maxDeviation(reference.as<float>(), reference.count(), [&](int64_t i) {
            return mel->get({0, i / columns, 0, i % columns * stride});
        });
        reportDeviation("log-mel " + std::to_string(melCount), deviation);
        // Values lie in about [-1.5, 1.5], where float16 rounding costs up to 2^-11 ≈ 4.9e-4
        // (measured: 4.9e-4) and float32 spectra add under 1e-5. A wrong window, filter or
        // floor moves whole bands by far more than 1e-3.
        EXPECT_LE(deviation, 1e-3);
    }
}

#ifdef VENDRA_MODEL_GENERATOR

// A model folder made by the generator for one test, removed afterwards.
class GeneratedModel {
public:
    GeneratedModel(const json& arguments, const std::string& name)
        : folder_(std::filesystem::temp_directory_path() /
                  ("vendra-reference-" + name + "-" + std::to_string(getpid()))) {
        std::filesystem::remove_all(folder_);
        std::string command = "'" VENDRA_MODEL_GENERATOR "'";
        for (const auto& argument : arguments) {
            command += " '" + argument.get<std::string>() + "'";
        }
        command += " --out '" + folder_.string() + "' > /dev/null";
        if (std::system(command.c_str()) != 0) {
            throw std::runtime_error("model generator failed: " + command);
        }
    }
    ~GeneratedModel() { std::filesystem::remove_all(folder_); }
    GeneratedModel(const GeneratedModel&) = delete;
    GeneratedModel& operator=(const GeneratedModel&) = delete;

    std::shared_ptr<korvan::MLModel> load(const std::string& name) const {
        return korvan::loadMLModel(korvan::detectModelURL(folder_, name),
                                   korvan::MLComputeUnits::cpuOnly);
    }

private:
    std::filesystem::path folder_;
};

// The fixtures' stale cache: multiples of 1/256 in [-2, 2), exact in float16.
std::shared_ptr<MLMultiArray> staleCache(uint64_t seed, int64_t channels) {
    auto cache = MLMultiArray::make({1, channels, 1, cacheLength}, MLMultiArrayDataType::float16);
    std::vector<double> values = splitmixUniform(seed, static_cast<std::size_t>(cache->count()));
    for (int64_t i = 0; i < cache->count(); ++i) {
        cache->set(i, std::floor(values[static_cast<std::size_t>(i)] * 512.0) / 256.0);
    }
    return cache;
}

// The step inputs of position p: the update mask marks p, the padding mask opens 0..p.
MLFeatureProvider stepInputs(int32_t token, int32_t position,
                             const std::shared_ptr<MLMultiArray>& keyCache,
                             const std::shared_ptr<MLMultiArray>& valueCache,
                             const std::shared_ptr<MLMultiArray>& encoderOutput) {
    auto updateMask = MLMultiArray::make({1, cacheLength}, MLMultiArrayDataType::int32);
    updateMask->set(position, 1);
    auto paddingMask = MLMultiArray::make({1, cacheLength}, MLMultiArrayDataType::float16);
    for (int64_t i = position + 1; i < cacheLength; ++i) {
        paddingMask->set(i, -10000.0);
    }
    return {{"input_ids", MLMultiArray::from({token})},
            {"cache_length", MLMultiArray::from({position})},
            {"key_cache", keyCache},
            {"value_cache", valueCache},
            {"kv_cache_update_mask", updateMask},
            {"decoder_key_padding_mask", paddingMask},
            {"encoder_output_embeds", encoderOutput}};
}

void writeCacheColumn(MLMultiArray& cache, const MLMultiArray& update, int64_t position) {
    for (int64_t channel = 0; channel < update.count(); ++channel) {
        cache.set(channel * cacheLength + position, update.get(channel));
    }
}

// Deviation relative to the largest reference magnitude of the compared values, so that one
// bound serves tensors of any scale.
template <class Actual>
double relativeDeviation(const std::string& what, const float* expected, int64_t count,
                         Actual actual) {
    double deviation = maxDeviation(expected, count, actual) / maxMagnitude(expected, count);
    reportDeviation(what + " (relative)", deviation);
    return deviation;
}

// Tolerances, relative to the largest reference magnitude of each tensor. The reference
// computes in float64 from the same float16 inputs; the runtime multiplies bf16 operands with
// float32 accumulation where the CPU offers bf16 (2^-9 relative per operand) and rounds every
// output to float16 (2^-11). Worst deviations measured over the f32, f16 and int8 models on an
// AVX-512 bf16 machine: encoder 3.3e-3, logits 3.8e-3, cache updates 4.4e-3, alignment weights
// 6.6e-3 (the decoder step itself computes in float; its inputs carry the encoder's and the
// cross-attention's bf16 rounding). The bounds leave about 3x margin. Faults stand far above them:
// the token at the neighbouring position's embedding moves logits by 0.16, a layer-norm epsilon of
// 1e-3 by 0.06, averaging one alignment head instead of both moves the weights by 0.9. (The bounds
// cannot tell the exact GELU from its tanh form, 2e-4; the op tests do.)
constexpr double encoderTolerance = 1e-2;
// The int8 model's encoder also rounds its activations to int8 (a scale per frame) for the
// integer products: measured 8.3e-3.
constexpr double compactEncoderTolerance = 2.5e-2;
constexpr double logitsTolerance = 2e-2;
constexpr double cacheUpdateTolerance = 2e-2;
constexpr double alignmentTolerance = 2e-2;

// What rounding the reference's values to float16 costs, relative to their largest magnitude:
// the floor no float16 output can go below.
double float16Floor(const float* expected, int64_t count) {
    double deviation = 0;
    for (int64_t i = 0; i < count; ++i) {
        deviation =
            std::max(deviation, std::abs(double(korvan::Float16(expected[i])) - expected[i]));
    }
    return deviation / maxMagnitude(expected, count);
}

// Arithmetic modes: the default (bf16 where the processor has it), exact arithmetic, and exact
// arithmetic on the baseline AVX2 kernels. The exact modes must stay within twice the float16
// floor of the encoder output, logits and cache updates (measured: 1.0-1.05x on both kernel
// paths). The alignment weights are a softmax of scores against the encoder output, which the
// interface itself rounds to float16, and the softmax amplifies that rounding: they get five
// times their floor (measured: up to 3.6x; bf16 arithmetic puts them near 10x).
enum class Mode { fast, exact, exactBaseline };

class ReferenceModel : public ::testing::TestWithParam<std::tuple<std::string, Mode>> {
protected:
    void SetUp() override {
        mode = std::get<1>(GetParam());
        korvan::setExactArithmetic(mode != Mode::fast);
        korvan::setIsaCeiling(mode == Mode::exactBaseline ? korvan::IsaLevel::avx2
                                                          : korvan::IsaLevel::amx);
    }
    void TearDown() override {
        korvan::setExactArithmetic(false);
        korvan::setIsaCeiling(korvan::IsaLevel::amx);
    }
    // Within the fast tolerance, or twice the float16 floor in the exact modes.
    void expectWithin(double deviation, double fastTolerance, const float* expected, int64_t count,
                      double floors = 2) const {
        if (mode == Mode::fast) {
            EXPECT_LE(deviation, fastTolerance);
            return;
        }
        const double floor = float16Floor(expected, count);
        reportDeviation("  float16 floor", floor);
        EXPECT_LE(deviation, floors * floor);
    }
    Mode mode = Mode::fast;
};

TEST_P(ReferenceModel, EncoderAndDecoderStepsMatchReference) {
    const std::string name = std::get<0>(GetParam());
    auto fixture = SafeTensors::open(fixtureFolder / (name + ".safetensors"));
    const auto& metadata = fixture->metadata();
    GeneratedModel model(json::parse(metadata.at("generator_arguments")), name);

    auto audio = testSignal(static_cast<uint64_t>(metadataInt(*fixture, "signal_seed")));
    auto mel = model.load("MelSpectrogram")
                   ->prediction({{"audio", audio}})
                   .featureValue("melspectrogram_features");
    auto encoderOutput = model.load("AudioEncoder")
                             ->prediction({{"melspectrogram_features", mel}})
                             .featureValue("encoder_output_embeds");
    ASSERT_NE(encoderOutput, nullptr);

    const SafeTensor& encoderReference = fixture->at("encoder_output");
    const int encoderStride = metadataInt(*fixture, "encoder_position_stride");
    const int64_t encoderColumns = encoderReference.shape[1];
    expectWithin(
        relativeDeviation("encoder output", encoderReference.as<float>(), encoderReference.count(),
                          [&](int64_t i) {
                              return encoderOutput->get(
                                  {0, i / encoderColumns, 0, i % encoderColumns * encoderStride});
                          }),
        name == "test_int8" ? compactEncoderTolerance : encoderTolerance,
        encoderReference.as<float>(), encoderReference.count());

    auto decoder = model.load("TextDecoder");
    const int64_t channels = *decoder->description().inputDimension("key_cache", 1);
    auto keyCache =
        staleCache(static_cast<uint64_t>(metadataInt(*fixture, "key_cache_seed")), channels);
    auto valueCache =
        staleCache(static_cast<uint64_t>(metadataInt(*fixture, "value_cache_seed")), channels);
    auto tokens = json::parse(metadata.at("token_ids")).get<std::vector<int32_t>>();
    auto positions = json::parse(metadata.at("positions")).get<std::vector<int32_t>>();
    const int logitsStride = metadataInt(*fixture, "logits_stride");
    const int alignmentStride = metadataInt(*fixture, "alignment_stride");
    const SafeTensor& logits = fixture->at("logits");
    const SafeTensor& keyUpdates = fixture->at("key_cache_updates");
    const SafeTensor& valueUpdates = fixture->at("value_cache_updates");
    const SafeTensor& alignment = fixture->at("alignment_heads_weights");
    ASSERT_EQ(keyUpdates.shape[1], channels);

    for (std::size_t step = 0; step < tokens.size(); ++step) {
        const int32_t position = positions[step];
        SCOPED_TRACE("position " + std::to_string(position));
        auto out = decoder->prediction(
            stepInputs(tokens[step], position, keyCache, valueCache, encoderOutput));
        const std::string at = " at " + std::to_string(position);
        const int64_t s = static_cast<int64_t>(step);

        auto actualLogits = out.featureValue("logits");
        auto keys = out.featureValue("key_cache_updates");
        auto values = out.featureValue("value_cache_updates");
        auto weights = out.featureValue("alignment_heads_weights");
        ASSERT_TRUE(actualLogits && keys && values && weights);

        const int64_t logitColumns = logits.shape[1];
        const float* expectedLogits = logits.as<float>() + s * logitColumns;
        expectWithin(relativeDeviation("logits" + at, expectedLogits, logitColumns,
                                       [&](int64_t i) {
                                           return actualLogits->get({0, 0, i * logitsStride});
                                       }),
                     logitsTolerance, expectedLogits, logitColumns);

        const float* expectedKeys = keyUpdates.as<float>() + s * channels;
        expectWithin(relativeDeviation("key updates" + at, expectedKeys, channels,
                                       [&](int64_t i) { return keys->get(i); }),
                     cacheUpdateTolerance, expectedKeys, channels);
        const float* expectedValues = valueUpdates.as<float>() + s * channels;
        expectWithin(relativeDeviation("value updates" + at, expectedValues, channels,
                                       [&](int64_t i) { return values->get(i); }),
                     cacheUpdateTolerance, expectedValues, channels);

        const int64_t alignmentColumns = alignment.shape[1];
        const float* expectedWeights = alignment.as<float>() + s * alignmentColumns;
        expectWithin(
            relativeDeviation("alignment weights" + at, expectedWeights, alignmentColumns,
                              [&](int64_t i) { return weights->get(i * alignmentStride); }),
            alignmentTolerance, expectedWeights, alignmentColumns, 5);

        writeCacheColumn(*keyCache, *keys, position);
        writeCacheColumn(*valueCache, *values, position);
    }
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<std::string, Mode>>& info) {
    static const char* const modes[] = {"fast", "exact", "exact_avx2"};
    return std::get<0>(info.param) + "_" + modes[int(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Precisions, ReferenceModel,
                         ::testing::Combine(::testing::Values("test_f32", "test_f16", "test_int8"),
                                            ::testing::Values(Mode::fast, Mode::exact,
                                                              Mode::exactBaseline)),
                         caseName);

// The compact model (the same weights as int8 with a scale per row, multiplied on the int8
// kernels) against the float16 model: logits within a stated tolerance of the float16 reference
// and the same greedy token at every step as the float16 model run here.
TEST(CompactModel, FollowsTheHalfModel) {
    auto halfFixture = SafeTensors::open(fixtureFolder / "test_f16.safetensors");
    auto compactFixture = SafeTensors::open(fixtureFolder / "test_int8.safetensors");
    const auto& metadata = halfFixture->metadata();
    GeneratedModel half(json::parse(metadata.at("generator_arguments")), "half");
    GeneratedModel compact(json::parse(compactFixture->metadata().at("generator_arguments")),
                           "compact");
    auto audio = testSignal(static_cast<uint64_t>(metadataInt(*halfFixture, "signal_seed")));
    auto mel = half.load("MelSpectrogram")
                   ->prediction({{"audio", audio}})
                   .featureValue("melspectrogram_features");
    auto tokens = json::parse(metadata.at("token_ids")).get<std::vector<int32_t>>();
    auto positions = json::parse(metadata.at("positions")).get<std::vector<int32_t>>();

    // Logits of every step of one model, vocabulary-long rows.
    const auto run = [&](const GeneratedModel& model) {
        auto encoderOutput = model.load("AudioEncoder")
                                 ->prediction({{"melspectrogram_features", mel}})
                                 .featureValue("encoder_output_embeds");
        auto decoder = model.load("TextDecoder");
        const int64_t channels = *decoder->description().inputDimension("key_cache", 1);
        auto keyCache = staleCache(
            static_cast<uint64_t>(metadataInt(*halfFixture, "key_cache_seed")), channels);
        auto valueCache = staleCache(
            static_cast<uint64_t>(metadataInt(*halfFixture, "value_cache_seed")), channels);
        std::vector<std::vector<float>> logits;
        for (std::size_t step = 0; step < tokens.size(); ++step) {
            auto out = decoder->prediction(
                stepInputs(tokens[step], positions[step], keyCache, valueCache, encoderOutput));
            const MLMultiArray& l = *out.featureValue("logits");
            std::vector<float> row(static_cast<std::size_t>(l.count()));
            for (std::size_t i = 0; i < row.size(); ++i) {
                row[i] = static_cast<float>(l.get(static_cast<int64_t>(i)));
            }
            logits.push_back(std::move(row));
            writeCacheColumn(*keyCache, *out.featureValue("key_cache_updates"), positions[step]);
            writeCacheColumn(*valueCache, *out.featureValue("value_cache_updates"),
                             positions[step]);
        }
        return logits;
    };
    const auto halfLogits = run(half);
    const auto compactLogits = run(compact);

    const SafeTensor& reference = halfFixture->at("logits");
    const int64_t columns = reference.shape[1];
    const int stride = metadataInt(*halfFixture, "logits_stride");
    for (std::size_t step = 0; step < tokens.size(); ++step) {
        SCOPED_TRACE("position " + std::to_string(positions[step]));
        const auto& row = compactLogits[step];
        // Measured: 1.5e-2 to 2.6e-2, what rounding the weights to int8 alone moves the
        // float16 reference by (1.5e-2 to 2.7e-2, between the two reference fixtures).
        EXPECT_LE(relativeDeviation("compact logits against the float16 reference",
                                    reference.as<float>() + int64_t(step) * columns, columns,
                                    [&](int64_t i) { return row[std::size_t(i * stride)]; }),
                  4e-2);
        const auto argmax = [](const std::vector<float>& v) {
            return std::max_element(v.begin(), v.end()) - v.begin();
        };
        EXPECT_EQ(argmax(row), argmax(halfLogits[step]));
    }
}

#endif

} // namespace
