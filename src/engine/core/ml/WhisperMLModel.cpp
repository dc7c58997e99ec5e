/*
 * Keeps the engine's current model behind a mutex; loadModel loads before touching the held model,
 * so a load that throws leaves it unchanged.
 */
#include "engine/core/ml/WhisperMLModel.h"

namespace korvan {

std::shared_ptr<const MLModel> WhisperMLModel::model() const {
    std::lock_guard lock(mutex_);
    return model_;
}

void WhisperMLModel::setModel(std::shared_ptr<const MLModel> model) {
    std::lock_guard lock(mutex_);
    model_ = std::move(model);
}

void WhisperMLModel::loadModel(const std::filesystem::path& url, MLComputeUnits computeUnits,
                               bool prewarmMode) {
    auto loaded = loadMLModel(url, computeUnits);
    // Prewarm mode also drops any model held before.
    setModel(prewarmMode ? nullptr : std::move(loaded));
}

void WhisperMLModel::unloadModel() {
    setModel(nullptr);
}

} // namespace korvan
