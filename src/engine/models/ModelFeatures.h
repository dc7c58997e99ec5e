#pragma once

#include "engine/core/ml/MLModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace parlet {

// Entry `index` of the declared shape of a model's input or output; absent without a model.
std::optional<int64_t> inputDimension(const std::shared_ptr<const korvan::MLModel>& model,
                                      const std::string& name, std::size_t index);
std::optional<int64_t> outputDimension(const std::shared_ptr<const korvan::MLModel>& model,
                                       const std::string& name, std::size_t index);

// Runs one prediction with a single named input and returns the named output. A model that
// answers without that output fails with transcriptionFailed naming the feature.
std::shared_ptr<korvan::MLMultiArray> predictFeature(const korvan::MLModel& model,
                                                     const std::string& inputName,
                                                     std::shared_ptr<korvan::MLMultiArray> input,
                                                     const std::string& outputName);

} // namespace parlet
