/*
 * Parses the JSON files of a transformers-format Whisper checkpoint into the converter's records.
 * parseObject accepts only a JSON object, positive bounds each dimension, and tokenId bounds token
 * ids. parseModelConfig builds WhisperDims and then runs its validate. parseGenerationConfig needs
 * those dims to bound the alignment heads, and parseShardIndex maps each tensor name to a shard
 * file. Every failure is raised as a CheckpointError whose text names the file and, where there is
 * one, the field.
 */
#include "engine/conversion/CheckpointConfig.h"

#include "engine/conversion/CheckpointError.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

namespace parlet {

using nlohmann::json;

namespace {

json parseObject(std::string_view text, const std::string& file) {
    // Parses without a callback and with exceptions off, so malformed text becomes a discarded
    // value. The check below then reports it as this file's CheckpointError rather than a JSON
    // parse exception.
    json document = json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        throw CheckpointError(file + " is not a JSON object");
    }
    return document;
}

// A whole number in [1, limit]; the limits are far above every published model and keep
// shape arithmetic clear of overflow.
int64_t positive(const json& object, const std::string& file, const std::string& key,
                 int64_t limit) {
    auto found = object.find(key);
    if (found == object.end()) {
        throw CheckpointError(file + " lacks \"" + key + "\"");
    }
    // A float such as 384.0 fails is_number_integer, and zero or a negative number fails the lower
    // bound; d_model 512 with a limit of 32 768 passes.
    if (!found->is_number_integer() || found->get<int64_t>() < 1 || found->get<int64_t>() > limit) {
        throw CheckpointError(file + ": \"" + key + "\" must be a whole number from 1 to " +
                              std::to_string(limit));
    }
    return found->get<int64_t>();
}

// A JSON integer that fits a token id, else nothing.
std::optional<int64_t> tokenId(const json& value) {
    // Accepts 0 through 2^31 inclusive. Non-integers, negatives and larger values give nothing,
    // and the caller turns that into an error naming the key.
    if (!value.is_number_integer() || value.get<int64_t>() < 0 ||
        value.get<int64_t>() > (int64_t{1} << 31)) {
        return std::nullopt;
    }
    return value.get<int64_t>();
}

} // namespace

std::string readCheckpointText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw CheckpointError("Cannot read " + path.string());
    }
    // Reads the whole file in binary mode, so its bytes reach the JSON parser unchanged.
    return {std::istreambuf_iterator<char>(in), {}};
}

WhisperDims parseModelConfig(std::string_view text) {
    const std::string file = "config.json";
    const json config = parseObject(text, file);
    // Missing keys are tolerated: each check fires only on a value that is present and differs
    // from the expected one, and a non-string value also counts as different.
    if (auto type = config.find("model_type"); type != config.end() && *type != "whisper") {
        throw CheckpointError(file + " describes a " + type->dump() +
                              " model, not a Whisper model");
    }
    if (auto activation = config.find("activation_function");
        activation != config.end() && *activation != "gelu") {
        throw CheckpointError(file + ": activation " + activation->dump() +
                              " is not supported (only \"gelu\")");
    }
    // Any present value other than false is refused, null included.
    if (auto scaled = config.find("scale_embedding"); scaled != config.end() && *scaled != false) {
        throw CheckpointError(file + ": scaled embeddings are not supported");
    }
    constexpr int64_t maxWidth = 1 << 15;
    constexpr int64_t maxCount = 1 << 20;
    constexpr int64_t maxVocabulary = 1 << 24;
    WhisperDims dims;
    dims.n_mels = positive(config, file, "num_mel_bins", 1024);
    dims.n_audio_ctx = positive(config, file, "max_source_positions", maxCount);
    // Encoder and decoder get the same width because the config states only d_model.
    dims.n_audio_state = dims.n_text_state = positive(config, file, "d_model", maxWidth);
    dims.n_audio_head = positive(config, file, "encoder_attention_heads", maxWidth);
    dims.n_audio_layer = positive(config, file, "encoder_layers", maxWidth);
    dims.n_vocab = positive(config, file, "vocab_size", maxVocabulary);
    dims.n_text_ctx = positive(config, file, "max_target_positions", maxCount);
    dims.n_text_head = positive(config, file, "decoder_attention_heads", maxWidth);
    dims.n_text_layer = positive(config, file, "decoder_layers", maxWidth);
    // The feed-forward widths are optional, but when present they must equal 4 × d_model, for
    // example 2 048 for d_model 512. Their range limit of 4 × 32 768 lets the multiple of any
    // accepted d_model pass the range check.
    for (const char* key : {"encoder_ffn_dim", "decoder_ffn_dim"}) {
        if (config.contains(key) &&
            positive(config, file, key, 4 * maxWidth) != 4 * dims.n_audio_state) {
            throw CheckpointError(file + ": \"" + key + "\" must be 4 × d_model");
        }
    }
    // The cross-field checks live in WhisperDims::validate, and its invalid_argument is rethrown
    // as a CheckpointError prefixed with this file's name.
    try {
        dims.validate();
    } catch (const std::invalid_argument& error) {
        throw CheckpointError(file + ": " + error.what());
    }
    return dims;
}

GenerationConfig parseGenerationConfig(std::string_view text, const WhisperDims& dims) {
    const std::string file = "generation_config.json";
    const json config = parseObject(text, file);
    GenerationConfig result;
    // A missing or null list leaves alignmentHeads empty, and convertCheckpoint then falls back to
    // defaultAlignmentHeads.
    if (auto heads = config.find("alignment_heads"); heads != config.end() && !heads->is_null()) {
        if (!heads->is_array()) {
            throw CheckpointError(file + ": \"alignment_heads\" must be a list of [layer, head]");
        }
        for (const json& pair : *heads) {
            // Each entry must be an array of two integers, with the layer below n_text_layer and
            // the head below n_text_head. With 4 layers and 6 heads, [3, 5] passes and [4, 0]
            // throws.
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_number_integer() ||
                !pair[1].is_number_integer() || pair[0].get<int64_t>() < 0 ||
                pair[0].get<int64_t>() >= dims.n_text_layer || pair[1].get<int64_t>() < 0 ||
                pair[1].get<int64_t>() >= dims.n_text_head) {
                throw CheckpointError(file + ": alignment head " + pair.dump() +
                                      " is not a [layer, head] pair of this decoder");
            }
            result.alignmentHeads.emplace_back(pair[0].get<int64_t>(), pair[1].get<int64_t>());
        }
    }

    // Records one stated id under its token text; a later entry with the same token text
    // overwrites the earlier one.
    auto stated = [&](const std::string& token, const json& value, const std::string& key) {
        auto id = tokenId(value);
        if (!id) {
            throw CheckpointError(file + ": \"" + key + "\" must give a token id");
        }
        result.tokenIds[token] = *id;
    };
    if (auto languages = config.find("lang_to_id"); languages != config.end()) {
        if (!languages->is_object()) {
            throw CheckpointError(file + ": \"lang_to_id\" must map token texts to ids");
        }
        for (const auto& [token, id] : languages->items()) {
            stated(token, id, "lang_to_id");
        }
    }
    if (auto tasks = config.find("task_to_id"); tasks != config.end()) {
        if (!tasks->is_object()) {
            throw CheckpointError(file + ": \"task_to_id\" must map tasks to ids");
        }
        // Only these two tasks are read and any other key in task_to_id is ignored. Each is stored
        // under its bracketed token text, so transcribe becomes "<|transcribe|>".
        for (const char* task : {"transcribe", "translate"}) {
            if (tasks->contains(task)) {
                stated("<|" + std::string(task) + "|>", tasks->at(task), "task_to_id");
            }
        }
    }
    const std::pair<const char*, const char*> singles[] = {
        {"no_timestamps_token_id", "<|notimestamps|>"},
        {"decoder_start_token_id", "<|startoftranscript|>"},
        {"eos_token_id", "<|endoftext|>"}};
    for (const auto& [key, token] : singles) {
        // eos_token_id may also be a list of ends; only a single id is checked.
        if (auto value = config.find(key); value != config.end() && value->is_number()) {
            stated(token, *value, key);
        }
    }
    return result;
}

std::map<std::string, std::string> parseShardIndex(std::string_view text) {
    const std::string file = "model.safetensors.index.json";
    const json index = parseObject(text, file);
    auto map = index.find("weight_map");
    if (map == index.end() || !map->is_object()) {
        throw CheckpointError(file + " lacks its \"weight_map\"");
    }
    std::map<std::string, std::string> shards;
    for (const auto& [tensor, shard] : map->items()) {
        if (!shard.is_string()) {
            throw CheckpointError(file + ": the shard of " + tensor + " is not a file name");
        }
        const std::string name = shard.get<std::string>();
        // Refuses empty names, "." and "..", any slash and NUL bytes, so the name can only denote
        // an entry directly inside the checkpoint folder.
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
            name.find('\0') != std::string::npos) {
            throw CheckpointError(file + ": shard \"" + name + "\" of " + tensor +
                                  " is not a file name inside the checkpoint");
        }
        // The JSON object has unique keys, so each tensor is assigned once, and the std::map keeps
        // the tensors sorted by name.
        shards[tensor] = name;
    }
    // Catches a weight_map that is an empty object, which the loop above accepts.
    if (shards.empty()) {
        throw CheckpointError(file + " lists no tensors");
    }
    return shards;
}

} // namespace parlet
