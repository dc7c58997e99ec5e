#pragma once

#include "engine/core/Cancellation.h"

#include <filesystem>
#include <functional>

namespace parlet {

enum class WeightStorage {
    f16,  // every tensor as IEEE half
    int8, // matrices of products and the token embedding as int8 with float32 per-row scales,
          // everything else as half
};

struct ConversionOptions {
    WeightStorage storage = WeightStorage::f16;
    // Fraction of the weights written so far (0…1), called between tensors from the calling
    // thread.
    std::function<void(double)> onProgress;
    // Checked between tensors; a cancelled conversion throws korvan::CancellationError.
    korvan::CancellationToken cancellation;
};

// Converts a Whisper checkpoint in the transformers layout (config.json, generation_config.json,
// tokenizer.json, tokenizer_config.json, weights in model.safetensors or in the shards of
// model.safetensors.index.json, F32, F16 or BF16, names with or without the leading "model.")
// into a model folder of this runtime at `output`.
//
// Everything is checked before the first weight is written: the configuration, the alignment
// heads (the upper half of the decoder's heads when generation_config.json names none), the
// tokenizer against the token ids the checkpoint states, and every tensor's presence, type and
// shape against the dimensions; an unexpected tensor means the configuration does not describe
// the weights and is refused too. proj_out.weight, when stored, must equal the token embedding,
// because the runtime's output projection is the embedding itself.
//
// Tensors are converted one at a time from the mapped files. The folder is written under a
// temporary name beside `output` (".{name}.converting-{process id}") and renamed once complete
// and synced, so an interrupted conversion never leaves a folder that looks complete; `output`
// must not exist yet. Working folders that conversions of ended processes left beside it are
// removed first, and the folder's size is checked against the free space before anything is
// written.
//
// Throws CheckpointError (naming the file or tensor at fault), korvan::CancellationError,
// DiskSpaceError, or std::filesystem::filesystem_error (with the system's cause, a full disk
// among them) when the output cannot be written.
void convertCheckpoint(const std::filesystem::path& checkpoint, const std::filesystem::path& output,
                       const ConversionOptions& options = {});

} // namespace parlet
