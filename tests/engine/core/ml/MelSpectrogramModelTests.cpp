/*
 * Tests the log-mel front end against a direct double-precision computation kept in the same file.
 * Helpers build a model from a generated description for a band count and sample count, wrap audio
 * in a 1-D float32 array, and synthesise a deterministic tone with Gaussian noise; the model's
 * output is read as a float16 array of shape {1, bands, 1, frames}. Further tests check the frame
 * count of a long window, which band a tone peaks in, the filter-bank areas and the rejection of
 * wrong inputs and inconsistent descriptions.
 */
#include "engine/core/ml/MelSpectrogramModel.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <random>

using namespace korvan;

namespace {

MelSpectrogramModel makeModel(int bands, int64_t samples) {
    // The description is serialised and parsed back, so the model is built through the same parse
    // path as a loaded description.
    return MelSpectrogramModel(
        MLModelDescription::parse(melSpectrogramDescription(bands, samples).dump()));
}

std::shared_ptr<MLMultiArray> audioArray(const std::vector<float>& samples) {
    auto audio =
        MLMultiArray::make({static_cast<int64_t>(samples.size())}, MLMultiArrayDataType::float32);
    std::copy(samples.begin(), samples.end(), audio->data<float>());
    return audio;
}

// Mel scale that is linear below 1 kHz at 3/200 mel per Hz, so 1000 Hz is 15 mel, and logarithmic
// above, adding 27 mel per factor of 6.4; slaneyHz is its inverse.
double slaneyMel(double hz) {
    return hz < 1000 ? hz * 3 / 200 : 15 + 27 * std::log(hz / 1000) / std::log(6.4);
}

double slaneyHz(double mel) {
    return mel < 15 ? mel * 200 / 3 : 1000 * std::pow(6.4, (mel - 15) / 27);
}

// Straightforward log-mel in double precision: reflect padding, periodic Hann window, a direct
// DFT per frame, triangular Slaney filters with area normalisation, log10, clamp and scale.
std::vector<double> naiveLogMel(const std::vector<float>& audio, int bands) {
    // 400-sample window, hop of 160 and 400/2 + 1 = 201 frequency bins; at 16 kHz the bins are 40
    // Hz apart.
    const int n = 400, hop = 160, bins = 201;
    const int64_t length = static_cast<int64_t>(audio.size());
    std::vector<double> padded;
    // Reflection mirrors 200 samples on each side without repeating the edge sample: the start is
    // audio[200] down to audio[1], the end audio[length-2] down to audio[length-201].
    for (int64_t i = 200; i >= 1; --i) {
        padded.push_back(audio[i]);
    }
    padded.insert(padded.end(), audio.begin(), audio.end());
    for (int64_t i = length - 2; i >= length - 201; --i) {
        padded.push_back(audio[i]);
    }
    // One frame per hop: 8000 samples give 50 frames and 480000 give 3000.
    const int64_t frames = length / hop;

    std::vector<double> edges(bands + 2);
    for (int i = 0; i < bands + 2; ++i) {
        // bands + 2 edges spaced equally in mel from 0 to mel(8000); band b rises from edges[b] to
        // edges[b+1] and falls back to zero at edges[b+2].
        edges[i] = slaneyHz(slaneyMel(8000) * i / (bands + 1));
    }
    std::vector<double> result(bands * frames);
    std::vector<double> power(bins);
    for (int64_t t = 0; t < frames; ++t) {
        for (int k = 0; k < bins; ++k) {
            double re = 0, im = 0;
            for (int j = 0; j < n; ++j) {
                double windowed =
                    padded[t * hop + j] * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * j / n));
                re += windowed * std::cos(2 * std::numbers::pi * k * j / n);
                im -= windowed * std::sin(2 * std::numbers::pi * k * j / n);
            }
            power[k] = re * re + im * im;
        }
        for (int b = 0; b < bands; ++b) {
            double energy = 0;
            for (int k = 0; k < bins; ++k) {
                double hz = k * 40.0;
                double up = (hz - edges[b]) / (edges[b + 1] - edges[b]);
                double down = (edges[b + 2] - hz) / (edges[b + 2] - edges[b + 1]);
                // 2 / (edges[b+2] - edges[b]) is the peak height of a triangle of unit area over
                // that base.
                energy +=
                    std::max(0.0, std::min(up, down)) * 2 / (edges[b + 2] - edges[b]) * power[k];
            }
            // Band-major layout matches the model's {1, bands, 1, frames} output read linearly;
            // the 1e-10 floor keeps log10 finite on silence.
            result[b * frames + t] = std::log10(std::max(energy, 1e-10));
        }
    }
    double top = *std::max_element(result.begin(), result.end());
    for (double& value : result) {
        // Values below the peak minus 8 are raised to it, then (x + 4) / 4 rescales every value.
        value = (std::max(value, top - 8) + 4) / 4;
    }
    return result;
}

std::vector<float> toneWithNoise(int64_t count, double hz, float noise) {
    // Fixed seed, so equal arguments always give equal samples.
    std::mt19937 random(7);
    std::normal_distribution<float> gaussian(0.0f, noise);
    std::vector<float> samples(count);
    for (int64_t i = 0; i < count; ++i) {
        samples[i] = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * hz * i / 16000)) +
                     gaussian(random);
    }
    return samples;
}

} // namespace

TEST(MelSpectrogramModel, MatchesAStraightforwardComputation) {
    for (int bands : {80, 128}) {
        const int64_t samples = 8000;
        auto audio = toneWithNoise(samples, 440, 0.05f);
        // Quiet silence in the middle reaches the dynamic-range clamp.
        std::fill(audio.begin() + 3000, audio.begin() + 5000, 0.0f);
        auto model = makeModel(bands, samples);
        auto features = model.prediction({{"audio", audioArray(audio)}})
                            .featureValue("melspectrogram_features");
        ASSERT_NE(features, nullptr);
        EXPECT_EQ(features->shape(), (std::vector<int64_t>{1, bands, 1, 50}));
        EXPECT_EQ(features->dataType(), MLMultiArrayDataType::float16);

        auto expected = naiveLogMel(audio, bands);
        // Sizes must agree before the element-wise comparison: 80 or 128 bands times 50 frames.
        ASSERT_EQ(static_cast<int64_t>(expected.size()), features->count());
        double worst = 0;
        for (int64_t i = 0; i < features->count(); ++i) {
            worst = std::max(worst, std::abs(features->get(i) - expected[i]));
        }
        // float16 output: half an ulp near 2 is 0.001.
        EXPECT_LT(worst, 2.5e-3) << bands << " bands";
    }
}

TEST(MelSpectrogramModel, FullWindowOfAToneGives3000FramesPeakingInItsBand) {
    // 480000 samples at a hop of 160 yield 3000 frames.
    auto model = makeModel(80, 480000);
    EXPECT_EQ(model.frameCount(), 3000);
    auto features = model.prediction({{"audio", audioArray(toneWithNoise(480000, 1000, 0.0f))}})
                        .featureValue("melspectrogram_features");
    ASSERT_EQ(features->shape(), (std::vector<int64_t>{1, 80, 1, 3000}));

    // The band whose centre lies nearest 1 kHz on the Slaney scale.
    const double spacing = slaneyMel(8000) / 81;
    int nearest = 0;
    for (int b = 0; b < 80; ++b) {
        if (std::abs((b + 1) * spacing - slaneyMel(1000)) <
            std::abs((nearest + 1) * spacing - slaneyMel(1000))) {
            nearest = b;
        }
    }
    // Frames near the start, middle and end, so the reflected padding at both edges is covered.
    for (int64_t frame : {int64_t{5}, int64_t{1500}, int64_t{2990}}) {
        int loudest = 0;
        for (int b = 1; b < 80; ++b) {
            if (features->get({0, b, 0, frame}) > features->get({0, loudest, 0, frame})) {
                loudest = b;
            }
        }
        EXPECT_EQ(loudest, nearest) << "frame " << frame;
        // Far from the tone the energy sits at the floor, 8 below the peak (2 after scaling).
        EXPECT_NEAR(features->get({0, 70, 0, frame}), features->get({0, nearest, 0, frame}) - 2,
                    2e-3);
    }
}

TEST(MelSpectrogramModel, FilterBankHasSlaneyAreaNormalisation) {
    auto bank = makeModel(80, 16000).denseFilterBank();
    // Row-major: one row of 201 bin weights per band.
    ASSERT_EQ(bank.size(), 80u * 201u);
    for (int b = 0; b < 80; ++b) {
        double area = 0;
        for (int k = 0; k < 201; ++k) {
            // Summing each weight times the 40 Hz bin spacing approximates the triangle's
            // integral.
            area += bank[b * 201 + k] * 40.0;
        }
        EXPECT_GT(area, 0.0) << "band " << b << " sees no bin";
        // Each triangle has unit area; sampling at 40 Hz approximates it well for wide bands.
        if (b >= 60) {
            EXPECT_NEAR(area, 1.0, 0.03) << "band " << b;
        }
    }
}

TEST(MelSpectrogramModel, RejectsWrongInputsAndInconsistentDescriptions) {
    auto model = makeModel(80, 16000);
    // No inputs, one sample short of the described 16000, and a float16 array in place of float32
    // are each rejected.
    EXPECT_THROW(model.prediction({}), MLModelError);
    EXPECT_THROW(model.prediction({{"audio", audioArray(std::vector<float>(15999))}}),
                 MLModelError);
    EXPECT_THROW(
        model.prediction({{"audio", MLMultiArray::make({16000}, MLMultiArrayDataType::float16)}}),
        MLModelError);
    auto bad = melSpectrogramDescription(80, 16000);
    // 16000 samples make 100 frames, so an output shape of 99 frames contradicts the input and the
    // description is refused.
    bad["outputs"][0]["shape"] = {1, 80, 1, 99};
    EXPECT_THROW(MelSpectrogramModel(MLModelDescription::parse(bad.dump())), MLModelError);
    EXPECT_THROW(makeModel(80, 100), MLModelError);
}
