/*
 * Generates small models with the generator program and runs their parts directly. The feature
 * extractor and audio encoder turn a 30-second sweeping tone into embeddings, and the text decoder
 * takes one step from an empty cache. The outputs are checked for shape, finiteness and a
 * plausible spread in each of three precisions. A second test checks that weights depend only on
 * the seed, that a layer-count option changes what the decoder holds, and that the generator
 * rejects a bad preset or head count. generate() writes into a per-process temporary folder and
 * clears it first, so files from an earlier run cannot remain.
 */
#ifdef VENDRA_MODEL_GENERATOR

#include "engine/core/ml/MLModelLoading.h"
#include "engine/encoding/AudioEncoder.h"
#include "engine/encoding/FeatureExtractor.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <numbers>
#include <unistd.h>

using namespace parlet;
using korvan::MLMultiArray;
using korvan::MLMultiArrayDataType;

namespace {

std::filesystem::path generate(const std::string& name, const std::string& arguments) {
    auto folder = std::filesystem::temp_directory_path() /
                  ("generated-models-" + std::to_string(::getpid())) / name;
    std::filesystem::remove_all(folder);
    std::string command =
        std::string(VENDRA_MODEL_GENERATOR) + " --out " + folder.string() + " " + arguments;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return folder;
}

std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct Spread {
    double mean = 0;
    double deviation = 0;
    bool finite = true;
};

// Mean and population standard deviation come from a running sum and a running sum of squares in
// one pass, and finite turns false on the first NaN or infinity and stays false.
Spread spreadOf(const MLMultiArray& array) {
    Spread spread;
    double sum = 0, squares = 0;
    for (int64_t i = 0; i < array.count(); ++i) {
        double value = array.get(i);
        spread.finite = spread.finite && std::isfinite(value);
        sum += value;
        squares += value * value;
    }
    spread.mean = sum / array.count();
    // Rounding can make the mean of squares minus the squared mean slightly negative, so it is
    // clamped at zero before the square root.
    spread.deviation =
        std::sqrt(std::max(0.0, squares / array.count() - spread.mean * spread.mean));
    return spread;
}

} // namespace

TEST(GeneratedModels, RunEndToEndWithNonDegenerateOutputsInEveryPrecision) {
    for (const std::string precision : {"f32", "f16", "int8"}) {
        SCOPED_TRACE(precision);
        auto folder =
            generate("test-" + precision, "--preset test --seed 3 --precision " + precision);

        FeatureExtractor extractor;
        AudioEncoder encoder;
        extractor.loadModel(korvan::detectModelURL(folder, "MelSpectrogram"),
                            korvan::MLComputeUnits::cpuAndGPU);
        encoder.loadModel(korvan::detectModelURL(folder, "AudioEncoder"),
                          korvan::MLComputeUnits::cpuAndNeuralEngine);
        // 480000 samples is 30 seconds at 16 kHz, the window every later shape assumes.
        ASSERT_EQ(extractor.windowSamples(), 480000);
        EXPECT_EQ(extractor.melCount(), 80);
        EXPECT_EQ(encoder.embedSize(), 64);
        EXPECT_EQ(encoder.sequenceLength(), 1500);

        auto audio = MLMultiArray::make({480000}, MLMultiArrayDataType::float32);
        // The factor in parentheses grows from 300 to 780 across the window, so the tone sweeps
        // rather than staying at one frequency, and the encoder sees varied input.
        for (int64_t i = 0; i < 480000; ++i) {
            audio->data<float>()[i] =
                0.3f *
                static_cast<float>(std::sin(2 * std::numbers::pi * (300 + i / 1000.0) * i / 16000));
        }
        auto embeds = encoder.encodeFeatures(extractor.logMelSpectrogram(audio));
        ASSERT_EQ(embeds->shape(), (std::vector<int64_t>{1, 64, 1, 1500}));
        Spread embedSpread = spreadOf(*embeds);
        EXPECT_TRUE(embedSpread.finite);
        // The deviation bounds catch both collapsed outputs near zero and runaway ones.
        EXPECT_GT(embedSpread.deviation, 0.1);
        EXPECT_LT(embedSpread.deviation, 10.0);

        auto decoder = korvan::loadMLModel(korvan::detectModelURL(folder, "TextDecoder"),
                                           korvan::MLComputeUnits::cpuAndNeuralEngine);
        EXPECT_EQ(decoder->description().metadata["alignment_heads"],
                  nlohmann::json::parse("[[1, 0], [1, 1]]"));
        // The padding mask is -10000 except at position 0, so the decoder attends only to the slot
        // being written, and the update mask marks that same slot with 1.
        auto mask =
            MLMultiArray::make({1, 224}, MLMultiArrayDataType::float16, korvan::Float16(-10000.0f));
        mask->set(0, 0);
        auto update = MLMultiArray::make({1, 224}, MLMultiArrayDataType::int32);
        update->set(0, 1);
        // A single token with a cache length of 0: one decoding step with key and value caches 128
        // wide over 224 positions.
        auto outputs = decoder->prediction({
            {"input_ids", MLMultiArray::from({50258})},
            {"cache_length", MLMultiArray::from({0})},
            {"key_cache", MLMultiArray::make({1, 128, 1, 224}, MLMultiArrayDataType::float16)},
            {"value_cache", MLMultiArray::make({1, 128, 1, 224}, MLMultiArrayDataType::float16)},
            {"kv_cache_update_mask", update},
            {"encoder_output_embeds", embeds},
            {"decoder_key_padding_mask", mask},
        });
        auto logits = outputs.featureValue("logits");
        ASSERT_NE(logits, nullptr);
        ASSERT_EQ(logits->shape(), (std::vector<int64_t>{1, 1, 51865}));
        Spread logitSpread = spreadOf(*logits);
        EXPECT_TRUE(logitSpread.finite);
        EXPECT_GT(logitSpread.deviation, 0.3);
        auto alignment = outputs.featureValue("alignment_heads_weights");
        ASSERT_NE(alignment, nullptr);
        // There are 1500 encoder frames, so if each softmax row sums to one the mean weight is
        // 1/1500, and the mean times 1500 comes to about one.
        EXPECT_NEAR(spreadOf(*alignment).mean * 1500, 1.0, 0.01) << "softmax rows sum to one";
    }
}

TEST(GeneratedModels, WeightsDependOnlyOnSeedAndPresetDimsAreTheRealOnes) {
    auto first = generate("seed-a", "--preset test --seed 5 --n_text_layer 1");
    auto again = generate("seed-b", "--preset test --seed 5 --n_text_layer 1");
    auto other = generate("seed-c", "--preset test --seed 6 --n_text_layer 1");
    // The decoder's weight file alone is compared, since it is where the seed shows.
    auto file = [](const std::filesystem::path& folder) {
        return fileBytes(folder / "TextDecoder.mlmodelc" / "model.safetensors");
    };
    // The same seed gives byte-identical weights, and another seed gives different ones.
    EXPECT_EQ(file(first), file(again));
    EXPECT_NE(file(first), file(other));

    auto decoder = korvan::SafeTensors::open(first / "TextDecoder.mlmodelc" / "model.safetensors");
    // With one text layer, names for layer 1 are absent, and the cross-attention has a value bias
    // but no key bias.
    EXPECT_EQ(decoder->find("decoder.layers.1.fc1.weight"), nullptr) << "one layer only";
    EXPECT_NE(decoder->find("decoder.layers.0.encoder_attn.v_proj.bias"), nullptr);
    EXPECT_EQ(decoder->find("decoder.layers.0.encoder_attn.k_proj.bias"), nullptr);

    // Both calls must exit nonzero: an unknown preset name, and a head count that does not divide
    // the width of 64. stderr is discarded.
    EXPECT_NE(std::system((std::string(VENDRA_MODEL_GENERATOR) +
                           " --out /dev/null/x --preset nope 2>/dev/null")
                              .c_str()),
              0);
    EXPECT_NE(std::system((std::string(VENDRA_MODEL_GENERATOR) +
                           " --out /dev/null/x --n_text_head 5 2>/dev/null")
                              .c_str()),
              0)
        << "64 is not a multiple of 5";
}

#endif
