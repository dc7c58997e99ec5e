#pragma once

#include "engine/conversion/WhisperDims.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace parlet {

// Checks the checkpoint's tokenizer.json and tokenizer_config.json as the engine will load them:
// the tokenizer loads, knows the special tokens the decoder needs with ids inside the logits
// (all 1501 timestamps included), and gives every token of `statedIds` (from
// generation_config.json) the id stated there. Throws CheckpointError.
void checkCheckpointTokenizer(const std::filesystem::path& checkpoint, const WhisperDims& dims,
                              const std::map<std::string, int64_t>& statedIds);

} // namespace parlet
