/*
 * Keeps factories by description "kind" and loads a bundle by opening its safetensors file,
 * parsing the "description" metadata entry and handing both to the factory of that kind. The
 * shared registry is built once with the built-in kinds. A mutex guards its map so registration
 * and lookup can happen from different threads. detectModelURL chooses between the two on-disk
 * locations of a model.
 */
#include "engine/core/ml/MLModelLoading.h"

#include "engine/core/ml/MelSpectrogramModel.h"
#include "engine/core/ml/models/NetworkModels.h"

namespace korvan {

MLModelRegistry& MLModelRegistry::shared() {
    // Initialisation of a function-local static runs exactly once, even with concurrent first
    // callers. The registry is never deleted, so it stays usable during static destruction.
    static MLModelRegistry* registry = [] {
        auto* created = new MLModelRegistry();
        registerMelSpectrogramModel(*created);
        registerNetworkModels(*created);
        return created;
    }();
    return *registry;
}

void MLModelRegistry::registerKind(const std::string& kind, MLModelFactory factory) {
    std::lock_guard lock(mutex_);
    // Registering a kind that is already present replaces its factory.
    factories_[kind] = std::move(factory);
}

std::optional<MLModelFactory> MLModelRegistry::factory(const std::string& kind) const {
    std::lock_guard lock(mutex_);
    auto found = factories_.find(kind);
    if (found == factories_.end()) {
        return std::nullopt;
    }
    // Returns a copy of the factory, so the lock is released before the factory is called.
    return found->second;
}

std::shared_ptr<MLModel> loadMLModel(const std::filesystem::path& path, MLComputeUnits computeUnits,
                                     const MLModelRegistry& registry) {
    // A directory is taken to hold "model.safetensors"; any other path is opened as the file
    // itself.
    std::filesystem::path file =
        std::filesystem::is_directory(path) ? path / "model.safetensors" : path;
    auto weights = SafeTensors::open(file);
    auto text = weights->metadata().find("description");
    if (text == weights->metadata().end()) {
        throw MLModelError("Model " + path.string() + " has no description");
    }
    MLModelDescription description = MLModelDescription::parse(text->second);
    std::string kind = description.kind();
    auto factory = registry.factory(kind);
    if (!factory) {
        throw MLModelError("Model " + path.string() + " has unsupported kind \"" + kind + "\"");
    }
    return (*factory)(std::move(description), std::move(weights), computeUnits);
}

std::filesystem::path detectModelURL(const std::filesystem::path& folder, const std::string& name) {
    std::filesystem::path compiled = folder / (name + ".mlmodelc");
    std::filesystem::path package =
        folder / (name + ".mlpackage") / "Data" / "com.apple.CoreML" / "model.mlmodel";
    std::error_code error;
    // The error_code overload makes a failed check count as "does not exist" instead of throwing.
    // When neither location exists, the compiled path is returned.
    if (!std::filesystem::exists(compiled, error) && std::filesystem::exists(package, error)) {
        return package;
    }
    return compiled;
}

} // namespace korvan
