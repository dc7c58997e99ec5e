/*
 * Builds a small prefill model bundle on disk in SetUp, then loads it for CPU only. The bundle is
 * a safetensors file with a JSON description, key and value tables indexed by task and language
 * row, and the list of language tokens. Tests predict with a task and a language token, expecting
 * the table slice for that pair or an MLModelError for an unknown one. TearDown deletes the
 * folder.
 */
#include "engine/core/ml/MLModelLoading.h"
#include "engine/core/ml/SafeTensors.h"
#include "engine/core/ml/models/NetworkModels.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace korvan {
namespace {

using nlohmann::json;

// Entry (task, language row, channel, position) holds a value that names all four.
float tableValue(int task, int row, int channel, int position) {
    // Example: task 1, row 2, channel 3, position 1 gives 1231. Every value stays at or below
    // 1232, an integer below 2048, so float16 stores it exactly.
    return float(task * 1000 + row * 100 + channel * 10 + position);
}

class PrefillModelTest : public ::testing::Test {
protected:
    static constexpr int kChannels = 4, kLength = 3;
    const std::vector<int32_t> languages{50259, 50261, 50270};

    void SetUp() override {
        // The process id in the folder name keeps concurrent test processes apart.
        folder_ =
            std::filesystem::temp_directory_path() / ("korvan-prefill-" + std::to_string(getpid()));
        const auto bundle = folder_ / "TextDecoderContextPrefill.mlmodelc";
        std::filesystem::create_directories(bundle);
        const int rows = int(languages.size());
        // Two tasks × rows × channels × positions elements, at two bytes each for float16.
        std::vector<std::byte> keys(2 * rows * kChannels * kLength * 2), values(keys.size());
        auto* k = reinterpret_cast<Float16*>(keys.data());
        auto* v = reinterpret_cast<Float16*>(values.data());
        int i = 0;
        for (int task = 0; task < 2; ++task) {
            for (int row = 0; row < rows; ++row) {
                for (int c = 0; c < kChannels; ++c) {
                    // The fill order matches the shape {2, rows, kChannels, kLength}, with the
                    // last index fastest.
                    for (int p = 0; p < kLength; ++p, ++i) {
                        k[i] = Float16(tableValue(task, row, c, p));
                        // Values are the negated keys, so the two outputs cannot be swapped
                        // unnoticed.
                        v[i] = Float16(-tableValue(task, row, c, p));
                    }
                }
            }
        }
        std::vector<std::byte> tokens(languages.size() * 4);
        // The int32 tokens are copied as raw bytes, four per token.
        std::memcpy(tokens.data(), languages.data(), tokens.size());
        const json output = {{"type", "float16"}, {"shape", {1, kChannels, 1, kLength}}};
        json keyOut = output, valueOut = output;
        keyOut["name"] = "key_cache_prefill";
        valueOut["name"] = "value_cache_prefill";
        const json description = {{"format_version", 1},
                                  {"kind", "TextDecoderContextPrefill"},
                                  {"inputs",
                                   {{{"name", "task"}, {"type", "int32"}, {"shape", {1}}},
                                    {{"name", "language"}, {"type", "int32"}, {"shape", {1}}}}},
                                  {"outputs", {keyOut, valueOut}}};
        SafeTensorsWriter writer;
        writer.setMetadata("description", description.dump());
        writer.add("key_cache_prefill", SafeTensorDType::F16, {2, rows, kChannels, kLength}, keys);
        writer.add("value_cache_prefill", SafeTensorDType::F16, {2, rows, kChannels, kLength},
                   values);
        writer.add("language_tokens", SafeTensorDType::I32, {rows}, tokens);
        writer.write(bundle / "model.safetensors");
        registerNetworkModels(MLModelRegistry::shared());
        model_ = loadMLModel(bundle, MLComputeUnits::cpuOnly);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    MLFeatureProvider predict(int task, int language) {
        return model_->prediction(
            {{"task", MLMultiArray::from({task})}, {"language", MLMultiArray::from({language})}});
    }

    std::filesystem::path folder_;
    std::shared_ptr<MLModel> model_;
};

TEST_F(PrefillModelTest, LooksUpTheEntriesOfTaskAndLanguage) {
    for (int task : {0, 1}) {
        for (int row = 0; row < 3; ++row) {
            // The language is passed as its token, and the expected slice is that token's index in
            // languages.
            const auto out = predict(task, languages[row]);
            const auto keys = out.featureValue("key_cache_prefill");
            const auto values = out.featureValue("value_cache_prefill");
            ASSERT_EQ(keys->shape(), (std::vector<int64_t>{1, kChannels, 1, kLength}));
            for (int c = 0; c < kChannels; ++c) {
                for (int p = 0; p < kLength; ++p) {
                    EXPECT_EQ(keys->get({0, c, 0, p}), tableValue(task, row, c, p));
                    EXPECT_EQ(values->get({0, c, 0, p}), -tableValue(task, row, c, p));
                }
            }
        }
    }
}

TEST_F(PrefillModelTest, UnknownLanguageOrTaskIsAnError) {
    // 50300 is not among the stored tokens, and task 2 lies past the two stored tasks.
    EXPECT_THROW(predict(0, 50300), MLModelError);
    EXPECT_THROW(predict(2, languages[0]), MLModelError);
}

} // namespace
} // namespace korvan
