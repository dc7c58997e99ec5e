#pragma once

#include "engine/conversion/WhisperDims.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace parlet {

// The text of one of the checkpoint's files; throws CheckpointError when it cannot be read.
std::string readCheckpointText(const std::filesystem::path& path);

// The network's dimensions from a transformers config.json (num_mel_bins, max_source_positions,
// d_model, the attention heads, layers and feed-forward widths of encoder and decoder,
// vocab_size, max_target_positions). Refuses a configuration this runtime cannot run as
// published (another activation, scaled embeddings, a feed-forward width other than 4 × d_model).
// Throws CheckpointError naming the field at fault.
WhisperDims parseModelConfig(std::string_view jsonText);

struct GenerationConfig {
    // Empty when the file names none.
    AlignmentHeads alignmentHeads;
    // Token texts with the ids the checkpoint was trained with ("<|en|>" → 50259,
    // "<|transcribe|>", "<|notimestamps|>", "<|startoftranscript|>", "<|endoftext|>"), for the
    // check against the tokenizer.
    std::map<std::string, int64_t> tokenIds;
};

// Reads generation_config.json: the alignment heads ([layer, head] pairs inside the dimensions)
// and the token ids it states (lang_to_id, task_to_id, no_timestamps_token_id,
// decoder_start_token_id, eos_token_id). Throws CheckpointError.
GenerationConfig parseGenerationConfig(std::string_view jsonText, const WhisperDims& dims);

// Reads model.safetensors.index.json: tensor name → shard file name. A shard name must be a
// plain file name inside the checkpoint folder. Throws CheckpointError.
std::map<std::string, std::string> parseShardIndex(std::string_view jsonText);

} // namespace parlet
