/*
 * Tests the model layer: parsing a JSON model description, loading a bundle whose description is
 * kept as safetensors metadata, building the model through a registry keyed by the description's
 * kind, choosing between the compiled and package paths, and the driver that holds and releases a
 * loaded model. Each test writes its bundles into a fresh per-process temporary folder, and a
 * small echo model registered under its own kind shows how a registry entry receives its
 * arguments.
 */
#include "engine/core/ml/MLModelLoading.h"
#include "engine/core/ml/MelSpectrogramModel.h"
#include "engine/core/ml/WhisperMLModel.h"

#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace korvan;

namespace {

// Keyed by process id and emptied first, so leftovers from earlier runs or other processes can't
// interfere.
std::filesystem::path freshFolder(const std::string& name) {
    auto folder = std::filesystem::temp_directory_path() /
                  ("model-loading-tests-" + std::to_string(::getpid())) / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// The bundle holds no tensors, only the JSON description stored as text under the "description"
// metadata key.
void writeBundle(const std::filesystem::path& file, const nlohmann::json& description) {
    std::filesystem::create_directories(file.parent_path());
    SafeTensorsWriter writer;
    writer.setMetadata("description", description.dump());
    writer.write(file);
}

// A model that answers its description's first output with a copy of its first input.
class EchoModel : public MLModel {
public:
    using MLModel::MLModel;
    // The tests below show requireInput throws MLModelError when the input is absent or doesn't
    // match the description.
    MLFeatureProvider prediction(const MLFeatureProvider& inputs) const override {
        auto input = requireInput(inputs, description().inputs.at(0).name);
        MLFeatureProvider outputs;
        outputs.set(description().outputs.at(0).name, input);
        return outputs;
    }
};

// One int32 input x of shape [1, 2] and one int32 output y that declares no shape.
const nlohmann::json echoDescription = {
    {"format_version", 1},
    {"kind", "Echo"},
    {"inputs", {{{"name", "x"}, {"type", "int32"}, {"shape", {1, 2}}}}},
    {"outputs", {{{"name", "y"}, {"type", "int32"}}}},
};

} // namespace

// Dimension indexes start at 0. An index past the rank, an output without a shape or an unknown
// name gives nullopt, and input() searches only the inputs, so an output's name gives nullptr.
TEST(MLModelDescription, AnswersFeaturesAndDimensions) {
    auto description = MLModelDescription::parse(R"({
        "format_version": 1, "kind": "AudioEncoder", "dims": {"n_audio_state": 384},
        "inputs": [{"name": "melspectrogram_features", "type": "float16", "shape": [1, 80, 1, 3000]}],
        "outputs": [{"name": "encoder_output_embeds", "type": "float16", "shape": [1, 384, 1, 1500]},
                    {"name": "no_shape", "type": "int32"}]})");
    EXPECT_EQ(description.kind(), "AudioEncoder");
    EXPECT_EQ(description.metadata["dims"]["n_audio_state"], 384);
    EXPECT_EQ(description.input("melspectrogram_features")->dataType,
              MLMultiArrayDataType::float16);
    EXPECT_EQ(description.inputDimension("melspectrogram_features", 1), 80);
    EXPECT_EQ(description.outputDimension("encoder_output_embeds", 1), 384);
    EXPECT_EQ(description.outputDimension("encoder_output_embeds", 3), 1500);
    EXPECT_EQ(description.outputDimension("encoder_output_embeds", 4), std::nullopt);
    EXPECT_EQ(description.outputDimension("no_shape", 0), std::nullopt);
    EXPECT_EQ(description.outputDimension("missing", 0), std::nullopt);
    EXPECT_EQ(description.input("encoder_output_embeds"), nullptr);
}

TEST(MLModelDescription, RejectsMalformedDocuments) {
    // The rejected cases are empty text, a JSON array, an object without a kind, an input typed
    // uint8, and an input without a name.
    for (const char* text : {"", "[]", R"({"inputs": [], "outputs": []})",
                             R"({"kind": "X", "inputs": [{"name": "a", "type": "uint8"}],
                                 "outputs": []})",
                             R"({"kind": "X", "inputs": [{"type": "int32"}], "outputs": []})"}) {
        EXPECT_THROW(MLModelDescription::parse(text), MLModelError) << text;
    }
}

TEST(MLModelLoading, DispatchesOnKindThroughTheRegistry) {
    auto folder = freshFolder("dispatch");
    writeBundle(folder / "Echo.mlmodelc" / "model.safetensors", echoDescription);

    MLModelRegistry registry;
    // Before Echo is registered, the registry has no entry for the bundle's kind, so loading
    // throws.
    EXPECT_THROW(loadMLModel(folder / "Echo.mlmodelc", MLComputeUnits::cpuOnly, registry),
                 MLModelError);
    // Starts at a value different from the one passed in, so the check shows the units reached the
    // factory.
    MLComputeUnits seenUnits = MLComputeUnits::all;
    registry.registerKind("Echo",
                          [&](MLModelDescription description,
                              std::shared_ptr<const SafeTensors> weights,
                              MLComputeUnits units) -> std::shared_ptr<MLModel> {
                              // The bundle was written without tensors, so the factory receives an
                              // empty weight set.
                              EXPECT_TRUE(weights->tensors().empty());
                              seenUnits = units;
                              return std::make_shared<EchoModel>(std::move(description));
                          });
    auto model = loadMLModel(folder / "Echo.mlmodelc", MLComputeUnits::cpuAndGPU, registry);
    EXPECT_EQ(seenUnits, MLComputeUnits::cpuAndGPU);
    EXPECT_EQ(model->description().kind(), "Echo");

    auto good = MLMultiArray::from({4, 5}, 2);
    EXPECT_EQ(model->prediction({{"x", good}}).featureValue("y"), good);
    // An unknown output name gives nullptr rather than throwing.
    EXPECT_EQ(model->prediction({{"x", good}}).featureValue("other"), nullptr);
    EXPECT_THROW(model->prediction({}), MLModelError);
    EXPECT_THROW(model->prediction({{"x", MLMultiArray::from({4, 5}, 1)}}), MLModelError);
    EXPECT_THROW(
        model->prediction({{"x", MLMultiArray::make({1, 2}, MLMultiArrayDataType::float32)}}),
        MLModelError);
}

TEST(MLModelLoading, SharedRegistryKnowsTheMelModelAndFilesWithoutDescriptionFail) {
    auto folder = freshFolder("mel");
    writeBundle(folder / "MelSpectrogram.mlmodelc" / "model.safetensors",
                melSpectrogramDescription(80));
    // Without a registry argument, loadMLModel uses a shared registry that already knows the mel
    // model.
    auto model = loadMLModel(folder / "MelSpectrogram.mlmodelc", MLComputeUnits::cpuAndGPU);
    EXPECT_EQ(model->description().outputDimension("melspectrogram_features", 1), 80);

    SafeTensorsWriter bare;
    bare.write(folder / "bare.safetensors");
    // A file without a description fails as a model error, while a missing path fails earlier,
    // when the safetensors file is opened.
    EXPECT_THROW(loadMLModel(folder / "bare.safetensors", MLComputeUnits::cpuOnly), MLModelError);
    EXPECT_THROW(loadMLModel(folder / "Missing.mlmodelc", MLComputeUnits::cpuOnly),
                 SafeTensorsError);
}

TEST(MLModelLoading, DetectModelURLPrefersTheCompiledForm) {
    auto folder = freshFolder("detect");
    auto compiled = folder / "AudioEncoder.mlmodelc";
    auto package =
        folder / "AudioEncoder.mlpackage" / "Data" / "com.apple.CoreML" / "model.mlmodel";

    // When neither form exists, the compiled path is still returned.
    EXPECT_EQ(detectModelURL(folder, "AudioEncoder"), compiled) << "neither form exists";
    std::filesystem::create_directories(package.parent_path());
    // One byte is enough for the package file to exist.
    std::ofstream(package) << "x";
    EXPECT_EQ(detectModelURL(folder, "AudioEncoder"), package) << "only the package exists";
    std::filesystem::create_directories(compiled);
    EXPECT_EQ(detectModelURL(folder, "AudioEncoder"), compiled) << "both exist";
}

TEST(WhisperMLModel, LoadsUnloadsAndDropsThePrewarmedModel) {
    auto folder = freshFolder("driver");
    writeBundle(folder / "MelSpectrogram.mlmodelc" / "model.safetensors",
                melSpectrogramDescription(80));
    WhisperMLModel driver;
    EXPECT_EQ(driver.model(), nullptr);
    // With the third argument true, the model is loaded and then dropped, so the driver holds
    // nothing afterwards.
    driver.loadModel(folder / "MelSpectrogram.mlmodelc", MLComputeUnits::cpuAndGPU, true);
    EXPECT_EQ(driver.model(), nullptr);
    driver.loadModel(folder / "MelSpectrogram.mlmodelc", MLComputeUnits::cpuAndGPU);
    auto held = driver.model();
    ASSERT_NE(held, nullptr);
    driver.unloadModel();
    EXPECT_EQ(driver.model(), nullptr);
    // The shared pointer taken before unloading keeps the model usable.
    EXPECT_EQ(held->description().kind(), "MelSpectrogram") << "a held model outlives unloading";
    EXPECT_THROW(driver.loadModel(folder / "Nothing.mlmodelc", MLComputeUnits::cpuOnly),
                 SafeTensorsError);
}
