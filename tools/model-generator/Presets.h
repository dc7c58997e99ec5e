#pragma once

#include "engine/conversion/WhisperDims.h"

#include <optional>
#include <string>
#include <vector>

namespace modelgen {

using parlet::WhisperDims;

// "test", "tiny", "base", "small", "large-v3", "large-v3-turbo".
std::optional<WhisperDims> presetDims(const std::string& name);
std::vector<std::string> presetNames();

} // namespace modelgen
