/*
 * Checks a checkpoint's tokenizer files against the model's dimensions and the ids that
 * generation_config.json states, then writes them into the model folder. checkCheckpointTokenizer
 * parses both files and loads tokenizer.json with BpeTokenizer. It requires the decoder's special
 * tokens with ids below n_vocab, and decides whether the 1501 timestamp tokens are already present
 * or must be placed right after <|notimestamps|>. Its plan goes to writeModelTokenizer, which
 * either copies tokenizer.json or rewrites it with the timestamps appended, reloading the result
 * to confirm <|0.00|> lands at the planned id.
 */
#include "engine/conversion/CheckpointTokenizer.h"

#include "engine/conversion/CheckpointConfig.h"
#include "engine/conversion/CheckpointError.h"
#include "engine/conversion/ModelFolderFormat.h"
#include "engine/tokenizer/BpeTokenizer.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

namespace parlet {

namespace {

// Indexes 0…1500 at 0.02 s each cover <|0.00|> to <|30.00|>.
constexpr int64_t timestampCount = 1501;

// "<|0.00|>" for index 0, one step being 0.02 s.
std::string timestampText(int64_t index) {
    char text[32];
    // Index 1500 gives 3000 / 100 = 30 and 3000 % 100 = 0, so "<|30.00|>". Index 7 gives 14, so
    // "<|0.14|>", with %02lld padding the hundredths.
    std::snprintf(text, sizeof text, "<|%lld.%02lld|>", static_cast<long long>(index * 2 / 100),
                  static_cast<long long>(index * 2 % 100));
    return text;
}

// Rewraps TokenizerError so callers meet a single error type that names tokenizer.json.
BpeTokenizer loadTokenizer(const nlohmann::json& data) {
    try {
        return BpeTokenizer::fromJson(data);
    } catch (const TokenizerError& error) {
        throw CheckpointError(std::string("tokenizer.json cannot be loaded: ") + error.what());
    }
}

// The checkpoint's tokenizer.json with the timestamps appended to its added tokens.
nlohmann::json withTimestamps(nlohmann::json data, int64_t from) {
    // operator[] inserts null for a missing key, hence the null check. A non-null, non-array value
    // is refused earlier by checkCheckpointTokenizer.
    nlohmann::json& added = data["added_tokens"];
    if (added.is_null()) {
        added = nlohmann::json::array();
    }
    for (int64_t index = 0; index < timestampCount; ++index) {
        // Ids run consecutively from `from`. Each token is marked special and not normalized.
        added.push_back({{"id", from + index},
                         {"content", timestampText(index)},
                         {"single_word", false},
                         {"lstrip", false},
                         {"rstrip", false},
                         {"normalized", false},
                         {"special", true}});
    }
    return data;
}

// Where the missing timestamps go, after checking that they are wholly missing and fit.
int64_t placeMissingTimestamps(const BpeTokenizer& tokenizer, int64_t noTimestamps,
                               const WhisperDims& dims) {
    // Starts at 1 because the caller has already found <|0.00|> missing. Any later timestamp being
    // present means only part of the set exists, which is refused.
    for (int64_t index = 1; index < timestampCount; ++index) {
        if (tokenizer.tokenToId(timestampText(index))) {
            throw CheckpointError("tokenizer.json holds the timestamp " + timestampText(index) +
                                  " but not <|0.00|>");
        }
    }
    const int64_t from = noTimestamps + 1;
    // Example: <|notimestamps|> at 100 gives from = 101, so n_vocab must be exactly 101 + 1501 =
    // 1602.
    if (from + timestampCount != dims.n_vocab) {
        throw CheckpointError(
            "tokenizer.json lacks the timestamp tokens, and the ids after <|notimestamps|> (" +
            std::to_string(noTimestamps) + ") do not end at the model's " +
            std::to_string(dims.n_vocab) + " logits as the 1501 timestamps would");
    }
    // Every id in that range must be free, or an added timestamp would share its id with an
    // existing token.
    for (int64_t id = from; id < dims.n_vocab; ++id) {
        if (auto token = tokenizer.idToToken(id)) {
            throw CheckpointError("tokenizer.json lacks the timestamp tokens but gives their id " +
                                  std::to_string(id) + " to " + *token);
        }
    }
    return from;
}

} // namespace

CheckpointTokenizerPlan checkCheckpointTokenizer(const std::filesystem::path& checkpoint,
                                                 const WhisperDims& dims,
                                                 const std::map<std::string, int64_t>& statedIds) {
    // With exceptions off, bad JSON comes back as a discarded value instead of throwing. Here the
    // configuration is only validated.
    const auto configuration = nlohmann::json::parse(
        readCheckpointText(checkpoint / "tokenizer_config.json"), nullptr, false);
    if (configuration.is_discarded() || !configuration.is_object()) {
        throw CheckpointError("tokenizer_config.json is not a JSON object");
    }
    const auto data =
        nlohmann::json::parse(readCheckpointText(checkpoint / "tokenizer.json"), nullptr, false);
    if (data.is_discarded()) {
        throw CheckpointError("tokenizer.json cannot be loaded: it is not JSON");
    }
    const BpeTokenizer tokenizer = loadTokenizer(data);
    // Each required token must exist with an id below n_vocab, so its logit exists.
    auto idOf = [&](const std::string& token) {
        auto id = tokenizer.tokenToId(token);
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
    for (const char* token :
         {"<|endoftext|>", "<|startoftranscript|>", "<|translate|>", "<|transcribe|>"}) {
        idOf(token);
    }
    const int64_t noTimestamps = idOf("<|notimestamps|>");
    CheckpointTokenizerPlan plan;
    if (tokenizer.tokenToId(timestampText(0))) {
        // Only the start is checked: <|0.00|> at id i needs i + 1501 ≤ n_vocab. The other
        // timestamps are not looked up one by one.
        if (idOf(timestampText(0)) + timestampCount > dims.n_vocab) {
            throw CheckpointError("tokenizer.json places the timestamps beyond the model's logits");
        }
    } else {
        // A missing or null added_tokens is accepted, because withTimestamps creates the list.
        if (const auto added = data.find("added_tokens");
            added != data.end() && !added->is_array() && !added->is_null()) {
            throw CheckpointError("tokenizer.json lacks the timestamp tokens and its "
                                  "added_tokens is not a list to add them to");
        }
        plan.missingTimestampsFrom = placeMissingTimestamps(tokenizer, noTimestamps, dims);
    }
    // Every id stated in generation_config.json must match tokenizer.json exactly, and an absent
    // token fails too.
    for (const auto& [token, stated] : statedIds) {
        auto id = tokenizer.tokenToId(token);
        if (!id || *id != stated) {
            throw CheckpointError("generation_config.json gives " + token + " the id " +
                                  std::to_string(stated) + " but tokenizer.json gives it " +
                                  (id ? "the id " + std::to_string(*id) : "no id"));
        }
    }
    return plan;
}

void writeModelTokenizer(const std::filesystem::path& checkpoint,
                         const std::filesystem::path& folder, const CheckpointTokenizerPlan& plan) {
    // With default options, copy_file throws filesystem_error if the target already exists.
    std::filesystem::copy_file(checkpoint / "tokenizer_config.json",
                               folder / "tokenizer_config.json");
    // When the tokenizer already holds the timestamps, it is copied byte for byte.
    if (!plan.missingTimestampsFrom) {
        std::filesystem::copy_file(checkpoint / "tokenizer.json", folder / "tokenizer.json");
        return;
    }
    const nlohmann::json data =
        withTimestamps(nlohmann::json::parse(readCheckpointText(checkpoint / "tokenizer.json")),
                       *plan.missingTimestampsFrom);
    // The engine reads this file as it is written here, so it must load with the timestamps
    // where the decoder expects them.
    if (loadTokenizer(data).tokenToId(timestampText(0)) != plan.missingTimestampsFrom) {
        throw CheckpointError("tokenizer.json with the added timestamps does not load them");
    }
    writeJsonFile(folder / "tokenizer.json", data, -1);
}

} // namespace parlet
