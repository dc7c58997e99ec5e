/*
 * Covers loading models from safetensors bundles whose "description" metadata entry holds the
 * model's JSON description. It checks parsing and validation of descriptions, dispatch from a
 * description's kind to a factory registered in an MLModelRegistry, and the input checks of a
 * small echo model. It also checks the shared registry's mel spectrogram model, the choice between
 * a compiled folder and a package path, and WhisperMLModel's load, prewarm and unload. Each test
 * writes its bundles into its own subfolder of a per-process temporary directory.
 */
#include "engine/core/ml/MLModelLoading.h"
#include "engine/core/ml/MelSpectrogramModel.h"
#include "engine/core/ml/WhisperMLModel.h"

#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace korvan;

namespace {

std::filesystem::path freshFolder(const std::string& name) {
    // The process id keeps test processes running at the same time apart, and remove_all drops
    // leftovers from an earlier run under the same name.
    auto folder = std::filesystem::temp_directory_path() /
                  ("model-loading-tests-" + std::to_string(::getpid())) / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

void writeBundle(const std::filesystem::path& file, const nlohmann::json& description) {
    std::filesystem::create_directories(file.parent_path());
    // The bundle holds no tensors, only the description as a JSON string under the metadata key
    // "description".
    SafeTensorsWriter writer;
    writer.setMetadata("description", description.dump());
    writer.write(file);
}

// A model that answers its description's first output with a copy of its first input.
class EchoModel : public MLModel {
public:
    using MLModel::MLModel;
    MLFeatureProvider prediction(const MLFeatureProvider& inputs) const override {
        // The input is looked up under the first declared input's name and returned under the
        // first output's name, so a test can compare it with what it passed in.
        auto input = requireInput(inputs, description().inputs.at(0).name);
        MLFeatureProvider outputs;
        outputs.set(description().outputs.at(0).name, input);
        return outputs;
    }
};

// Declares one int32 input x with shape [1, 2] and one int32 output y without a shape.
const nlohmann::json echoDescription = {
    {"format_version", 1},
    {"kind", "Echo"},
    {"inputs", {{{"name", "x"}, {"type", "int32"}, {"shape", {1, 2}}}}},
    {"outputs", {{{"name", "y"}, {"type", "int32"}}}},
};

} // namespace

TEST(MLModelDescription, AnswersFeaturesAndDimensions) {
    // Dimensions are indexed from 0 into the shape list: index 1 of [1, 384, 1, 1500] is 384 and
    // index 3 is 1500. Index 4 is past the end and gives nullopt, as do an output without a shape
    // and an unknown name.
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
    // input() searches only the inputs, so an output's name gives null.
    EXPECT_EQ(description.input("encoder_output_embeds"), nullptr);
}

TEST(MLModelDescription, RejectsMalformedDocuments) {
    // Rejected in turn: empty text, a JSON array, an object without a kind, an unsupported type
    // name, and an input without a name.
    for (const char* text : {"", "[]", R"({"inputs": [], "outputs": []})",
                             R"({"kind": "X", "inputs": [{"name": "a", "type": "uint8"}],
                                 "outputs": []})",
                             R"({"kind": "X", "inputs": [{"type": "int32"}], "outputs": []})"}) {
        EXPECT_THROW(MLModelDescription::parse(text), MLModelError) << text;
    }
}

// The message of the MLModelError that loading a bundle with this description throws.
std::string loadFailure(const nlohmann::json& description) {
    // Writes the bundle, loads it on CPU only and returns the error message. A load that succeeds
    // is recorded as a test failure and gives an empty string.
    auto folder = freshFolder("failure");
    writeBundle(folder / "Model.mlmodelc" / "model.safetensors", description);
    try {
        loadMLModel(folder / "Model.mlmodelc", MLComputeUnits::cpuOnly);
    } catch (const MLModelError& error) {
        return error.what();
    }
    ADD_FAILURE() << "loaded: " << description.dump();
    return {};
}

TEST(MLModelDescription, ShapesMustBeWholeNumbersInRange) {
    // 1.8e20 was converted to a 64-bit integer out of range, which is undefined.
    for (const char* shape :
         {"[1, 1.8e20]", "[1.5]", "[-1]", "[1073741825]", "[true]", "[\"1\"]", "{\"a\": 1}", "7"}) {
        // The shape text is pasted into the JSON unquoted, so each entry is parsed as a JSON value
        // of its own type.
        const std::string text = std::string(R"({"kind": "X", "inputs": [{"name": "a",
            "type": "int32", "shape": )") +
                                 shape + "}], \"outputs\": []}";
        try {
            MLModelDescription::parse(text);
            ADD_FAILURE() << shape;
        } catch (const MLModelError& error) {
            EXPECT_THAT(error.what(), testing::HasSubstr("Feature a has a shape")) << shape;
        }
    }
    // The shape [0, 1073741824] is accepted, so a zero size is allowed and 1073741824 is the
    // largest accepted size.
    EXPECT_EQ(MLModelDescription::parse(R"({"kind": "X", "inputs": [{"name": "a",
                  "type": "int32", "shape": [0, 1073741824]}], "outputs": []})")
                  .inputDimension("a", 1),
              1073741824);
}

TEST(MLModelLoading, NetworkDescriptionsWithMissingOrBadDimensionsFailNamingTheKey) {
    // The 136-byte reproducer: an encoder with only n_mels ended the process in std::terminate.
    const nlohmann::json onlyMels = {
        {"kind", "AudioEncoder"}, {"dims", {{"n_mels", 80}}}, {"inputs", {}}, {"outputs", {}}};
    // With only n_mels present, the message names the missing n_audio_state.
    EXPECT_THAT(loadFailure(onlyMels), testing::HasSubstr("lacks dims.n_audio_state"));

    nlohmann::json noDims = onlyMels;
    noDims.erase("dims");
    EXPECT_THAT(loadFailure(noDims), testing::HasSubstr("lacks the object \"dims\""));

    // A complete decoder dims object. Each case below spoils exactly one key with a value that is
    // too large, negative, a string, fractional or null, and the message must name that key.
    const nlohmann::json decoderDims = {{"n_vocab", 10},    {"n_text_state", 4},
                                        {"n_text_ctx", 8},  {"n_audio_state", 4},
                                        {"n_text_head", 1}, {"n_text_layer", 0}};
    for (const auto& [value, key] :
         std::vector<std::pair<nlohmann::json, std::string>>{{1.8e20, "n_vocab"},
                                                             {-3, "n_text_ctx"},
                                                             {"4", "n_text_state"},
                                                             {2.5, "n_text_head"},
                                                             {nullptr, "n_text_layer"}}) {
        nlohmann::json dims = decoderDims;
        dims[key] = value;
        const nlohmann::json description = {
            {"kind", "TextDecoder"}, {"dims", dims}, {"inputs", {}}, {"outputs", {}}};
        EXPECT_THAT(loadFailure(description), testing::HasSubstr("dims." + key + " that is not"))
            << key;
    }
}

TEST(MLModelLoading, DispatchesOnKindThroughTheRegistry) {
    auto folder = freshFolder("dispatch");
    writeBundle(folder / "Echo.mlmodelc" / "model.safetensors", echoDescription);

    // A new registry has no kinds, so loading Echo through it fails until the factory is
    // registered.
    MLModelRegistry registry;
    EXPECT_THROW(loadMLModel(folder / "Echo.mlmodelc", MLComputeUnits::cpuOnly, registry),
                 MLModelError);
    // seenUnits starts at a value other than the one passed, so the check below shows that the
    // factory really received cpuAndGPU.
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
    // The model answers with the very array it was given, and a name that is not among the outputs
    // gives null.
    EXPECT_EQ(model->prediction({{"x", good}}).featureValue("y"), good);
    EXPECT_EQ(model->prediction({{"x", good}}).featureValue("other"), nullptr);
    // A missing input, an array built with a different second argument, and a float32 array for
    // the int32 input x are each rejected with MLModelError.
    EXPECT_THROW(model->prediction({}), MLModelError);
    EXPECT_THROW(model->prediction({{"x", MLMultiArray::from({4, 5}, 1)}}), MLModelError);
    EXPECT_THROW(
        model->prediction({{"x", MLMultiArray::make({1, 2}, MLMultiArrayDataType::float32)}}),
        MLModelError);
}

TEST(MLModelLoading, SharedRegistryKnowsTheMelModelAndFilesWithoutDescriptionFail) {
    auto folder = freshFolder("mel");
    // melSpectrogramDescription(80) gives a description whose output melspectrogram_features has
    // 80 as dimension 1, as the check after loading shows.
    writeBundle(folder / "MelSpectrogram.mlmodelc" / "model.safetensors",
                melSpectrogramDescription(80));
    auto model = loadMLModel(folder / "MelSpectrogram.mlmodelc", MLComputeUnits::cpuAndGPU);
    EXPECT_EQ(model->description().outputDimension("melspectrogram_features", 1), 80);

    // A file without description metadata fails with MLModelError, while a path that does not
    // exist fails with SafeTensorsError, so the two error types tell a bad bundle from an absent
    // one.
    SafeTensorsWriter bare;
    bare.write(folder / "bare.safetensors");
    EXPECT_THROW(loadMLModel(folder / "bare.safetensors", MLComputeUnits::cpuOnly), MLModelError);
    EXPECT_THROW(loadMLModel(folder / "Missing.mlmodelc", MLComputeUnits::cpuOnly),
                 SafeTensorsError);
}

TEST(MLModelLoading, DetectModelURLPrefersTheCompiledForm) {
    auto folder = freshFolder("detect");
    auto compiled = folder / "AudioEncoder.mlmodelc";
    auto package =
        folder / "AudioEncoder.mlpackage" / "Data" / "com.apple.CoreML" / "model.mlmodel";

    // With neither form present, the compiled path is still returned.
    EXPECT_EQ(detectModelURL(folder, "AudioEncoder"), compiled) << "neither form exists";
    std::filesystem::create_directories(package.parent_path());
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
    // Loading with the third argument true leaves no model held by the driver.
    driver.loadModel(folder / "MelSpectrogram.mlmodelc", MLComputeUnits::cpuAndGPU, true);
    EXPECT_EQ(driver.model(), nullptr);
    driver.loadModel(folder / "MelSpectrogram.mlmodelc", MLComputeUnits::cpuAndGPU);
    // held shares ownership of the model, so the model stays alive after unloadModel drops the
    // driver's reference.
    auto held = driver.model();
    ASSERT_NE(held, nullptr);
    driver.unloadModel();
    EXPECT_EQ(driver.model(), nullptr);
    EXPECT_EQ(held->description().kind(), "MelSpectrogram") << "a held model outlives unloading";
    // A missing bundle fails with SafeTensorsError from the loader, not with MLModelError.
    EXPECT_THROW(driver.loadModel(folder / "Nothing.mlmodelc", MLComputeUnits::cpuOnly),
                 SafeTensorsError);
}
