#pragma once

#include <array>
#include <string>
#include <string_view>

namespace korvan {

// Lifecycle of the engine's models.
enum class ModelState {
    unloading,
    unloaded,
    loading,
    loaded,
    prewarming,
    prewarmed,
    downloading,
    downloaded,
};

inline constexpr std::array<ModelState, 8> allModelStates = {
    ModelState::unloading,  ModelState::unloaded,  ModelState::loading,     ModelState::loaded,
    ModelState::prewarming, ModelState::prewarmed, ModelState::downloading, ModelState::downloaded,
};

// "Unloading", "Unloaded", "Loading", "Loaded", "Specializing", "Specialized", "Downloading",
// "Downloaded".
std::string_view description(ModelState state);
// True for the states in progress (those whose names end in -ing).
bool isBusy(ModelState state);

inline std::string describe(ModelState state) {
    return std::string(description(state));
}

} // namespace korvan
