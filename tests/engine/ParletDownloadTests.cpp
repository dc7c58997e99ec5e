/*
 * Runs the engine against a local hub that serves a generated model. It checks that, without a
 * model folder, the engine derives the default model's cache folder at construction and downloads
 * and loads it only when a transcription needs it. It also checks that naming a model the
 * repository lacks fails at construction. The fixture generates the model for each test, serves
 * every file under the base-model folder of the repository, then deletes the generated copy.
 * config() points the engine's download cache and endpoint at that hub.
 */
#ifdef VENDRA_MODEL_GENERATOR

#include "engine/Parlet.h"
#include "engine/records/WhisperError.h"
#include "hub/HubTestFixture.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace parlet::testing {
namespace {

// Every served file is added to this repository, and the expected cache path is built from it too.
constexpr const char* repo = "korvaninc/parlet-coreml";

// A repository holding a generated model as its "openai_whisper-base" folder, and no
// configuration file (so the built-in device configuration decides the default model).
class ParletDownloadTest : public HubFixture {
protected:
    ParletDownloadTest() {
        const fs::path model = base / "generated";
        const std::string command = std::string(VENDRA_MODEL_GENERATOR) + " --out " +
                                    model.string() + " --preset test --seed 3 > /dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        // Paths are made relative to the generated folder and given forward slashes, so each one
        // maps onto a repository path under the model folder.
        for (const auto& entry : fs::recursive_directory_iterator(model)) {
            if (entry.is_regular_file()) {
                server.addFile(repo,
                               "openai_whisper-base/" +
                                   fs::relative(entry.path(), model).generic_string(),
                               readFile(entry.path()));
            }
        }
        // The served copies are already held by the hub, so the generated files are no longer
        // needed.
        fs::remove_all(model);
    }

    ParletConfig config() const {
        ParletConfig config;
        // Downloads land under the fixture's base folder, so each test starts with an empty cache.
        config.downloadBase = base / "cache";
        config.modelEndpoint = server.endpoint();
        return config;
    }
};

TEST_F(ParletDownloadTest, WithoutAFolderTheMachinesDefaultModelIsDownloadedAndLoadedWhenUsed) {
    Parlet engine(config());

    // The folder is known before anything loads: cache root, models, repository name, then the
    // model folder.
    EXPECT_EQ(engine.modelFolder(), base / "cache" / "models" / repo / "openai_whisper-base");
    EXPECT_EQ(engine.modelState(), korvan::ModelState::unloaded);
    EXPECT_FALSE(engine.tokenizer());

    // Two seconds of 16 kHz silence, decoded greedily with no fallbacks and eight sampled tokens,
    // gives one result, and this first transcription is what loads the model.
    const std::vector<float> silence(16000 * 2, 0.0f);
    DecodingOptions options;
    options.temperatureFallbackCount = 0;
    options.sampleLength = 8;
    EXPECT_EQ(engine.transcribe(silence, options).size(), 1u);
    EXPECT_EQ(engine.modelState(), korvan::ModelState::loaded);
    EXPECT_TRUE(engine.tokenizer());
}

TEST_F(ParletDownloadTest, AModelTheRepositoryLacksIsModelsUnavailable) {
    ParletConfig named = config();
    named.model = "large-v9";
    try {
        Parlet engine(named);
        ADD_FAILURE() << "downloaded a model the repository lacks";
    } catch (const WhisperError& error) {
        // rfind at position 0 only checks that the message begins with the fixed text; what
        // follows comes from the hub's error.
        EXPECT_EQ(error.errorCase(), WhisperError::Case::modelsUnavailable);
        EXPECT_EQ(error.message().rfind("Model not found. Please check the model or repo name "
                                        "and try again.\nError: ",
                                        0),
                  0u)
            << error.message();
    }
}

} // namespace
} // namespace parlet::testing

#endif
