#pragma once

#include "Presets.h"

#include <cstdint>
#include <filesystem>

namespace modelgen {

enum class Precision { f32, f16, int8 };

struct GeneratorOptions {
    WhisperDims dims;
    uint64_t seed = 0;
    Precision precision = Precision::f16;
};

// Writes MelSpectrogram.mlmodelc, AudioEncoder.mlmodelc, TextDecoder.mlmodelc, config.json,
// tokenizer.json and tokenizer_config.json into `folder` (created if needed), with the weights of
// tensorValues() for the seed.
void writeModelFolder(const GeneratorOptions& options, const std::filesystem::path& folder);

} // namespace modelgen
