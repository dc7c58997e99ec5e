// A checkpoint's tokenizer.json as the converter checks it and writes it into a model folder:
// refused with CheckpointError, never another exception. When the timestamps are missing, the
// model is taken to have exactly the logits they need after <|notimestamps|>, so the written
// tokenizer must load with <|0.00|> … <|30.00|> on the ids the check chose.

#include "FuzzSupport.h"
#include "engine/conversion/CheckpointError.h"
#include "engine/conversion/CheckpointTokenizer.h"
#include "engine/tokenizer/BpeTokenizer.h"

#include <nlohmann/json.hpp>

using namespace parlet;

namespace {

constexpr std::int64_t timestampCount = 1501;

// The logits of a model this tokenizer could belong to: room for the timestamps after
// <|notimestamps|> (the check's own rule), else the multilingual size.
std::int64_t vocabularyFor(fuzz::Bytes bytes) {
    const auto data = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (data.is_object() && data.contains("added_tokens") && data["added_tokens"].is_array()) {
        for (const auto& token : data["added_tokens"]) {
            if (token.is_object() &&
                token.value("content", nlohmann::json()) == "<|notimestamps|>" &&
                token.contains("id") && token["id"].is_number_integer()) {
                const auto id = token["id"].get<std::int64_t>();
                if (id >= 0 && id < 100000) {
                    return id + 1 + timestampCount;
                }
            }
        }
    }
    return 51865;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::Bytes bytes{data, size};
    const auto checkpoint = fuzz::writeInput(bytes, "checkpoint/tokenizer.json").parent_path();
    const std::string configuration = "{}";
    fuzz::writeInput(
        {reinterpret_cast<const std::uint8_t*>(configuration.data()), configuration.size()},
        "checkpoint/tokenizer_config.json");
    WhisperDims dims;
    dims.n_vocab = vocabularyFor(bytes);
    CheckpointTokenizerPlan plan;
    try {
        plan = checkCheckpointTokenizer(checkpoint, dims, {});
    } catch (const CheckpointError&) {
        return 0;
    }
    const auto folder = fuzz::scratchFolder() / "model";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    writeModelTokenizer(checkpoint, folder, plan);
    const auto written = BpeTokenizer::fromFile(folder / "tokenizer.json");
    const auto begin = written.tokenToId("<|0.00|>");
    fuzz::require(begin.has_value() && *begin + timestampCount <= dims.n_vocab,
                  "timestamps outside the logits");
    if (plan.missingTimestampsFrom) {
        fuzz::require(begin == plan.missingTimestampsFrom, "timestamps not where they were placed");
        fuzz::require(written.tokenToId("<|30.00|>") == dims.n_vocab - 1,
                      "last timestamp not on the last logit");
    }
    return 0;
}
