#pragma once

#include "Presets.h"
#include "engine/core/ml/SafeTensors.h"

#include <cstdint>
#include <filesystem>

namespace modelgen {

struct CheckpointOptions {
    WhisperDims dims;
    uint64_t seed = 0;
    korvan::SafeTensorDType dtype = korvan::SafeTensorDType::F32; // F32, F16 or BF16
    int shards = 1; // more than one: model-0000i-of-0000n.safetensors plus the index
    bool withOutputProjection = false; // also store proj_out.weight (a copy of the embedding)
};

// Writes a checkpoint in the transformers layout of the published Whisper models: config.json,
// generation_config.json, tokenizer.json, tokenizer_config.json and the weights under their
// "model."-prefixed names, as one model.safetensors or as shards listed in
// model.safetensors.index.json. The values are those of the model folder the generator writes
// for the same seed (tensorValues()), so a converted checkpoint can be compared with it.
void writeCheckpoint(const CheckpointOptions& options, const std::filesystem::path& folder);

} // namespace modelgen
