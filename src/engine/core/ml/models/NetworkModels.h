#pragma once

#include "engine/core/ml/MLModelLoading.h"

namespace korvan {

// Registers the factories of "AudioEncoder", "TextDecoder" and "TextDecoderContextPrefill".
void registerNetworkModels(MLModelRegistry& registry);

} // namespace korvan
