/*
 * Writes a Whisper checkpoint in the transformers layout. The tokenizer files are written first
 * and tokenizer.json is read back, so the special ids in config.json and generation_config.json
 * come from the same tokenizer. Encoder and decoder tensors, plus an optional copy of the
 * embedding under proj_out.weight, are then spread across safetensors shards by running byte
 * total. Each tensor is added with a closure that draws and encodes its values, not with ready
 * bytes. One shard gives a single model.safetensors with no index; more give numbered shard files
 * and an index mapping each name to its shard.
 */
#include "CheckpointWriter.h"

#include "TensorValues.h"
#include "TokenizerFiles.h"
#include "WeightBytes.h"
#include "engine/conversion/ModelFolderFormat.h"
#include "engine/conversion/ModelTensors.h"
#include "engine/tokenizer/BpeTokenizer.h"

#include <cstdio>
#include <stdexcept>

namespace modelgen {

using korvan::SafeTensorDType;
using parlet::TensorSpec;

namespace {

// F16 and BF16 have their own names; any other dtype is reported as float32.
std::string dtypeText(SafeTensorDType dtype) {
    switch (dtype) {
    case SafeTensorDType::F16:
        return "float16";
    case SafeTensorDType::BF16:
        return "bfloat16";
    default:
        return "float32";
    }
}

// Both feed-forward widths are four times the layer width. The bos, eos and pad ids are all the
// end-of-text id.
nlohmann::json modelConfig(const CheckpointOptions& options, int64_t endOfText,
                           int64_t startOfTranscript) {
    const WhisperDims& d = options.dims;
    return {{"architectures", {"WhisperForConditionalGeneration"}},
            {"model_type", "whisper"},
            {"activation_function", "gelu"},
            {"num_mel_bins", d.n_mels},
            {"max_source_positions", d.n_audio_ctx},
            {"d_model", d.n_audio_state},
            {"encoder_attention_heads", d.n_audio_head},
            {"encoder_layers", d.n_audio_layer},
            {"encoder_ffn_dim", 4 * d.n_audio_state},
            {"vocab_size", d.n_vocab},
            {"max_target_positions", d.n_text_ctx},
            {"decoder_attention_heads", d.n_text_head},
            {"decoder_layers", d.n_text_layer},
            {"decoder_ffn_dim", 4 * d.n_text_state},
            {"scale_embedding", false},
            {"tie_word_embeddings", true},
            {"bos_token_id", endOfText},
            {"eos_token_id", endOfText},
            {"pad_token_id", endOfText},
            {"decoder_start_token_id", startOfTranscript},
            {"torch_dtype", dtypeText(options.dtype)}};
}

// The ids come from the tokenizer just written, so the two files agree as in a real checkpoint.
nlohmann::json generationConfig(const WhisperDims& dims, const parlet::BpeTokenizer& tokenizer) {
    auto id = [&](const std::string& text) {
        auto found = tokenizer.tokenToId(text);
        if (!found) {
            throw std::logic_error("The generated tokenizer lacks " + text);
        }
        return *found;
    };
    nlohmann::json languages = nlohmann::json::object();
    // Every id strictly between start-of-transcript and translate is taken as a language, keyed by
    // its token text. If translate came right after start-of-transcript, the map would be empty.
    for (int64_t token = id("<|startoftranscript|>") + 1; token < id("<|translate|>"); ++token) {
        languages[*tokenizer.idToToken(token)] = token;
    }
    return {
        {"alignment_heads", parlet::alignmentHeadsJson(parlet::defaultAlignmentHeads(dims))},
        {"decoder_start_token_id", id("<|startoftranscript|>")},
        {"eos_token_id", id("<|endoftext|>")},
        {"pad_token_id", id("<|endoftext|>")},
        {"is_multilingual", true},
        {"lang_to_id", languages},
        {"task_to_id", {{"transcribe", id("<|transcribe|>")}, {"translate", id("<|translate|>")}}},
        {"no_timestamps_token_id", id("<|notimestamps|>")},
        {"max_initial_timestamp_index", 50},
        {"max_length", dims.n_text_ctx}};
}

// Takes a zero-based index and prints it one-based: shardName(0, 3) gives
// model-00001-of-00003.safetensors.
std::string shardName(int index, int count) {
    char name[64];
    std::snprintf(name, sizeof name, "model-%05d-of-%05d.safetensors", index + 1, count);
    return name;
}

} // namespace

void writeCheckpoint(const CheckpointOptions& options, const std::filesystem::path& folder) {
    const WhisperDims& dims = options.dims;
    dims.validate();
    if (options.shards < 1) {
        throw std::invalid_argument("A checkpoint has at least one shard");
    }
    std::filesystem::create_directories(folder);
    // The tokenizer must exist on disk before fromFile reads it back for the config ids.
    writeTokenizerFiles(folder, static_cast<int>(dims.n_vocab));
    const auto tokenizer = parlet::BpeTokenizer::fromFile(folder / "tokenizer.json");
    parlet::writeJsonFile(folder / "config.json",
                          modelConfig(options, *tokenizer.tokenToId("<|endoftext|>"),
                                      *tokenizer.tokenToId("<|startoftranscript|>")));
    parlet::writeJsonFile(folder / "generation_config.json", generationConfig(dims, tokenizer));

    std::vector<TensorSpec> specs = parlet::encoderTensors(dims);
    for (TensorSpec& spec : parlet::decoderTensors(dims)) {
        specs.push_back(std::move(spec));
    }
    std::vector<std::string> names;
    for (const TensorSpec& spec : specs) {
        // Only the stored names get the "model." prefix. The specs keep their plain names, which
        // tensorValues uses to seed the values.
        names.push_back("model." + spec.name);
    }
    if (options.withOutputProjection) {
        // The embedding's values under the head's name, as an untied save holds them.
        specs.push_back(specs[parlet::encoderTensors(dims).size()]);
        names.push_back("proj_out.weight");
    }

    int64_t totalBytes = 0;
    std::vector<int64_t> sizes;
    for (const TensorSpec& spec : specs) {
        int64_t count = 1;
        for (int64_t size : spec.shape) {
            count *= size;
        }
        // Bytes are element count times element size; e.g. shape {384, 80, 3} in F16 gives 92160 ×
        // 2 = 184320 bytes.
        sizes.push_back(count * static_cast<int64_t>(korvan::elementSize(options.dtype)));
        totalBytes += sizes.back();
    }
    // Tensors in order, a new shard starting once the running total passes its share.
    std::vector<korvan::SafeTensorsWriter> writers(options.shards);
    nlohmann::json weightMap = nlohmann::json::object();
    int64_t written = 0;
    for (std::size_t i = 0; i < specs.size(); ++i) {
        // The shard comes from the bytes placed before this tensor. With a total of 100 and 2
        // shards, a tensor starting at 0–49 goes to shard 0 and one starting at 50–99 to shard 1.
        // Shard numbers only rise, and a tensor larger than one share can leave the next shard
        // without tensors.
        const int shard = static_cast<int>(written * options.shards / totalBytes);
        written += sizes[i];
        // The spec, seed and dtype are copied into the closure, so it does not refer to the loop
        // variable or to options when it runs.
        const TensorSpec spec = specs[i];
        const uint64_t seed = options.seed;
        const SafeTensorDType dtype = options.dtype;
        writers[shard].add(names[i], dtype, spec.shape,
                           [spec, seed, dtype] { return encode(tensorValues(spec, seed), dtype); });
        weightMap[names[i]] = shardName(shard, options.shards);
    }
    // With a single shard, the file takes the unnumbered name and no index file is written.
    if (options.shards == 1) {
        writers[0].setMetadata("format", "pt");
        writers[0].write(folder / "model.safetensors");
        return;
    }
    for (int shard = 0; shard < options.shards; ++shard) {
        writers[shard].setMetadata("format", "pt");
        writers[shard].write(folder / shardName(shard, options.shards));
    }
    // total_size counts every stored tensor, including the proj_out.weight copy.
    parlet::writeJsonFile(folder / "model.safetensors.index.json",
                          {{"metadata", {{"total_size", totalBytes}}}, {"weight_map", weightMap}});
}

} // namespace modelgen
