/*
 * Computes a log-mel spectrogram entirely in code and serves it as a model of kind
 * "MelSpectrogram". The constructor reads the sample, band and frame counts from the description's
 * shapes, then builds a periodic Hann window and one sparse triangular filter per mel band.
 * prediction splits the frames into tasks of framesPerTask on the shared ComputePool. In each
 * task, computeLogMel reflects, windows and transforms each frame, then applies the filters and
 * takes log10. The result is then clamped to dynamicRange below its maximum, rescaled and
 * converted to float16. melSpectrogramDescription builds a description whose shapes satisfy the
 * constructor's checks.
 */
#include "engine/core/ml/MelSpectrogramModel.h"

#include "engine/core/ml/ComputePool.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace korvan {

namespace {

// Energies below this are raised to it, so log10 never sees zero and the lowest possible value is
// -10.
constexpr float logFloor = 1e-10f;
constexpr float dynamicRange = 8.0f;
// Frames per parallel task. The last task may get fewer.
constexpr int64_t framesPerTask = 100;

// Slaney's mel scale: linear below 1 kHz, logarithmic above.
constexpr double linearMelStep = 200.0 / 3.0;
constexpr double logRegionHz = 1000.0;
constexpr double logRegionMel = logRegionHz / linearMelStep;
const double logMelStep = std::log(6.4) / 27.0;

double hzToMel(double hz) {
    // At 1000 Hz both branches give 15 mel (1000 / (200/3)), so the scale is continuous. melToHz
    // inverts it piecewise at the same point.
    if (hz < logRegionHz) {
        return hz / linearMelStep;
    }
    return logRegionMel + std::log(hz / logRegionHz) / logMelStep;
}

double melToHz(double mel) {
    if (mel < logRegionMel) {
        return mel * linearMelStep;
    }
    return logRegionHz * std::exp(logMelStep * (mel - logRegionMel));
}

} // namespace

MelSpectrogramModel::MelSpectrogramModel(MLModelDescription description)
    : MLModel(std::move(description)), fft_(fftSize) {
    // Index 0 of the audio shape is the sample count. The output shape [1, bands, 1, frames] gives
    // the band count at index 1 and the frame count at index 3.
    auto samples = this->description().inputDimension("audio", 0);
    auto bands = this->description().outputDimension("melspectrogram_features", 1);
    auto frames = this->description().outputDimension("melspectrogram_features", 3);
    if (!samples || !bands || !frames) {
        throw MLModelError("MelSpectrogram description lacks the shapes of its features");
    }
    // Reflection mirrors up to fftSize/2 samples past each end, so the signal must be longer than
    // that. The frame count must equal samples / hopLength, so that computeLogMel and the output
    // array agree.
    if (*samples <= fftSize / 2 || *bands < 1 || *bands > 1024 || *frames != *samples / hopLength) {
        throw MLModelError("MelSpectrogram description has inconsistent shapes");
    }
    sampleCount_ = *samples;
    melCount_ = static_cast<int>(*bands);
    frameCount_ = *frames;

    window_.resize(fftSize);
    for (int n = 0; n < fftSize; ++n) {
        // The periodic form divides by fftSize, not fftSize - 1, so the window is 0 at n = 0 and 1
        // at n = fftSize/2.
        window_[n] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * n / fftSize));
    }

    const int bins = static_cast<int>(fft_.binCount());
    // The melCount + 2 edges are equally spaced in mel from 0 to half the sample rate. Band i uses
    // edges i, i+1 and i+2 as its lower, center and upper frequencies.
    const double maximumMel = hzToMel(sampleRate / 2.0);
    std::vector<double> edges(melCount_ + 2);
    for (int i = 0; i < melCount_ + 2; ++i) {
        edges[i] = melToHz(maximumMel * i / (melCount_ + 1));
    }
    for (int band = 0; band < melCount_; ++band) {
        double lower = edges[band], center = edges[band + 1], upper = edges[band + 2];
        // Each triangle is scaled by 2 / its width in Hz, so wider high-frequency bands do not
        // collect more energy just by covering more bins.
        double areaNormalisation = 2.0 / (upper - lower);
        Filter filter;
        filter.firstBin = -1;
        for (int bin = 0; bin < bins; ++bin) {
            double hz = static_cast<double>(bin) * sampleRate / fftSize;
            double rising = (hz - lower) / (center - lower);
            double falling = (upper - hz) / (upper - center);
            // The weight rises from 0 at lower to 1 at center and falls to 0 at upper, then is
            // multiplied by the normalisation. Outside that span it is 0.
            double weight = std::max(0.0, std::min(rising, falling)) * areaNormalisation;
            if (weight > 0) {
                if (filter.firstBin < 0) {
                    filter.firstBin = bin;
                }
                // Only the span from the first to the last nonzero bin is stored. A zero-weight
                // bin inside the span is filled by resize with 0.
                filter.weights.resize(bin - filter.firstBin + 1, 0.0f);
                filter.weights.back() = static_cast<float>(weight);
            }
        }
        // A band that covers no bin keeps empty weights. Its firstBin of -1 becomes 0, so index
        // arithmetic never goes negative.
        filter.firstBin = std::max(filter.firstBin, 0);
        filters_.push_back(std::move(filter));
    }
}

// Expands the sparse filters into a band-major matrix of bands × binCount weights.
std::vector<float> MelSpectrogramModel::denseFilterBank() const {
    const std::size_t bins = fft_.binCount();
    std::vector<float> dense(filters_.size() * bins, 0.0f);
    for (std::size_t band = 0; band < filters_.size(); ++band) {
        const Filter& filter = filters_[band];
        for (std::size_t k = 0; k < filter.weights.size(); ++k) {
            dense[band * bins + filter.firstBin + k] = filter.weights[k];
        }
    }
    return dense;
}

// log10 mel energies of frames [firstFrame, endFrame), written band-major into logMel.
void MelSpectrogramModel::computeLogMel(const float* audio, float* logMel, int64_t firstFrame,
                                        int64_t endFrame) const {
    const int64_t pad = fftSize / 2;
    std::vector<float> frame(fftSize);
    std::vector<float> power(fft_.binCount());
    std::vector<std::complex<float>> scratch;
    const float silence = std::log10(logFloor);
    for (int64_t t = firstFrame; t < endFrame; ++t) {
        bool silent = true;
        for (int n = 0; n < fftSize; ++n) {
            // Position in the unpadded signal, mirrored at both ends without repeating the edge.
            int64_t position = t * hopLength + n - pad;
            if (position < 0) {
                // With pad = fftSize/2, frame 0 at n = 0 reads position -pad, which reflects to
                // pad. Index -1 becomes 1, and index sampleCount becomes sampleCount - 2.
                position = -position;
            } else if (position >= sampleCount_) {
                position = 2 * (sampleCount_ - 1) - position;
            }
            frame[n] = audio[position] * window_[n];
            // Set only when every windowed sample is exactly zero.
            silent = silent && frame[n] == 0.0f;
        }
        // The padding of a short window: a frame of zeros has no energy in any band, so its
        // transform is skipped (the result is the same).
        if (silent) {
            for (int band = 0; band < melCount_; ++band) {
                // All bands get log10(logFloor) = -10, the same value the filters would give for
                // zero energy.
                logMel[band * frameCount_ + t] = silence;
            }
            continue;
        }
        // Each call has its own frame, power and scratch buffers, so concurrent tasks share only
        // the read-only model state. scratch is reused across the frames of one call.
        fft_.powerSpectrum(frame.data(), power.data(), scratch);
        for (int band = 0; band < melCount_; ++band) {
            const Filter& filter = filters_[band];
            float energy = 0.0f;
            for (std::size_t k = 0; k < filter.weights.size(); ++k) {
                energy += filter.weights[k] * power[filter.firstBin + k];
            }
            // The layout is band-major, band × frameCount + t, and each task writes only its own
            // frame columns.
            logMel[band * frameCount_ + t] = std::log10(std::max(energy, logFloor));
        }
    }
}

MLFeatureProvider MelSpectrogramModel::prediction(const MLFeatureProvider& inputs) const {
    auto audio = requireInput(inputs, "audio");
    // The computation reads exactly sampleCount_ floats, so type and length are checked here
    // directly.
    if (audio->dataType() != MLMultiArrayDataType::float32 || audio->count() != sampleCount_) {
        throw MLModelError("Input audio must be float32 with " + std::to_string(sampleCount_) +
                           " samples");
    }
    const float* samples = audio->data<float>();
    std::vector<float> logMel(static_cast<std::size_t>(melCount_) * frameCount_);
    // Ceiling division: 3000 frames make 30 tasks, and 3001 make 31, with the last task doing one
    // frame.
    const std::size_t tasks =
        static_cast<std::size_t>((frameCount_ + framesPerTask - 1) / framesPerTask);
    ComputePool::shared().parallelFor(tasks, [&](std::size_t task) {
        int64_t first = static_cast<int64_t>(task) * framesPerTask;
        computeLogMel(samples, logMel.data(), first, std::min(first + framesPerTask, frameCount_));
    });

    // The maximum is taken over all bands and frames together, not per band.
    float maximum = -std::numeric_limits<float>::infinity();
    for (float value : logMel) {
        maximum = std::max(maximum, value);
    }
    const float lowest = maximum - dynamicRange;
    for (float& value : logMel) {
        // With a maximum of -1, values below -9 become -9. The mapping (v + 4) / 4 then sends -1
        // to 0.75 and -9 to -1.25.
        value = (std::max(value, lowest) + 4.0f) / 4.0f;
    }

    auto features =
        MLMultiArray::make({1, melCount_, 1, frameCount_}, MLMultiArrayDataType::float16);
    // The row-major layout of [1, melCount, 1, frameCount] equals logMel's band-major order, so
    // the values are converted in place without reordering.
    convertFloatToHalf(logMel.data(), features->data<Float16>(), logMel.size());
    MLFeatureProvider outputs;
    outputs.set("melspectrogram_features", std::move(features));
    return outputs;
}

nlohmann::json melSpectrogramDescription(int melCount, int64_t sampleCount) {
    // The output's last size is sampleCount / hopLength, matching the constructor's frame check. A
    // model built from this description is therefore accepted whenever sampleCount exceeds
    // fftSize/2 and melCount is from 1 to 1024.
    return {
        {"format_version", 1},
        {"kind", "MelSpectrogram"},
        {"dims", {{"n_mels", melCount}}},
        {"inputs", {{{"name", "audio"}, {"type", "float32"}, {"shape", {sampleCount}}}}},
        {"outputs",
         {{{"name", "melspectrogram_features"},
           {"type", "float16"},
           {"shape", {1, melCount, 1, sampleCount / MelSpectrogramModel::hopLength}}}}},
    };
}

void registerMelSpectrogramModel(MLModelRegistry& registry) {
    // This kind has no weights, so the factory ignores the tensors and the requested compute
    // units.
    registry.registerKind("MelSpectrogram",
                          [](MLModelDescription description, std::shared_ptr<const SafeTensors>,
                             MLComputeUnits) -> std::shared_ptr<MLModel> {
                              return std::make_shared<MelSpectrogramModel>(std::move(description));
                          });
}

} // namespace korvan
