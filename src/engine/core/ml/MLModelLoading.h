#pragma once

#include "engine/core/ml/MLModel.h"
#include "engine/core/ml/SafeTensors.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace korvan {

// Where a model asks to run. This runtime computes on the CPU whatever is chosen; the value is
// kept so that configurations and logs read as they do on every platform.
enum class MLComputeUnits { cpuOnly, cpuAndGPU, all, cpuAndNeuralEngine };

struct ModelComputeOptions {
    MLComputeUnits melCompute = MLComputeUnits::cpuAndGPU;
    MLComputeUnits audioEncoderCompute = MLComputeUnits::cpuAndNeuralEngine;
    MLComputeUnits textDecoderCompute = MLComputeUnits::cpuAndNeuralEngine;
    MLComputeUnits prefillCompute = MLComputeUnits::cpuOnly;
};

// Builds a model of one kind from its parsed description and its weights. The model may keep
// the weights (a shared mapping of the file) and use the tensors as zero-copy views.
using MLModelFactory = std::function<std::shared_ptr<MLModel>(
    MLModelDescription description, std::shared_ptr<const SafeTensors> weights,
    MLComputeUnits computeUnits)>;

// Factories by the description's "kind". The shared registry is filled once, on first use, by
// explicit calls (static initialisers would be dropped from a static library): the built-in
// "MelSpectrogram", and the network kinds through
// `void registerNetworkModels(MLModelRegistry&)` of "engine/core/ml/models/NetworkModels.h".
class MLModelRegistry {
public:
    static MLModelRegistry& shared();

    void registerKind(const std::string& kind, MLModelFactory factory);
    std::optional<MLModelFactory> factory(const std::string& kind) const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, MLModelFactory> factories_;
};

// Loads a bundle: `path` is a "<Name>.mlmodelc" folder holding "model.safetensors", or a
// safetensors file itself (the "model.mlmodel" of the second location form may be either).
// Throws MLModelError (unknown kind, bad description) or SafeTensorsError (unreadable file).
std::shared_ptr<MLModel> loadMLModel(const std::filesystem::path& path, MLComputeUnits computeUnits,
                                     const MLModelRegistry& registry = MLModelRegistry::shared());

// The location of model `name` in `folder`: "<name>.mlmodelc" unless only
// "<name>.mlpackage/Data/com.apple.CoreML/model.mlmodel" exists.
std::filesystem::path detectModelURL(const std::filesystem::path& folder, const std::string& name);

} // namespace korvan
