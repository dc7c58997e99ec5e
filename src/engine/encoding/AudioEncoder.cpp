/*
 * Drives the encoder model: embedding width and sequence length are read from its output
 * description, and encoding runs the loaded model once on a feature array.
 */
#include "engine/encoding/AudioEncoder.h"

#include "engine/models/ModelFeatures.h"
#include "engine/records/Tracing.h"
#include "engine/records/WhisperError.h"

namespace parlet {

std::optional<int64_t> AudioEncoder::embedSize() const {
    return outputDimension(model(), "encoder_output_embeds", 1);
}

std::optional<int64_t> AudioEncoder::sequenceLength() const {
    return outputDimension(model(), "encoder_output_embeds", 3);
}

std::shared_ptr<korvan::MLMultiArray>
AudioEncoder::encodeFeatures(const std::shared_ptr<korvan::MLMultiArray>& features,
                             const korvan::CancellationToken& cancellation) const {
    if (!features) {
        throw WhisperError::audioProcessingFailed("AudioEncoder input must be MLMultiArray");
    }
    auto loaded = model();
    if (!loaded) {
        throw WhisperError::modelsUnavailable();
    }
    // Checked after the input and model tests and before the signpost opens, so a cancelled run
    // reaches no prediction.
    cancellation.throwIfCancelled();
    korvan::SignpostScope interval("EncodeAudio", engineSignposter("AudioEncoding"));
    return predictFeature(*loaded, "melspectrogram_features", features, "encoder_output_embeds");
}

} // namespace parlet
