#pragma once

#include "engine/conversion/WhisperDims.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace parlet {

// What the model folder's tokenizer.json needs beyond the checkpoint's own.
struct CheckpointTokenizerPlan {
    // Where the timestamp tokens <|0.00|> … <|30.00|> go when the checkpoint's tokenizer.json
    // lacks them (published tokenizers may or may not list them): the id after <|notimestamps|>.
    // Absent when the tokenizer has them.
    std::optional<int64_t> missingTimestampsFrom;
};

// Checks the checkpoint's tokenizer.json and tokenizer_config.json as the engine will load them:
// the tokenizer loads, knows the special tokens the decoder needs with ids inside the logits,
// and gives every token of `statedIds` (from generation_config.json) the id stated there. The
// 1501 timestamps must either lie inside the logits from <|0.00|> on, or be wholly absent with
// exactly 1501 free ids left after <|notimestamps|> up to the model's vocabulary size, where they
// are then added. Throws CheckpointError.
CheckpointTokenizerPlan checkCheckpointTokenizer(const std::filesystem::path& checkpoint,
                                                 const WhisperDims& dims,
                                                 const std::map<std::string, int64_t>& statedIds);

// Writes the model folder's tokenizer.json (the checkpoint's, with the timestamps added as the
// plan says) and tokenizer_config.json. Throws CheckpointError or
// std::filesystem::filesystem_error.
void writeModelTokenizer(const std::filesystem::path& checkpoint,
                         const std::filesystem::path& folder, const CheckpointTokenizerPlan& plan);

} // namespace parlet
