/*
 * Tests that FeatureExtractor and AudioEncoder take their dimensions from whichever model is
 * loaded or set. It also checks that both refuse a null input, a missing model and a cancelled
 * token before any prediction runs. CountingModel plays the part of both models: it answers with
 * arrays shaped by its description and counts predictions, so a test can prove a call stopped
 * before reaching the model. encoderModel builds such a model from a JSON description, and
 * expectWhisperError checks both the case and the exact message of a thrown WhisperError.
 */
#include "engine/core/ml/MelSpectrogramModel.h"
#include "engine/encoding/AudioEncoder.h"
#include "engine/encoding/FeatureExtractor.h"
#include "engine/records/WhisperError.h"

#include <atomic>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace parlet;
using korvan::MLMultiArray;
using korvan::MLMultiArrayDataType;

namespace {

// Answers every prediction with the outputs of its description, zero-filled, and counts calls.
class CountingModel : public korvan::MLModel {
public:
    using MLModel::MLModel;
    // Mutable so the const prediction can count, and read by the tests to show whether a call
    // reached the model.
    mutable std::atomic<int> predictions{0};

    // The count rises before the inputs are checked, so even a call whose inputs requireInput
    // rejects is counted; every name in the description's inputs is passed to requireInput before
    // any output is built.
    korvan::MLFeatureProvider prediction(const korvan::MLFeatureProvider& inputs) const override {
        ++predictions;
        for (const auto& input : description().inputs) {
            requireInput(inputs, input.name);
        }
        korvan::MLFeatureProvider outputs;
        for (const auto& output : description().outputs) {
            outputs.set(output.name, MLMultiArray::make(*output.shape, output.dataType));
        }
        return outputs;
    }
};

// With the default output name the encoder finds its dimensions: dims 1 and 3 of the output shape
// {1, 384, 1, 15} become embedSize 384 and sequenceLength 15. Passing another name builds a model
// the encoder cannot use.
std::shared_ptr<CountingModel>
encoderModel(const std::string& outputName = "encoder_output_embeds") {
    nlohmann::json description = {
        {"format_version", 1},
        {"kind", "AudioEncoder"},
        {"inputs",
         {{{"name", "melspectrogram_features"}, {"type", "float16"}, {"shape", {1, 80, 1, 30}}}}},
        {"outputs", {{{"name", outputName}, {"type", "float16"}, {"shape", {1, 384, 1, 15}}}}},
    };
    return std::make_shared<CountingModel>(korvan::MLModelDescription::parse(description.dump()));
}

// An exception of another type escapes and fails the test through gtest; a body that returns
// normally is recorded as a failure naming the expected message.
void expectWhisperError(const std::function<void()>& body, WhisperError::Case expectedCase,
                        const std::string& expectedMessage) {
    try {
        body();
        ADD_FAILURE() << "no error for " << expectedMessage;
    } catch (const WhisperError& error) {
        EXPECT_EQ(error.errorCase(), expectedCase);
        EXPECT_EQ(error.message(), expectedMessage);
    }
}

} // namespace

TEST(FeatureExtractor, ReadsDimensionsFromTheLoadedModelAndComputesFeatures) {
    FeatureExtractor extractor;
    EXPECT_EQ(extractor.melCount(), std::nullopt);
    EXPECT_EQ(extractor.windowSamples(), std::nullopt);

    // The process id in the folder name keeps parallel test runs from sharing a model folder;
    // remove_all at the end deletes it.
    auto folder = std::filesystem::temp_directory_path() /
                  ("feature-extractor-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "MelSpectrogram.mlmodelc");
    korvan::SafeTensorsWriter writer;
    // The model file holds no weights, only a description with 128 mel bins and a 16000-sample
    // window in its metadata, which is what loadModel reads to fill melCount and windowSamples.
    writer.setMetadata("description", korvan::melSpectrogramDescription(128, 16000).dump());
    writer.write(folder / "MelSpectrogram.mlmodelc" / "model.safetensors");

    extractor.loadModel(folder / "MelSpectrogram.mlmodelc", korvan::MLComputeUnits::cpuAndGPU);
    EXPECT_EQ(extractor.melCount(), 128);
    EXPECT_EQ(extractor.windowSamples(), 16000);
    auto features =
        extractor.logMelSpectrogram(MLMultiArray::make({16000}, MLMultiArrayDataType::float32));
    // One window of 16000 samples gives 100 frames, so each frame spans 160 samples with this
    // description.
    EXPECT_EQ(features->shape(), (std::vector<int64_t>{1, 128, 1, 100}));

    // Unloading resets the dimensions to nullopt, as before loading.
    extractor.unloadModel();
    EXPECT_EQ(extractor.melCount(), std::nullopt);
    std::filesystem::remove_all(folder);
}

TEST(FeatureExtractor, FailsBeforePredictingOnBadInputMissingModelOrCancellation) {
    FeatureExtractor extractor;
    auto audio = MLMultiArray::make({16000}, MLMultiArrayDataType::float32);
    // The null check comes before the model check: with no model set, a null input still reports
    // audioProcessingFailed, not modelsUnavailable.
    expectWhisperError([&] { extractor.logMelSpectrogram(nullptr); },
                       WhisperError::Case::audioProcessingFailed,
                       "FeatureExtractor input must be MLMultiArray");
    expectWhisperError([&] { extractor.logMelSpectrogram(audio); },
                       WhisperError::Case::modelsUnavailable, "Models are unavailable");

    auto model = std::make_shared<CountingModel>(
        korvan::MLModelDescription::parse(korvan::melSpectrogramDescription(80, 16000).dump()));
    extractor.setModel(model);
    // Cancelled before the call, so the extractor throws CancellationError and the prediction
    // count stays 0; the later uncancelled call reaches the model exactly once.
    korvan::CancellationToken cancellation;
    cancellation.cancel();
    EXPECT_THROW(extractor.logMelSpectrogram(audio, cancellation), korvan::CancellationError);
    EXPECT_EQ(model->predictions.load(), 0);
    EXPECT_NE(extractor.logMelSpectrogram(audio), nullptr);
    EXPECT_EQ(model->predictions.load(), 1);
}

TEST(AudioEncoder, DimensionsErrorsAndCancellation) {
    AudioEncoder encoder;
    EXPECT_EQ(encoder.embedSize(), std::nullopt);
    EXPECT_EQ(encoder.sequenceLength(), std::nullopt);
    auto features = MLMultiArray::make({1, 80, 1, 30}, MLMultiArrayDataType::float16);
    expectWhisperError([&] { encoder.encodeFeatures(nullptr); },
                       WhisperError::Case::audioProcessingFailed,
                       "AudioEncoder input must be MLMultiArray");
    expectWhisperError([&] { encoder.encodeFeatures(features); },
                       WhisperError::Case::modelsUnavailable, "Models are unavailable");

    auto model = encoderModel();
    encoder.setModel(model);
    // Both values come from the output shape in encoderModel, dims 1 and 3.
    EXPECT_EQ(encoder.embedSize(), 384);
    EXPECT_EQ(encoder.sequenceLength(), 15);
    korvan::CancellationToken cancellation;
    cancellation.cancel();
    EXPECT_THROW(encoder.encodeFeatures(features, cancellation), korvan::CancellationError);
    EXPECT_EQ(model->predictions.load(), 0);
    EXPECT_EQ(encoder.encodeFeatures(features)->shape(), (std::vector<int64_t>{1, 384, 1, 15}));

    // A model without the expected output is reported, not dereferenced.
    auto odd = encoderModel("something_else");
    // Replacing the model with one whose output lacks the expected name clears embedSize back to
    // nullopt and makes encoding throw WhisperError.
    encoder.setModel(odd);
    EXPECT_EQ(encoder.embedSize(), std::nullopt);
    EXPECT_THROW(encoder.encodeFeatures(features), WhisperError);
}
