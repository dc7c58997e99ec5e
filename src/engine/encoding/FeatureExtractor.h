#pragma once

#include "engine/core/Cancellation.h"
#include "engine/core/ml/MLMultiArray.h"
#include "engine/core/ml/WhisperMLModel.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace parlet {

// Turns one padded window of samples into log-mel features.
class FeatureExtracting {
public:
    virtual ~FeatureExtracting() = default;

    virtual std::optional<int64_t> melCount() const = 0;
    virtual std::optional<int64_t> windowSamples() const = 0;
    // The features of `audio` (a null array is not a multi-array). Throws WhisperError or
    // korvan::CancellationError.
    virtual std::shared_ptr<korvan::MLMultiArray>
    logMelSpectrogram(const std::shared_ptr<korvan::MLMultiArray>& audio,
                      const korvan::CancellationToken& cancellation = {}) const = 0;
};

// Driver of the "MelSpectrogram" model. Dimensions are read from the loaded model's description
// on every call, so a model swapped by loading is always described correctly.
class FeatureExtractor : public FeatureExtracting, public korvan::WhisperMLModel {
public:
    // Dimension 1 of the output "melspectrogram_features".
    std::optional<int64_t> melCount() const override;
    // Dimension 0 of the input "audio".
    std::optional<int64_t> windowSamples() const override;
    std::shared_ptr<korvan::MLMultiArray>
    logMelSpectrogram(const std::shared_ptr<korvan::MLMultiArray>& audio,
                      const korvan::CancellationToken& cancellation = {}) const override;
};

} // namespace parlet
