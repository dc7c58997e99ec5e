/*
 * Shared pieces of the model-folder format: the list of files a finished folder holds, the JSON
 * descriptions of the AudioEncoder and TextDecoder bundles, and writers for bundles and JSON
 * files. The description builders derive every input and output shape from WhisperDims.
 * writeBundle() stores the description as "description" metadata beside the tensors that the
 * producers supply. quantiseRow() gives the int8 form of a matrix row together with its scale.
 */
#include "engine/conversion/ModelFolderFormat.h"

#include "engine/core/ml/MelSpectrogramModel.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace parlet {

using korvan::SafeTensorDType;

namespace {

// One input or output entry of a description: its name, element type and shape.
nlohmann::json feature(const std::string& name, const std::string& type,
                       std::vector<int64_t> shape) {
    return {{"name", name}, {"type", type}, {"shape", std::move(shape)}};
}

} // namespace

const std::vector<std::filesystem::path>& modelFolderFiles() {
    static const std::vector<std::filesystem::path> files{
        "MelSpectrogram.mlmodelc/model.safetensors",
        "AudioEncoder.mlmodelc/model.safetensors",
        "TextDecoder.mlmodelc/model.safetensors",
        "config.json",
        "tokenizer.json",
        "tokenizer_config.json"};
    return files;
}

bool isCompleteModelFolder(const std::filesystem::path& folder) {
    std::error_code error;
    for (const auto& file : modelFolderFiles()) {
        if (!std::filesystem::is_regular_file(folder / file, error)) {
            return false;
        }
    }
    return true;
}

// With the defaults (80 mels, 1500 positions, width 384) the input is {1, 80, 1, 3000}, two mel
// frames per encoder position, and the output is {1, 384, 1, 1500}.
nlohmann::json audioEncoderDescription(const WhisperDims& d) {
    return {
        {"format_version", 1},
        {"kind", "AudioEncoder"},
        {"dims", d.toJson()},
        {"inputs",
         {feature("melspectrogram_features", "float16", {1, d.n_mels, 1, 2 * d.n_audio_ctx})}},
        {"outputs",
         {feature("encoder_output_embeds", "float16", {1, d.n_audio_state, 1, d.n_audio_ctx})}},
    };
}

nlohmann::json textDecoderDescription(const WhisperDims& d, const AlignmentHeads& heads) {
    // The key and value caches stack every decoder layer along the width. With 4 layers of 384
    // that is 1536 rows by 224 positions, and each step returns one new column of updates per
    // cache.
    const int64_t cacheWidth = d.n_text_layer * d.n_text_state;
    const int64_t cacheLength = d.kv_cache_length;
    return {
        {"format_version", 1},
        {"kind", "TextDecoder"},
        {"dims", d.toJson()},
        {"inputs",
         {feature("input_ids", "int32", {1}), feature("cache_length", "int32", {1}),
          feature("key_cache", "float16", {1, cacheWidth, 1, cacheLength}),
          feature("value_cache", "float16", {1, cacheWidth, 1, cacheLength}),
          feature("kv_cache_update_mask", "int32", {1, cacheLength}),
          feature("encoder_output_embeds", "float16", {1, d.n_audio_state, 1, d.n_audio_ctx}),
          feature("decoder_key_padding_mask", "float16", {1, cacheLength})}},
        {"outputs",
         {feature("logits", "float16", {1, 1, d.n_vocab}),
          feature("key_cache_updates", "float16", {1, cacheWidth, 1, 1}),
          feature("value_cache_updates", "float16", {1, cacheWidth, 1, 1}),
          feature("alignment_heads_weights", "float16", {1, d.n_audio_ctx})}},
        {"alignment_heads", alignmentHeadsJson(heads)},
    };
}

nlohmann::json modelFolderConfig(const WhisperDims& dims, const AlignmentHeads& heads) {
    nlohmann::json config = dims.toJson();
    config["alignment_heads"] = alignmentHeadsJson(heads);
    return config;
}

void writeBundle(const std::filesystem::path& bundle, const nlohmann::json& description,
                 std::vector<BundleTensor> tensors) {
    // The sort puts the widest element type first and is stable, so equal widths keep their given
    // order. An odd-sized int8 tensor placed earlier could otherwise push a following float16
    // tensor to an odd offset.
    std::stable_sort(tensors.begin(), tensors.end(), [](const auto& a, const auto& b) {
        return korvan::elementSize(a.dtype) > korvan::elementSize(b.dtype);
    });
    korvan::SafeTensorsWriter writer;
    writer.setMetadata("description", description.dump());
    for (auto& tensor : tensors) {
        writer.add(tensor.name, tensor.dtype, std::move(tensor.shape), std::move(tensor.producer));
    }
    std::filesystem::create_directories(bundle);
    writer.write(bundle / "model.safetensors");
}

void writeMelSpectrogramBundle(const std::filesystem::path& bundle, const WhisperDims& dims) {
    auto description =
        korvan::melSpectrogramDescription(static_cast<int>(dims.n_mels), dims.windowSamples());
    description["dims"] = dims.toJson();
    writeBundle(bundle, description, {});
}

// Example: {0.5, -1.27, 0.1} has largest 1.27 and scale 0.01, giving {50, -127, 10}. Every output
// stays within -127..127. A row of zeros takes scale 1, so nothing divides by zero.
float quantiseRow(const float* row, std::size_t cols, int8_t* out) {
    float largest = 0;
    for (std::size_t c = 0; c < cols; ++c) {
        largest = std::max(largest, std::abs(row[c]));
    }
    const float scale = largest > 0 ? largest / 127.0f : 1.0f;
    for (std::size_t c = 0; c < cols; ++c) {
        out[c] = static_cast<int8_t>(std::lround(row[c] / scale));
    }
    return scale;
}

void writeJsonFile(const std::filesystem::path& path, const nlohmann::json& data, int indent) {
    const std::string text = data.dump(indent) + '\n';
    std::FILE* out = std::fopen(path.c_str(), "wb");
    const bool written = out && std::fwrite(text.data(), 1, text.size(), out) == text.size() &&
                         std::fflush(out) == 0;
    // errno is saved before fclose can overwrite it. A failed fopen, fwrite or fflush reports this
    // saved cause after the handle is closed. A close that fails after a good write reports the
    // close's own errno.
    const int cause = errno;
    if (out && std::fclose(out) != 0 && written) {
        throw std::filesystem::filesystem_error("Cannot write", path,
                                                std::error_code(errno, std::generic_category()));
    }
    if (!written) {
        throw std::filesystem::filesystem_error("Cannot write", path,
                                                std::error_code(cause, std::generic_category()));
    }
}

} // namespace parlet
