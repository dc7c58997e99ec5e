/*
 * Drives the mel spectrogram model: mel count and window size come from its output and input
 * descriptions, and extraction runs the loaded model once on a padded sample array.
 */
#include "engine/encoding/FeatureExtractor.h"

#include "engine/models/ModelFeatures.h"
#include "engine/records/Tracing.h"
#include "engine/records/WhisperError.h"

namespace parlet {

std::optional<int64_t> FeatureExtractor::melCount() const {
    return outputDimension(model(), "melspectrogram_features", 1);
}

std::optional<int64_t> FeatureExtractor::windowSamples() const {
    return inputDimension(model(), "audio", 0);
}

std::shared_ptr<korvan::MLMultiArray>
FeatureExtractor::logMelSpectrogram(const std::shared_ptr<korvan::MLMultiArray>& audio,
                                    const korvan::CancellationToken& cancellation) const {
    if (!audio) {
        throw WhisperError::audioProcessingFailed("FeatureExtractor input must be MLMultiArray");
    }
    auto loaded = model();
    if (!loaded) {
        throw WhisperError::modelsUnavailable();
    }
    // A null input or an unloaded model fails before cancellation is checked; only the prediction
    // itself falls inside the signpost interval.
    cancellation.throwIfCancelled();
    korvan::SignpostScope interval("ExtractAudioFeatures", engineSignposter("FeatureExtractor"));
    return predictFeature(*loaded, "audio", audio, "melspectrogram_features");
}

} // namespace parlet
