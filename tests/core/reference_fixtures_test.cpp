// Compares the native network with the PyTorch reference (tests/reference/whisper_reference.py).
// The fixtures hold slices of the reference outputs for a known signal; the models are rebuilt
// here by the deterministic generator with the arguments stored in each fixture, so no weights
// are committed. tests/reference/make_fixtures.sh regenerates the fixtures.

#include "engine/core/ml/MLModelLoading.h"
#include "engine/core/ml/MelSpectrogramModel.h"
#include "engine/core/ml/SafeTensors.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <nlohmann/json.hpp>
#include <numbers>
#include <string>
#include <vector>

namespace {

using korvan::MLFeatureProvider;
using korvan::MLModelDescription;
using korvan::MLMultiArray;
using korvan::MLMultiArrayDataType;
using korvan::SafeTensors;

const std::filesystem::path fixtureFolder =
    std::filesystem::path(VENDRA_TEST_DATA_DIR) / "reference";
constexpr int64_t windowSamples = 480000;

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

// Largest |actual − reference| over a fixture tensor [rows, columns] whose element (r, c) is
// compared with actualAt(r, c).
template <class ActualAt>
double maxDeviation(const korvan::SafeTensor& reference, ActualAt actualAt) {
    const int64_t rows = reference.shape.size() == 2 ? reference.shape[0] : 1;
    const int64_t columns = reference.shape.back();
    const float* expected = reference.as<float>();
    double deviation = 0;
    for (int64_t r = 0; r < rows; ++r) {
        for (int64_t c = 0; c < columns; ++c) {
            double difference = std::abs(actualAt(r, c) - expected[r * columns + c]);
            deviation = std::isnan(difference) ? INFINITY : std::max(deviation, difference);
        }
    }
    return deviation;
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
        double deviation = maxDeviation(reference, [&](int64_t band, int64_t column) {
            return mel->get({0, band, 0, column * stride});
        });
        reportDeviation("log-mel " + std::to_string(melCount), deviation);
        // Values lie in about [-1.5, 1.5], where float16 rounding costs up to 2^-11 ≈ 4.9e-4
        // (measured: 4.9e-4) and float32 spectra add under 1e-5. A wrong window, filter or
        // floor moves whole bands by far more than 1e-3.
        EXPECT_LE(deviation, 1e-3);
    }
}

} // namespace
