#pragma once

#include "engine/core/ml/MLModelLoading.h"

#include <filesystem>
#include <memory>
#include <mutex>

namespace korvan {

// A model driver of the engine: holds at most one loaded model. Loading and unloading must not
// overlap with predictions; model() hands out a shared reference so that a prediction keeps its
// model alive even if the driver drops it afterwards.
class WhisperMLModel {
public:
    virtual ~WhisperMLModel() = default;

    std::shared_ptr<const MLModel> model() const;
    void setModel(std::shared_ptr<const MLModel> model);

    // Loads the bundle at `url`. In prewarm mode the model is dropped right after loading
    // (loading alone checks and warms the file); the driver then holds no model.
    virtual void loadModel(const std::filesystem::path& url, MLComputeUnits computeUnits,
                           bool prewarmMode = false);
    virtual void unloadModel();

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const MLModel> model_;
};

} // namespace korvan
