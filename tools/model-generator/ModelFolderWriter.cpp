#include "ModelFolderWriter.h"

#include "TokenizerFiles.h"
#include "engine/core/ml/Float16.h"
#include "engine/core/ml/MelSpectrogramModel.h"
#include "engine/core/ml/SafeTensors.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>
#include <stdexcept>

namespace modelgen {

using korvan::SafeTensorDType;
using korvan::SafeTensorsWriter;

namespace {

// Gaussian numbers from a splitmix64 stream (Box–Muller), seeded per tensor so that a tensor's
// values do not depend on which other tensors exist.
class NormalStream {
public:
    NormalStream(uint64_t seed, const std::string& name) : state_(seed) {
        for (char c : name) {
            state_ = (state_ ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
        }
    }

    float next() {
        if (spare_) {
            spare_ = false;
            return spareValue_;
        }
        double u1 = (static_cast<double>(nextBits() >> 11) + 1.0) * 0x1.0p-53;
        double u2 = static_cast<double>(nextBits() >> 11) * 0x1.0p-53;
        double radius = std::sqrt(-2.0 * std::log(u1));
        spareValue_ = static_cast<float>(radius * std::sin(2.0 * std::numbers::pi * u2));
        spare_ = true;
        return static_cast<float>(radius * std::cos(2.0 * std::numbers::pi * u2));
    }

private:
    uint64_t nextBits() {
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    uint64_t state_;
    bool spare_ = false;
    float spareValue_ = 0;
};

template <class T>
std::vector<std::byte> bytesOf(const std::vector<T>& values) {
    std::vector<std::byte> bytes(values.size() * sizeof(T));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

nlohmann::json feature(const std::string& name, const std::string& type,
                       std::vector<int64_t> shape) {
    return {{"name", name}, {"type", type}, {"shape", shape}};
}

class BundleBuilder {
public:
    BundleBuilder(const GeneratorOptions& options) : options_(options) {}

    void vector(const std::string& name, int64_t size, float mean, float deviation) {
        uint64_t seed = options_.seed;
        addFloats(name, {size}, [=] {
            NormalStream stream(seed, name);
            std::vector<float> values(size);
            for (float& value : values) {
                value = mean + deviation * stream.next();
            }
            return values;
        });
    }

    // A weight of shape [rows, …] drawn with deviation 1/sqrt(fan-in) (fan-in = the other
    // dimensions), so that a product keeps unit-size inputs at unit size.
    void weight(const std::string& name, std::vector<int64_t> shape, bool quantisable) {
        int64_t rows = shape[0];
        int64_t fanIn = 1;
        for (std::size_t k = 1; k < shape.size(); ++k) {
            fanIn *= shape[k];
        }
        uint64_t seed = options_.seed;
        auto generate = [=] {
            NormalStream stream(seed, name);
            std::vector<float> values(rows * fanIn);
            float deviation = 1.0f / std::sqrt(static_cast<float>(fanIn));
            for (float& value : values) {
                value = deviation * stream.next();
            }
            return values;
        };
        if (quantisable && shape.size() == 2 && options_.precision == Precision::int8) {
            addInt8(name, rows, fanIn, generate);
        } else {
            addFloats(name, std::move(shape), generate);
        }
    }

    void layerNorm(const std::string& prefix, int64_t size) {
        vector(prefix + ".weight", size, 1.0f, 0.02f);
        vector(prefix + ".bias", size, 0.0f, 0.02f);
    }

    void linear(const std::string& prefix, int64_t rows, int64_t cols, bool withBias) {
        weight(prefix + ".weight", {rows, cols}, true);
        if (withBias) {
            vector(prefix + ".bias", rows, 0.0f, 0.02f);
        }
    }

    void attention(const std::string& prefix, int64_t state, int64_t sourceState) {
        linear(prefix + ".q_proj", state, state, true);
        linear(prefix + ".k_proj", state, sourceState, false);
        linear(prefix + ".v_proj", state, sourceState, true);
        linear(prefix + ".out_proj", state, state, true);
    }

    void mlp(const std::string& prefix, int64_t state) {
        linear(prefix + ".fc1", 4 * state, state, true);
        linear(prefix + ".fc2", state, 4 * state, true);
    }

    void addFloats(const std::string& name, std::vector<int64_t> shape,
                   std::function<std::vector<float>()> generate) {
        if (options_.precision == Precision::f32) {
            writer_.add(name, SafeTensorDType::F32, std::move(shape),
                        [generate] { return bytesOf(generate()); });
            return;
        }
        writer_.add(name, SafeTensorDType::F16, std::move(shape), [generate] {
            std::vector<float> values = generate();
            std::vector<korvan::Float16> halves(values.size());
            korvan::convertFloatToHalf(values.data(), halves.data(), values.size());
            return bytesOf(halves);
        });
    }

    // Symmetric per-row quantisation: element (r, c) = q[r, c] × scale[r].
    void addInt8(const std::string& name, int64_t rows, int64_t cols,
                 std::function<std::vector<float>()> generate) {
        auto scales = std::make_shared<std::vector<float>>(rows, 1.0f);
        writer_.add(name, SafeTensorDType::I8, {rows, cols}, [=] {
            std::vector<float> values = generate();
            std::vector<int8_t> quantised(values.size());
            for (int64_t r = 0; r < rows; ++r) {
                const float* row = values.data() + r * cols;
                float largest = 0;
                for (int64_t c = 0; c < cols; ++c) {
                    largest = std::max(largest, std::abs(row[c]));
                }
                float scale = largest > 0 ? largest / 127.0f : 1.0f;
                (*scales)[r] = scale;
                for (int64_t c = 0; c < cols; ++c) {
                    quantised[r * cols + c] = static_cast<int8_t>(std::lround(row[c] / scale));
                }
            }
            return bytesOf(quantised);
        });
        // Written right after the matrix, whose producer has filled the scales by then.
        writer_.add(name + ".scale", SafeTensorDType::F32, {rows},
                    [scales] { return bytesOf(*scales); });
    }

    void write(const nlohmann::json& description, const std::filesystem::path& bundle) {
        std::filesystem::create_directories(bundle);
        writer_.setMetadata("description", description.dump());
        writer_.write(bundle / "model.safetensors");
    }

private:
    const GeneratorOptions& options_;
    SafeTensorsWriter writer_;
};

std::vector<float> sinusoids(int64_t length, int64_t channels) {
    const int64_t half = channels / 2;
    const double increment =
        std::log(10000.0) / static_cast<double>(std::max<int64_t>(half - 1, 1));
    std::vector<float> table(length * channels);
    for (int64_t t = 0; t < length; ++t) {
        for (int64_t i = 0; i < half; ++i) {
            double angle = static_cast<double>(t) * std::exp(-increment * static_cast<double>(i));
            table[t * channels + i] = static_cast<float>(std::sin(angle));
            table[t * channels + half + i] = static_cast<float>(std::cos(angle));
        }
    }
    return table;
}

nlohmann::json alignmentHeadsJson(const WhisperDims& dims) {
    nlohmann::json heads = nlohmann::json::array();
    for (const auto& [layer, head] : defaultAlignmentHeads(dims)) {
        heads.push_back({layer, head});
    }
    return heads;
}

void writeEncoder(const GeneratorOptions& options, const std::filesystem::path& bundle) {
    const WhisperDims& d = options.dims;
    const int64_t state = d.n_audio_state;
    BundleBuilder builder(options);
    builder.weight("encoder.conv1.weight", {state, d.n_mels, 3}, false);
    builder.vector("encoder.conv1.bias", state, 0.0f, 0.02f);
    builder.weight("encoder.conv2.weight", {state, state, 3}, false);
    builder.vector("encoder.conv2.bias", state, 0.0f, 0.02f);
    const int64_t contexts = d.n_audio_ctx;
    builder.addFloats("encoder.embed_positions.weight", {contexts, state},
                      [=] { return sinusoids(contexts, state); });
    for (int64_t layer = 0; layer < d.n_audio_layer; ++layer) {
        std::string prefix = "encoder.layers." + std::to_string(layer);
        builder.attention(prefix + ".self_attn", state, state);
        builder.layerNorm(prefix + ".self_attn_layer_norm", state);
        builder.mlp(prefix, state);
        builder.layerNorm(prefix + ".final_layer_norm", state);
    }
    builder.layerNorm("encoder.layer_norm", state);

    nlohmann::json description = {
        {"format_version", 1},
        {"kind", "AudioEncoder"},
        {"dims", d.toJson()},
        {"inputs", {feature("melspectrogram_features", "float16", {1, d.n_mels, 1, 2 * contexts})}},
        {"outputs", {feature("encoder_output_embeds", "float16", {1, state, 1, contexts})}},
    };
    builder.write(description, bundle);
}

void writeDecoder(const GeneratorOptions& options, const std::filesystem::path& bundle) {
    const WhisperDims& d = options.dims;
    const int64_t state = d.n_text_state;
    const int64_t cacheWidth = d.n_text_layer * state;
    const int64_t cacheLength = d.kv_cache_length;
    BundleBuilder builder(options);
    builder.weight("decoder.embed_tokens.weight", {d.n_vocab, state}, true);
    uint64_t seed = options.seed;
    const int64_t contexts = d.n_text_ctx;
    builder.addFloats("decoder.embed_positions.weight", {contexts, state}, [=] {
        NormalStream stream(seed, "decoder.embed_positions.weight");
        std::vector<float> values(contexts * state);
        for (float& value : values) {
            value = 0.02f * stream.next();
        }
        return values;
    });
    for (int64_t layer = 0; layer < d.n_text_layer; ++layer) {
        std::string prefix = "decoder.layers." + std::to_string(layer);
        builder.attention(prefix + ".self_attn", state, state);
        builder.layerNorm(prefix + ".self_attn_layer_norm", state);
        builder.attention(prefix + ".encoder_attn", state, d.n_audio_state);
        builder.layerNorm(prefix + ".encoder_attn_layer_norm", state);
        builder.mlp(prefix, state);
        builder.layerNorm(prefix + ".final_layer_norm", state);
    }
    builder.layerNorm("decoder.layer_norm", state);

    nlohmann::json description = {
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
        {"alignment_heads", alignmentHeadsJson(d)},
    };
    builder.write(description, bundle);
}

void writeMel(const GeneratorOptions& options, const std::filesystem::path& bundle) {
    std::filesystem::create_directories(bundle);
    auto description = korvan::melSpectrogramDescription(static_cast<int>(options.dims.n_mels),
                                                         options.dims.windowSamples());
    description["dims"] = options.dims.toJson();
    SafeTensorsWriter writer;
    writer.setMetadata("description", description.dump());
    writer.write(bundle / "model.safetensors");
}

} // namespace

void writeModelFolder(const GeneratorOptions& options, const std::filesystem::path& folder) {
    options.dims.validate();
    std::filesystem::create_directories(folder);
    writeMel(options, folder / "MelSpectrogram.mlmodelc");
    writeEncoder(options, folder / "AudioEncoder.mlmodelc");
    writeDecoder(options, folder / "TextDecoder.mlmodelc");

    nlohmann::json config = options.dims.toJson();
    config["alignment_heads"] = alignmentHeadsJson(options.dims);
    std::ofstream out(folder / "config.json");
    out << config.dump(2) << '\n';
    if (!out) {
        throw std::runtime_error("Cannot write " + (folder / "config.json").string());
    }
    writeTokenizerFiles(folder, static_cast<int>(options.dims.n_vocab));
}

} // namespace modelgen
