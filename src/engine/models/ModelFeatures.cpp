/*
 * Thin helpers over korvan::MLModel: shape queries that answer nothing instead of failing when no
 * model is loaded, and a one-input, one-output prediction that turns a missing output feature into
 * a transcription error.
 */
#include "engine/models/ModelFeatures.h"

#include "engine/records/WhisperError.h"

namespace parlet {

std::optional<int64_t> inputDimension(const std::shared_ptr<const korvan::MLModel>& model,
                                      const std::string& name, std::size_t index) {
    // An empty pointer gives nullopt, so callers can ask before a model is loaded.
    if (!model) {
        return std::nullopt;
    }
    return model->description().inputDimension(name, index);
}

std::optional<int64_t> outputDimension(const std::shared_ptr<const korvan::MLModel>& model,
                                       const std::string& name, std::size_t index) {
    if (!model) {
        return std::nullopt;
    }
    return model->description().outputDimension(name, index);
}

std::shared_ptr<korvan::MLMultiArray> predictFeature(const korvan::MLModel& model,
                                                     const std::string& inputName,
                                                     std::shared_ptr<korvan::MLMultiArray> input,
                                                     const std::string& outputName) {
    korvan::MLFeatureProvider inputs;
    inputs.set(inputName, std::move(input));
    auto output = model.prediction(inputs).featureValue(outputName);
    // A null output means the model's answer lacked `outputName`.
    if (!output) {
        throw WhisperError::transcriptionFailed("Model output lacks " + outputName);
    }
    return output;
}

} // namespace parlet
