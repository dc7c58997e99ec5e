#pragma once

#include "engine/core/ml/MLModelLoading.h"
#include "engine/core/ml/RealFFT.h"

#include <cstdint>
#include <vector>

namespace korvan {

// Whisper's log-mel front end: 25 ms periodic Hann frames (400 samples) every 10 ms (160) over
// the reflect-padded window, power spectrum, Slaney mel filter bank up to 8 kHz, log10 with a
// floor, a dynamic range of 8 below the maximum, then (x + 4) / 4.
// Input "audio" float32 [samples]; output "melspectrogram_features" float16
// [1, bands, 1, samples / 160].
class MelSpectrogramModel : public MLModel {
public:
    static constexpr int fftSize = 400;
    static constexpr int hopLength = 160;
    static constexpr int sampleRate = 16000;

    // Sizes come from the declared shapes of "audio" and "melspectrogram_features".
    explicit MelSpectrogramModel(MLModelDescription description);

    MLFeatureProvider prediction(const MLFeatureProvider& inputs) const override;

    int melCount() const { return melCount_; }
    int64_t frameCount() const { return frameCount_; }

    // The filter bank as a dense [bands × 201] matrix (row-major), for inspection and tests.
    std::vector<float> denseFilterBank() const;

private:
    struct Filter {
        int firstBin = 0;
        std::vector<float> weights;
    };

    void computeLogMel(const float* audio, float* logMel, int64_t firstFrame,
                       int64_t endFrame) const;

    int melCount_;
    int64_t sampleCount_;
    int64_t frameCount_;
    RealFFT fft_;
    std::vector<float> window_;
    std::vector<Filter> filters_;
};

// The description document of a MelSpectrogram bundle (format version 1).
nlohmann::json melSpectrogramDescription(int melCount, int64_t sampleCount = 480000);

void registerMelSpectrogramModel(MLModelRegistry& registry);

} // namespace korvan
