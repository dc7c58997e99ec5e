/*
 * Registers a factory for each of the three model kinds. The encoder and decoder factories pass
 * the weight file by reference, so it only needs to live for the constructor. The prefill factory
 * moves the shared pointer into its model. Every factory ignores the compute-units argument.
 */
#include "engine/core/ml/models/NetworkModels.h"

#include "engine/core/ml/models/AudioEncoderModel.h"
#include "engine/core/ml/models/TextDecoderContextPrefillModel.h"
#include "engine/core/ml/models/TextDecoderModel.h"

namespace korvan {

void registerNetworkModels(MLModelRegistry& registry) {
    // The encoder and decoder convert their weights at load time and keep no view of the file.
    registry.registerKind(
        "AudioEncoder",
        [](MLModelDescription description, std::shared_ptr<const SafeTensors> weights,
           MLComputeUnits) -> std::shared_ptr<MLModel> {
            return std::make_shared<AudioEncoderModel>(std::move(description), *weights);
        });
    registry.registerKind(
        "TextDecoder",
        [](MLModelDescription description, std::shared_ptr<const SafeTensors> weights,
           MLComputeUnits) -> std::shared_ptr<MLModel> {
            return std::make_shared<TextDecoderModel>(std::move(description), *weights);
        });
    registry.registerKind(
        "TextDecoderContextPrefill",
        [](MLModelDescription description, std::shared_ptr<const SafeTensors> weights,
           MLComputeUnits) -> std::shared_ptr<MLModel> {
            // The prefill model receives ownership of the shared pointer, so the weight file stays
            // alive as long as that model holds it.
            return std::make_shared<TextDecoderContextPrefillModel>(std::move(description),
                                                                    std::move(weights));
        });
}

} // namespace korvan
