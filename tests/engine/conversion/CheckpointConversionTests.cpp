/*
 * Tests converting a checkpoint folder (config, generation config, tokenizer and safetensors
 * weights, in one file or in shards) into a model folder with mel, encoder and decoder bundles.
 * Checkpoints and reference folders come from the generator program run through the shell, with
 * fixed seeds, and every output goes to a scratch path under a per-process temporary folder. Most
 * tests compare a converted folder with the one the generator writes directly from the same
 * weights, first by stored tensors and descriptions, then by running the mel model, the encoder
 * and two decoder steps through the runtime. Other tests damage a pristine checkpoint and expect a
 * CheckpointError naming the fault with no output left. The rest cover timestamp tokens, alignment
 * heads, progress, cancellation, stale working folders, full disks and the command-line tool.
 */
#ifdef VENDRA_MODEL_GENERATOR

#include "engine/conversion/CheckpointConverter.h"
#include "engine/conversion/CheckpointError.h"
#include "engine/conversion/ModelFolderFormat.h"
#include "engine/core/ml/Float16.h"
#include "engine/core/ml/MLModelLoading.h"
#include "engine/records/DiskSpace.h"
#include "engine/tokenizer/WhisperTokenizerWrapper.h"

#include <bit>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <nlohmann/json.hpp>
#include <numbers>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using korvan::MLMultiArray;
using korvan::MLMultiArrayDataType;
using korvan::SafeTensorDType;
using korvan::SafeTensors;
using korvan::SafeTensorsWriter;
using nlohmann::json;

namespace {

// Gives a path under a folder named after this process's id, so concurrent test processes never
// share files. Whatever an earlier call left at the path is removed and only the parent is
// created, so the path itself does not exist on return; convertCheckpoint refuses an existing
// target, as a test below shows.
fs::path scratch(const std::string& name) {
    auto path =
        fs::temp_directory_path() / ("checkpoint-conversion-" + std::to_string(getpid())) / name;
    fs::remove_all(path);
    fs::create_directories(path.parent_path());
    return path;
}

// Runs the generator through the shell with --out set to a fresh scratch folder. A nonzero exit
// status is recorded as a failure that shows the command, but the path is still returned so the
// test carries on.
fs::path generate(const std::string& name, const std::string& arguments) {
    auto folder = scratch(name);
    const std::string command =
        std::string(VENDRA_MODEL_GENERATOR) + " --out " + folder.string() + " " + arguments;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return folder;
}

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as bytes; a file that cannot be opened gives an empty string, which
    // makes a later json::parse throw.
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeText(const fs::path& path, const std::string& text) {
    // Truncates any earlier content; binary mode keeps the text byte for byte.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Converts into a fresh, not yet existing scratch folder, storing weights as f16 unless told
// otherwise.
fs::path convert(const fs::path& checkpoint, const std::string& name,
                 parlet::WeightStorage storage = parlet::WeightStorage::f16) {
    auto out = scratch(name);
    parlet::ConversionOptions options;
    options.storage = storage;
    parlet::convertCheckpoint(checkpoint, out, options);
    return out;
}

// Owned copy of one tensor, so it can outlive the opened file and be edited; the defaulted ==
// compares dtype, shape and raw bytes, so equality means byte-identical tensors.
struct StoredTensor {
    SafeTensorDType dtype;
    std::vector<int64_t> shape;
    std::string bytes;
    bool operator==(const StoredTensor&) const = default;
};

// Copies every tensor of a bundle's (or an unsharded checkpoint's) model.safetensors into a map
// ordered by name; copying the bytes lets the result live on after the opened file is released at
// return.
std::map<std::string, StoredTensor> tensorsOf(const fs::path& bundle) {
    auto file = SafeTensors::open(bundle / "model.safetensors");
    std::map<std::string, StoredTensor> tensors;
    for (const auto& [name, tensor] : file->tensors()) {
        tensors[name] = {tensor.dtype, tensor.shape,
                         std::string(reinterpret_cast<const char*>(tensor.data), tensor.byteCount)};
    }
    return tensors;
}

// The bundle's description is stored as JSON text in the safetensors metadata; at() throws if the
// entry is missing.
json descriptionOf(const fs::path& bundle) {
    return json::parse(
        SafeTensors::open(bundle / "model.safetensors")->metadata().at("description"));
}

// Everything but the weights' file layout: tensors by name, descriptions, config and tokenizer.
void expectSameFolders(const fs::path& actual, const fs::path& expected) {
    for (const char* bundle :
         {"MelSpectrogram.mlmodelc", "AudioEncoder.mlmodelc", "TextDecoder.mlmodelc"}) {
        SCOPED_TRACE(bundle);
        // Compared as parsed JSON, so key order and formatting may differ but no value may.
        EXPECT_EQ(descriptionOf(actual / bundle), descriptionOf(expected / bundle));
        auto a = tensorsOf(actual / bundle);
        auto e = tensorsOf(expected / bundle);
        // Equal sizes plus every expected name present below mean both bundles hold exactly the
        // same set of names.
        EXPECT_EQ(a.size(), e.size());
        for (const auto& [name, tensor] : e) {
            // count() guards at(), so a missing tensor is reported by its name instead of aborting
            // the test with an exception.
            EXPECT_TRUE(a.count(name) && a.at(name) == tensor) << name;
        }
    }
    // Parsed before comparing, so only content counts, not whitespace or key order.
    for (const char* file : {"config.json", "tokenizer.json", "tokenizer_config.json"}) {
        EXPECT_EQ(json::parse(fileText(actual / file)), json::parse(fileText(expected / file)))
            << file;
    }
}

// Outputs of the encoder and of the last decoder step, kept as shared arrays.
struct Outputs {
    std::shared_ptr<MLMultiArray> encoder, logits, keys, alignment;
};

// Mel, encoder and two decoder steps of the folder's models through the runtime.
Outputs run(const fs::path& folder) {
    // Every model runs on the CPU only, the same for each folder compared, so exact comparisons in
    // sameValues do not depend on which compute unit ran them.
    auto load = [&](const char* name) {
        return korvan::loadMLModel(korvan::detectModelURL(folder, name),
                                   korvan::MLComputeUnits::cpuOnly);
    };
    // 480000 samples at the 16000-per-second rate the sine formula divides by make 30 seconds of
    // audio.
    auto audio = MLMultiArray::make({480000}, MLMultiArrayDataType::float32);
    for (int64_t i = 0; i < 480000; ++i) {
        // The factor in parentheses rises from 300 at the first sample to about 833 at the last
        // (480000 / 900 ≈ 533), so the input is a sweeping tone at amplitude 0.3 rather than one
        // steady pitch.
        audio->data<float>()[i] =
            0.3f *
            static_cast<float>(std::sin(2 * std::numbers::pi * (300 + i / 900.0) * i / 16000));
    }
    auto mel = load("MelSpectrogram")
                   ->prediction({{"audio", audio}})
                   .featureValue("melspectrogram_features");
    Outputs out;
    out.encoder = load("AudioEncoder")
                      ->prediction({{"melspectrogram_features", mel}})
                      .featureValue("encoder_output_embeds");
    auto decoder = load("TextDecoder");
    // Read from the model's declared key_cache input, so the caches match whatever layer count and
    // width the generator chose; dimension 1 is assumed present.
    const int64_t channels = *decoder->description().inputDimension("key_cache", 1);
    // Channel-major caches with 224 slots per channel: element (c, slot) sits at flat index c *
    // 224 + slot, which the copy loop below relies on.
    auto keys = MLMultiArray::make({1, channels, 1, 224}, MLMultiArrayDataType::float16);
    auto values = MLMultiArray::make({1, channels, 1, 224}, MLMultiArrayDataType::float16);
    // Every slot starts at -10000; each step sets its own slot to 0 before predicting, so step 1
    // runs with slots 0 and 1 open.
    auto mask =
        MLMultiArray::make({1, 224}, MLMultiArrayDataType::float16, korvan::Float16(-10000.0f));
    for (int32_t position : {0, 1}) {
        // One-hot over the 224 slots, marking the slot this step writes.
        auto update = MLMultiArray::make({1, 224}, MLMultiArrayDataType::int32);
        update->set(position, 1);
        mask->set(position, 0);
        auto step = decoder->prediction({
            {"input_ids", MLMultiArray::from({position == 0 ? 50258 : 50259})},
            {"cache_length", MLMultiArray::from({position})},
            {"key_cache", keys},
            {"value_cache", values},
            {"kv_cache_update_mask", update},
            {"encoder_output_embeds", out.encoder},
            {"decoder_key_padding_mask", mask},
        });
        // Each step overwrites these, so only step 1's outputs are compared, and those depend on
        // the cache written by step 0.
        out.logits = step.featureValue("logits");
        out.keys = step.featureValue("key_cache_updates");
        out.alignment = step.featureValue("alignment_heads_weights");
        // Copies the step's per-channel key and value updates into column `position`; for example
        // channel 2 of step 1 lands at 2 * 224 + 1 = 449.
        for (int64_t c = 0; c < channels; ++c) {
            keys->set(c * 224 + position, out.keys->get(c));
            values->set(c * 224 + position, step.featureValue("value_cache_updates")->get(c));
        }
    }
    return out;
}

// Largest difference relative to the largest expected magnitude.
double relativeDeviation(const MLMultiArray& actual, const MLMultiArray& expected) {
    // Both maxima run over the expected array's indices; with expected {2, -4} and actual {2.1,
    // -4} this gives 0.1 / 4 = 0.025.
    double deviation = 0, magnitude = 0;
    for (int64_t i = 0; i < expected.count(); ++i) {
        deviation = std::max(deviation, std::abs(actual.get(i) - expected.get(i)));
        magnitude = std::max(magnitude, std::abs(expected.get(i)));
    }
    return deviation / magnitude;
}

// Exact comparison with no tolerance, used where conversion must reproduce the generator's folder
// bit for bit.
bool sameValues(const MLMultiArray& a, const MLMultiArray& b) {
    if (a.shape() != b.shape()) {
        return false;
    }
    for (int64_t i = 0; i < a.count(); ++i) {
        if (a.get(i) != b.get(i)) {
            return false;
        }
    }
    return true;
}

// Generator preset and seed shared by every call whose weights must agree; a native folder and a
// converted checkpoint match only when both were generated from these same arguments.
const std::string smallDims = "--preset test --seed 11";

} // namespace

TEST(CheckpointConversion, ConvertedFolderEqualsTheGeneratedFolderOfTheSameWeights) {
    // Reference built directly at f16 from the same seed, run once and compared against each
    // layout.
    const auto native = generate("native-f16", smallDims + " --precision f16");
    const Outputs expected = run(native);
    // f32 or f16 source tensors, one file or two or three shards, and one checkpoint carrying a
    // separate proj_out tensor must all convert to the same folder.
    for (const std::string layout : {"--dtype f32", "--dtype f16", "--dtype f32 --shards 3",
                                     "--dtype f16 --shards 2 --proj-out yes"}) {
        SCOPED_TRACE(layout);
        // Each layout reuses the scratch names "checkpoint" and "converted"; scratch removes the
        // previous layout's folders first.
        const auto checkpoint =
            generate("checkpoint", smallDims + " --layout checkpoint " + layout);
        const auto converted = convert(checkpoint, "converted");
        expectSameFolders(converted, native);
        const Outputs actual = run(converted);
        EXPECT_TRUE(sameValues(*actual.encoder, *expected.encoder));
        EXPECT_TRUE(sameValues(*actual.logits, *expected.logits));
        EXPECT_TRUE(sameValues(*actual.keys, *expected.keys));
        EXPECT_TRUE(sameValues(*actual.alignment, *expected.alignment));
    }
}

TEST(CheckpointConversion, Bf16WeightsAreWidenedExactlyAndStayCloseToTheFloatModel) {
    const auto checkpoint =
        generate("checkpoint-bf16", smallDims + " --layout checkpoint --dtype bf16 --shards 2");
    const auto converted = convert(checkpoint, "converted-bf16");
    // The index maps each checkpoint name, which carries a "model." prefix that the converted
    // names lack, to the shard file holding it.
    const auto index = json::parse(fileText(checkpoint / "model.safetensors.index.json"));
    for (const char* bundle : {"AudioEncoder.mlmodelc", "TextDecoder.mlmodelc"}) {
        for (const auto& [name, tensor] : tensorsOf(converted / bundle)) {
            const auto shard = SafeTensors::open(
                checkpoint / index["weight_map"]["model." + name].get<std::string>());
            const auto& source = shard->at("model." + name);
            // bf16 sources must come out as F16 with two bytes per source element.
            ASSERT_EQ(tensor.dtype, SafeTensorDType::F16) << name;
            ASSERT_EQ(source.count() * 2, static_cast<int64_t>(tensor.bytes.size())) << name;
            const auto* half = reinterpret_cast<const uint16_t*>(tensor.bytes.data());
            for (int64_t i = 0; i < source.count(); ++i) {
                // A bf16 value is the top half of a float32, so shifting its bits left by 16
                // widens it exactly (0x3F80 becomes 0x3F800000, i.e. 1.0f); the converter must
                // then round that float to half exactly as Float16 does.
                const float widened =
                    std::bit_cast<float>(static_cast<uint32_t>(source.as<uint16_t>()[i]) << 16);
                ASSERT_EQ(half[i], korvan::Float16(widened).bits) << name << " element " << i;
            }
        }
    }
    // bf16 keeps 8 significant bits: the outputs move by a few parts in a thousand (measured
    // 6.7e-3 for the encoder, 5.3e-3 for the logits, relative to the largest value).
    const Outputs expected = run(generate("native-f16", smallDims + " --precision f16"));
    const Outputs actual = run(converted);
    // 2e-2 is about three times the measured 6.7e-3 and 5.3e-3.
    EXPECT_LT(relativeDeviation(*actual.encoder, *expected.encoder), 2e-2);
    EXPECT_LT(relativeDeviation(*actual.logits, *expected.logits), 2e-2);
}

TEST(CheckpointConversion, Int8ConversionQuantisesLikeTheGeneratorAndStaysNearHalfPrecision) {
    // Default source dtype, split over two shards.
    const auto checkpoint = generate("checkpoint", smallDims + " --layout checkpoint --shards 2");
    const auto converted = convert(checkpoint, "converted-int8", parlet::WeightStorage::int8);
    // The converted int8 folder must equal the generator's own int8 folder tensor for tensor, so
    // both quantise the same weights to the same bytes and scales.
    expectSameFolders(converted, generate("native-int8", smallDims + " --precision int8"));
    auto decoder = tensorsOf(converted / "TextDecoder.mlmodelc");
    // The token embedding is stored as I8 with an F32 companion named with a ".scale" suffix,
    // while biases, positional embeddings and the encoder's first convolution weight stay F16.
    EXPECT_EQ(decoder.at("decoder.embed_tokens.weight").dtype, SafeTensorDType::I8);
    EXPECT_EQ(decoder.at("decoder.embed_tokens.weight.scale").dtype, SafeTensorDType::F32);
    EXPECT_EQ(decoder.at("decoder.layers.0.fc1.bias").dtype, SafeTensorDType::F16);
    EXPECT_EQ(decoder.at("decoder.embed_positions.weight").dtype, SafeTensorDType::F16);
    EXPECT_EQ(tensorsOf(converted / "AudioEncoder.mlmodelc").at("encoder.conv1.weight").dtype,
              SafeTensorDType::F16);

    // The int8 model itself meets the runtime's int8 bounds against the reference network (the
    // generator's int8 folders are what the reference fixtures check). Against the half-precision
    // weights the quantisation moves the outputs by about one part in a hundred relative to the
    // largest value (measured: encoder 1.5e-2, logits 1.9e-2, alignment weights 1.8e-2).
    const Outputs expected = run(generate("native-f16", smallDims + " --precision f16"));
    const Outputs actual = run(converted);
    // 4e-2 is about twice the largest measured deviation of 1.9e-2.
    EXPECT_LT(relativeDeviation(*actual.encoder, *expected.encoder), 4e-2);
    EXPECT_LT(relativeDeviation(*actual.logits, *expected.logits), 4e-2);
    EXPECT_LT(relativeDeviation(*actual.alignment, *expected.alignment), 4e-2);
}

namespace {

using Tensors = std::map<std::string, StoredTensor>;

// Rewrites the single model.safetensors of a checkpoint after `edit` has changed its tensors.
void rewriteWeights(const fs::path& checkpoint, const std::function<void(Tensors&)>& edit) {
    // Reads through tensorsOf, which opens <checkpoint>/model.safetensors, so this works only on
    // unsharded checkpoints; every tensor is copied before the file is overwritten below.
    Tensors tensors = tensorsOf(checkpoint);
    edit(tensors);
    SafeTensorsWriter writer;
    for (auto& [name, tensor] : tensors) {
        std::vector<std::byte> bytes(tensor.bytes.size());
        std::memcpy(bytes.data(), tensor.bytes.data(), bytes.size());
        // The writer takes each tensor's bytes as a std::byte vector, so the string copy is moved
        // into one.
        writer.add(name, tensor.dtype, tensor.shape, std::move(bytes));
    }
    // Replaces the very file just read, leaving the other checkpoint files untouched.
    writer.write(checkpoint / "model.safetensors");
}

void editJson(const fs::path& path, const std::function<void(json&)>& edit) {
    json document = json::parse(fileText(path));
    edit(document);
    // Written back compactly; the checks only parse the file, so formatting does not matter.
    writeText(path, document.dump());
}

// One damage case: a label for the trace, an edit applied to a private copy of the checkpoint, and
// a substring the error message must contain.
struct Refusal {
    std::string what;
    std::function<void(const fs::path&)> damage;
    std::string message;
};

// "<|0.00|>" matches: it starts with "<|", its third character is a digit and it holds a dot;
// "<|notimestamps|>" and "<|en|>" fail the digit test.
bool isTimestampText(const std::string& text) {
    return text.size() > 4 && text.rfind("<|", 0) == 0 && std::isdigit(text[2]) &&
           text.find('.') != std::string::npos;
}

// Takes the timestamp tokens out of a checkpoint's tokenizer.json, as some published tokenizers
// ship without them.
void dropTimestampTokens(const fs::path& checkpoint) {
    // Removes the tokens from both added_tokens and model.vocab, so neither lookup path still
    // finds them.
    editJson(checkpoint / "tokenizer.json", [](json& tokenizer) {
        json kept = json::array();
        for (const json& token : tokenizer["added_tokens"]) {
            if (!isTimestampText(token["content"].get<std::string>())) {
                kept.push_back(token);
            }
        }
        tokenizer["added_tokens"] = kept;
        json vocabulary = json::object();
        // Rebuilt into a new object rather than erased in place while items() walks the
        // vocabulary.
        for (const auto& [text, id] : tokenizer["model"]["vocab"].items()) {
            if (!isTimestampText(text)) {
                vocabulary[text] = id;
            }
        }
        tokenizer["model"]["vocab"] = vocabulary;
    });
}

} // namespace

TEST(CheckpointConversion, RefusesFaultyCheckpointsNamingTheFaultAndWritesNothing) {
    // One audio layer and two text layers in a single weights file, so rewriteWeights can edit it
    // and decoder layers 0 and 1 exist.
    const auto pristine = generate(
        "pristine", "--preset test --n_audio_layer 1 --n_text_layer 2 --layout checkpoint");
    const std::vector<Refusal> cases{
        {"missing tensor",
         [](const fs::path& c) {
             rewriteWeights(c, [](Tensors& t) { t.erase("model.decoder.layers.1.fc2.bias"); });
         },
         "Checkpoint lacks tensor model.decoder.layers.1.fc2.bias"},
        {"wrong shape",
         [](const fs::path& c) {
             rewriteWeights(c, [](Tensors& t) {
                 // [32, 128] holds the same 4096 elements as [64, 64], so the byte count still
                 // fits and only the shape check can catch it.
                 t["model.encoder.layers.0.self_attn.q_proj.weight"].shape = {32, 128};
             });
         },
         "Tensor model.encoder.layers.0.self_attn.q_proj.weight has shape [32, 128]; expected "
         "[64, 64]"},
        {"integer weights",
         [](const fs::path& c) {
             rewriteWeights(c, [](Tensors& t) {
                 // Only the dtype label changes; I32 and F32 are both four bytes wide, so the data
                 // size still agrees.
                 t["model.decoder.layer_norm.weight"].dtype = SafeTensorDType::I32;
             });
         },
         "Tensor model.decoder.layer_norm.weight is I32; expected F32, F16 or BF16"},
        {"a tensor the configuration does not know",
         [](const fs::path& c) {
             editJson(c / "config.json", [](json& config) { config["decoder_layers"] = 1; });
             editJson(c / "generation_config.json", [](json& j) { j.erase("alignment_heads"); });
         },
         "Unexpected tensor model.decoder.layers.1."},
        {"untied output projection",
         [](const fs::path& c) {
             rewriteWeights(c, [](Tensors& t) {
                 StoredTensor head = t.at("model.decoder.embed_tokens.weight");
                 // Flipping one bit of byte 100 leaves the copy differing by a single byte; an
                 // identical proj_out is accepted, as the --proj-out layout above shows.
                 head.bytes[100] ^= 1;
                 t["proj_out.weight"] = head;
             });
         },
         "Tensor proj_out.weight differs from model.decoder.embed_tokens.weight"},
        {"value beyond half precision",
         [](const fs::path& c) {
             rewriteWeights(c, [](Tensors& t) {
                 const float huge = 1e6f;
                 // Overwrites bytes 8 to 11 with 1e6 as a float32, above float16's largest finite
                 // value of 65504.
                 std::memcpy(t["model.encoder.conv1.bias"].bytes.data() + 8, &huge, sizeof huge);
             });
         },
         "Tensor model.encoder.conv1.bias holds 1000000.000000, beyond the float16 range"},
        {"missing dimension",
         [](const fs::path& c) {
             editJson(c / "config.json", [](json& j) { j.erase("d_model"); });
         },
         "config.json lacks \"d_model\""},
        {"another activation",
         [](const fs::path& c) {
             editJson(c / "config.json", [](json& j) { j["activation_function"] = "relu"; });
         },
         "config.json: activation \"relu\" is not supported"},
        {"malformed configuration",
         [](const fs::path& c) { writeText(c / "config.json", "{\"d_model\": "); },
         "config.json is not a JSON object"},
        {"alignment head outside the decoder",
         [](const fs::path& c) {
             // Decoder layers are 0 and 1 here, so layer 2 does not exist.
             editJson(c / "generation_config.json",
                      [](json& j) { j["alignment_heads"] = json::parse("[[2, 0]]"); });
         },
         "generation_config.json: alignment head [2,0] is not a [layer, head] pair"},
        {"language id the tokenizer disagrees with",
         [](const fs::path& c) {
             editJson(c / "generation_config.json",
                      [](json& j) { j["lang_to_id"]["<|de|>"] = 50259; });
         },
         "generation_config.json gives <|de|> the id 50259 but tokenizer.json gives it the id "
         "50261"},
        {"timestamps partly missing",
         [](const fs::path& c) {
             // Removes only <|0.00|>, leaving <|0.02|> and the later timestamps in place.
             editJson(c / "tokenizer.json", [](json& j) {
                 json kept = json::array();
                 for (const json& token : j["added_tokens"]) {
                     if (token["content"] != "<|0.00|>") {
                         kept.push_back(token);
                     }
                 }
                 j["added_tokens"] = kept;
                 j["model"]["vocab"].erase("<|0.00|>");
             });
         },
         "tokenizer.json holds the timestamp <|0.02|> but not <|0.00|>"},
        {"timestamps missing and their ids taken",
         [](const fs::path& c) {
             // With every timestamp gone, the id the first timestamp would take is handed to an
             // unrelated token, so the converter cannot add timestamps there.
             dropTimestampTokens(c);
             editJson(c / "tokenizer.json", [](json& j) {
                 j["added_tokens"].push_back({{"id", 50364}, {"content", "<|extra|>"}});
             });
         },
         "tokenizer.json lacks the timestamp tokens but gives their id 50364 to <|extra|>"},
        {"timestamps missing and not fitting the logits",
         [](const fs::path& c) {
             dropTimestampTokens(c);
             // Timestamps are missing and vocab_size is raised, so the ids they would be added at
             // no longer end at the last logit.
             editJson(c / "config.json", [](json& j) { j["vocab_size"] = 51866; });
         },
         "do not end at the model's 51866 logits"},
        {"no tokenizer", [](const fs::path& c) { fs::remove(c / "tokenizer.json"); },
         "/tokenizer.json"},
        {"no weights", [](const fs::path& c) { fs::remove(c / "model.safetensors"); },
         "holds neither model.safetensors nor model.safetensors.index.json"},
        {"shard outside the checkpoint",
         [](const fs::path& c) {
             // The shard path climbs out of the checkpoint with "..", so it must be refused
             // instead of read.
             writeText(c / "model.safetensors.index.json",
                       R"({"weight_map": {"model.encoder.conv1.bias": "../model.safetensors"}})");
         },
         "shard \"../model.safetensors\" of model.encoder.conv1.bias is not a file name inside "
         "the checkpoint"},
        {"truncated weights",
         [](const fs::path& c) { fs::resize_file(c / "model.safetensors", 4096); },
         "model.safetensors"},
    };
    // Each case starts from a fresh copy of the pristine checkpoint and a target that does not
    // exist; a successful conversion is a failure, another exception type aborts the test, and the
    // target must be absent afterwards, not even partly written.
    for (const Refusal& refusal : cases) {
        SCOPED_TRACE(refusal.what);
        const auto checkpoint = scratch("damaged");
        fs::copy(pristine, checkpoint);
        refusal.damage(checkpoint);
        const auto out = scratch("refused");
        try {
            parlet::convertCheckpoint(checkpoint, out);
            ADD_FAILURE() << "converted";
        } catch (const parlet::CheckpointError& error) {
            EXPECT_NE(std::string(error.what()).find(refusal.message), std::string::npos)
                << error.what();
        }
        EXPECT_FALSE(fs::exists(out));
    }
}

TEST(CheckpointConversion, TimestampTokensMissingFromTheTokenizerAreAddedAfterNoTimestamps) {
    // 51865 logits as in small (timestamps from 50364), 51866 as in large-v3 (from 50365).
    for (const int vocabulary : {51865, 51866}) {
        SCOPED_TRACE(vocabulary);
        // Only vocab_size differs between the two runs.
        const auto checkpoint =
            generate("no-timestamps", "--preset test --n_audio_layer 1 --n_text_layer 1 "
                                      "--layout checkpoint --n_vocab " +
                                          std::to_string(vocabulary));
        // Read before the timestamps are dropped, as the reference for every id the converter must
        // restore.
        const auto complete = parlet::BpeTokenizer::fromFile(checkpoint / "tokenizer.json");
        dropTimestampTokens(checkpoint);
        ASSERT_FALSE(
            parlet::BpeTokenizer::fromFile(checkpoint / "tokenizer.json").tokenToId("<|0.00|>"));

        const auto converted = convert(checkpoint, "no-timestamps-out");
        const auto written = parlet::BpeTokenizer::fromFile(converted / "tokenizer.json");
        const int64_t noTimestamps = *written.tokenToId("<|notimestamps|>");
        // Timestamps begin right after <|notimestamps|> and <|30.00|> takes the last logit: 30.00
        // / 0.02 gives 1501 tokens, so with 51865 logits they span 50364 to 51864.
        EXPECT_EQ(written.tokenToId("<|0.00|>"), noTimestamps + 1);
        EXPECT_EQ(written.tokenToId("<|30.00|>"), vocabulary - 1);
        for (const char* token : {"<|0.00|>", "<|0.02|>", "<|1.50|>", "<|29.98|>", "<|30.00|>"}) {
            EXPECT_EQ(written.tokenToId(token), complete.tokenToId(token)) << token;
            EXPECT_EQ(written.idToToken(*complete.tokenToId(token)), token);
        }
        // An ordinary token's id must stay unchanged by the insertion.
        ASSERT_TRUE(complete.idToToken(1000));
        EXPECT_EQ(written.idToToken(1000), complete.idToToken(1000));

        // The engine's own tokenizer wrapper must find the restored tokens when reading the
        // converted folder.
        const parlet::WhisperTokenizerWrapper engineTokenizer(
            parlet::BpeTokenizer::fromFolder(converted));
        EXPECT_EQ(engineTokenizer.specialTokens().timeTokenBegin, noTimestamps + 1);
        EXPECT_EQ(engineTokenizer.specialTokens().noTimestampsToken, noTimestamps);
    }
}

TEST(CheckpointConversion, AlignmentHeadsComeFromTheGenerationConfigOrTheUpperHalfOfTheDecoder) {
    const auto checkpoint = generate("heads", "--preset test --n_text_layer 4 --layout checkpoint");
    // The stated heads are kept in the given order, not sorted.
    editJson(checkpoint / "generation_config.json",
             [](json& j) { j["alignment_heads"] = json::parse("[[3, 1], [1, 0]]"); });
    auto converted = convert(checkpoint, "stated-heads");
    EXPECT_EQ(descriptionOf(converted / "TextDecoder.mlmodelc")["alignment_heads"],
              json::parse("[[3, 1], [1, 0]]"));
    EXPECT_EQ(json::parse(fileText(converted / "config.json"))["alignment_heads"],
              json::parse("[[3, 1], [1, 0]]"));

    // Without a generation config the heads default to every head of the upper half of the decoder
    // layers: with four layers, layers 2 and 3, heads 0 and 1, four pairs.
    fs::remove(checkpoint / "generation_config.json");
    converted = convert(checkpoint, "default-heads");
    EXPECT_EQ(descriptionOf(converted / "TextDecoder.mlmodelc")["alignment_heads"],
              json::parse("[[2, 0], [2, 1], [3, 0], [3, 1]]"));
}

TEST(CheckpointConversion, ReportsRisingProgressAndLeavesNothingWhenCancelledOrTargetExists) {
    const auto checkpoint = generate("progress", smallDims + " --layout checkpoint");
    std::vector<double> fractions;
    parlet::ConversionOptions options;
    options.onProgress = [&](double fraction) { fractions.push_back(fraction); };
    const auto out = scratch("progress-out");
    parlet::convertCheckpoint(checkpoint, out, options);
    // More than ten reports, never decreasing, ending at exactly 1.0.
    ASSERT_GT(fractions.size(), 10u);
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    EXPECT_DOUBLE_EQ(fractions.back(), 1.0);
    EXPECT_TRUE(parlet::isCompleteModelFolder(out));

    // The target now exists, so the second conversion must throw and leave the first result
    // intact.
    EXPECT_THROW(parlet::convertCheckpoint(checkpoint, out), parlet::CheckpointError)
        << "an existing folder is never overwritten";
    EXPECT_TRUE(parlet::isCompleteModelFolder(out));

    const auto cancelled = scratch("cancelled-out");
    parlet::ConversionOptions cancelling;
    // The callback cancels its own conversion through the captured options once past 30%; the
    // conversion must then stop with CancellationError.
    cancelling.onProgress = [&](double fraction) {
        if (fraction > 0.3) {
            cancelling.cancellation.cancel();
        }
    };
    EXPECT_THROW(parlet::convertCheckpoint(checkpoint, cancelled, cancelling),
                 korvan::CancellationError);
    EXPECT_FALSE(fs::exists(cancelled));
    // Working folders are named "." plus the target name plus ".converting", so none for this
    // target may remain in the scratch parent.
    for (const auto& entry : fs::directory_iterator(cancelled.parent_path())) {
        EXPECT_EQ(entry.path().filename().string().find(".cancelled-out.converting"),
                  std::string::npos)
            << "temporary folder left behind: " << entry.path();
    }
}

TEST(CheckpointConversion, WorkingFoldersOfEndedConversionsGoAndALiveOnesStays) {
    const auto checkpoint = generate("abandoned", smallDims + " --layout checkpoint");
    const auto out = scratch("abandoned-out");
    // A process that has ended, and one that still runs (the test's parent).
    const pid_t ended = fork();
    ASSERT_GE(ended, 0);
    if (ended == 0) {
        _exit(0);
    }
    ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
    const fs::path abandoned =
        out.parent_path() / (".other-model.converting-" + std::to_string(ended));
    // The parent of this test process is still running while the test runs.
    const fs::path running =
        out.parent_path() / (".other-model.converting-" + std::to_string(getppid()));
    for (const fs::path& folder : {abandoned, running}) {
        // Each fake working folder holds a partly written weights file, like an interrupted
        // conversion.
        fs::create_directories(folder / "AudioEncoder.mlmodelc");
        writeText(folder / "AudioEncoder.mlmodelc" / "model.safetensors", std::string(4096, 'x'));
    }
    // Converting one model must clear ended processes' working folders in the same parent, even
    // those of another model name.
    parlet::convertCheckpoint(checkpoint, out);
    EXPECT_TRUE(parlet::isCompleteModelFolder(out));
    EXPECT_FALSE(fs::exists(abandoned));
    EXPECT_TRUE(fs::exists(running)) << "a live conversion's folder is never touched";
    // Removed by hand, since scratch only clears the paths it is given.
    fs::remove_all(running);
}

TEST(CheckpointConversion, AFullDiskIsToldAsOneAndSpaceIsCheckedFirst) {
    // Writing to /dev/full fails as a full disk does.
    try {
        parlet::writeJsonFile("/dev/full", json{{"a", 1}});
        ADD_FAILURE() << "written";
    } catch (const fs::filesystem_error& error) {
        EXPECT_EQ(error.code(), std::errc::no_space_on_device) << error.what();
    }
    SafeTensorsWriter writer;
    // One F32 tensor of 4096 elements, 16384 bytes of data.
    writer.add("t", SafeTensorDType::F32, {4096}, std::vector<std::byte>(4 * 4096));
    try {
        writer.write("/dev/full");
        ADD_FAILURE() << "written";
    } catch (const fs::filesystem_error& error) {
        EXPECT_EQ(error.code(), std::errc::no_space_on_device) << error.what();
    }

    const auto folder = scratch("space");
    fs::create_directories(folder);
    try {
        // Asks for 2^60 bytes at a path whose parents do not exist yet; the error must report the
        // free space of the nearest existing folder.
        parlet::requireFreeSpace(folder / "not-yet" / "model", int64_t{1} << 60, "the model");
        ADD_FAILURE() << "an exabyte fits";
    } catch (const parlet::DiskSpaceError& error) {
        EXPECT_EQ(error.neededBytes(), int64_t{1} << 60);
        EXPECT_EQ(error.freeBytes(), *parlet::freeBytes(folder));
        EXPECT_EQ(error.subject(), "the model");
    }
    // One megabyte fits in the scratch folder.
    EXPECT_NO_THROW(parlet::requireFreeSpace(folder, 1 << 20, "a megabyte"));
}

#ifdef VENDRA_CONVERT

TEST(VendraConvert, ConvertsAndExitsWithAClearStatus) {
    const auto checkpoint = generate("tool-checkpoint", smallDims + " --layout checkpoint");
    const auto out = scratch("tool-out");
    const auto log = scratch("tool.log");
    // Standard error goes to the log file, overwritten on each call; a run ended by a signal
    // reports -1.
    auto runTool = [&](const std::string& arguments) {
        const std::string command =
            std::string(VENDRA_CONVERT) + " " + arguments + " 2>" + log.string();
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // --int8 must give int8 weights and mention int8 in the log.
    EXPECT_EQ(runTool(checkpoint.string() + " " + out.string() + " --int8"), 0);
    EXPECT_TRUE(parlet::isCompleteModelFolder(out));
    EXPECT_EQ(tensorsOf(out / "AudioEncoder.mlmodelc").at("encoder.layers.0.fc1.weight").dtype,
              SafeTensorDType::I8);
    EXPECT_NE(fileText(log).find("int8"), std::string::npos);

    // Converting again into the same target exits with 1 and says the folder already exists.
    EXPECT_EQ(runTool(checkpoint.string() + " " + out.string()), 1);
    EXPECT_NE(fileText(log).find("already exists"), std::string::npos) << fileText(log);

    fs::remove(checkpoint / "config.json");
    // A checkpoint without config.json also exits with 1, naming the missing file.
    EXPECT_EQ(runTool(checkpoint.string() + " " + scratch("tool-other").string()), 1);
    EXPECT_NE(fileText(log).find("config.json"), std::string::npos) << fileText(log);

    // Command-line misuse, a missing output folder or a --f32 flag, exits with 2, set apart from
    // conversion failures.
    EXPECT_EQ(runTool(checkpoint.string()), 2);
    EXPECT_EQ(runTool(checkpoint.string() + " x --f32"), 2);
}

#endif

#endif
