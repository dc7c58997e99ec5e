#include "engine/conversion/CheckpointTokenizer.h"

#include "engine/conversion/CheckpointConfig.h"
#include "engine/conversion/CheckpointError.h"
#include "engine/tokenizer/BpeTokenizer.h"

#include <nlohmann/json.hpp>

namespace parlet {

namespace {

constexpr int64_t timestampCount = 1501;

} // namespace

void checkCheckpointTokenizer(const std::filesystem::path& checkpoint, const WhisperDims& dims,
                              const std::map<std::string, int64_t>& statedIds) {
    const auto configuration = nlohmann::json::parse(
        readCheckpointText(checkpoint / "tokenizer_config.json"), nullptr, false);
    if (configuration.is_discarded() || !configuration.is_object()) {
        throw CheckpointError("tokenizer_config.json is not a JSON object");
    }
    std::optional<BpeTokenizer> tokenizer;
    try {
        tokenizer.emplace(BpeTokenizer::fromFile(checkpoint / "tokenizer.json"));
    } catch (const TokenizerError& error) {
        throw CheckpointError(std::string("tokenizer.json cannot be loaded: ") + error.what());
    }
    auto idOf = [&](const std::string& token) {
        auto id = tokenizer->tokenToId(token);
        if (!id) {
            throw CheckpointError("tokenizer.json lacks the token " + token);
        }
        if (*id >= dims.n_vocab) {
            throw CheckpointError("tokenizer.json gives " + token + " the id " +
                                  std::to_string(*id) + ", outside the model's " +
                                  std::to_string(dims.n_vocab) + " logits");
        }
        return *id;
    };
    for (const char* token : {"<|endoftext|>", "<|startoftranscript|>", "<|translate|>",
                              "<|transcribe|>", "<|notimestamps|>"}) {
        idOf(token);
    }
    if (idOf("<|0.00|>") + timestampCount > dims.n_vocab) {
        throw CheckpointError("tokenizer.json places the timestamps beyond the model's logits");
    }
    for (const auto& [token, stated] : statedIds) {
        auto id = tokenizer->tokenToId(token);
        if (!id || *id != stated) {
            throw CheckpointError("generation_config.json gives " + token + " the id " +
                                  std::to_string(stated) + " but tokenizer.json gives it " +
                                  (id ? "the id " + std::to_string(*id) : "no id"));
        }
    }
}

} // namespace parlet
