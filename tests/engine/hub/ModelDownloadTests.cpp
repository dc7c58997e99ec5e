#include "engine/hub/ModelDownload.h"
#include "engine/records/WhisperError.h"
#include "hub/HubTestFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace parlet::testing {
namespace {

using ::testing::HasSubstr;
using vendra::testing::HubTestServer;
using vendra::testing::ScopedEnvironment;

constexpr const char* repo = "korvaninc/parlet-coreml";

const char* const modelFolders[] = {
    "openai_whisper-base",
    "openai-community_whisper-base",
    "openai_whisper-small",
    "openai_whisper-small.en",
    "openai_whisper-large-v3",
    "distil-whisper_distil-large-v3",
    "openai_whisper-large-v3-v20240930",
    "openai_whisper-large-v3-v20240930_turbo",
};

class ModelDownloadTest : public HubFixture {
protected:
    ModelDownloadTest() {
        server.addFile(repo, "config.json", "{}");
        // Seeds run 1 to 16, so each folder's weight files differ from every other folder's; the
        // 4000-byte encoder size is checked after download.
        unsigned seed = 0;
        for (const char* folder : modelFolders) {
            std::string name = folder;
            server.addFile(repo, name + "/AudioEncoder.mlmodelc/model.safetensors",
                           testContent(4000, ++seed));
            server.addFile(repo, name + "/MelSpectrogram.mlmodelc/model.safetensors",
                           testContent(100, ++seed));
            server.addFile(repo, name + "/config.json", "{\"name\":\"" + name + "\"}");
        }
        // With 25 files added, a page size of 7 makes the listing come back in several pages, so
        // matching has to gather across pages.
        server.setPageSize(7);
    }

    fs::path download(const std::string& variant, const HubProgressHandler& progress = {}) {
        return downloadModel(variant, base, false, repo, std::nullopt, server.endpoint(), progress);
    }

    // Top-level folders of the local copy of the repository.
    std::vector<std::string> localFolders() const {
        std::vector<std::string> names;
        // Without an error_code, directory_iterator throws if the repository folder was never
        // created, which fails the test rather than returning an empty list.
        for (const auto& entry : fs::directory_iterator(base / "models" / repo)) {
            names.push_back(entry.path().filename().string());
        }
        // Sorted so that comparisons do not depend on directory iteration order.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ModelDownloadTest, AVariantNamingOneFolderDownloadsOnlyThatFolder) {
    DebugLogCapture log;
    std::vector<double> fractions;
    fs::path folder =
        download("openai_whisper-large-v3-v20240930", [&](const korvan::Progress& progress) {
            fractions.push_back(progress.fractionCompleted());
        });

    EXPECT_EQ(folder, base / "models" / repo / "openai_whisper-large-v3-v20240930");
    EXPECT_EQ(localFolders(), (std::vector<std::string>{"openai_whisper-large-v3-v20240930"}));
    EXPECT_EQ(readFile(folder / "config.json"), "{\"name\":\"openai_whisper-large-v3-v20240930\"}");
    EXPECT_EQ(fs::file_size(folder / "AudioEncoder.mlmodelc/model.safetensors"), 4000u);
    ASSERT_FALSE(fractions.empty());
    // Progress fractions must never go down and must end at exactly 1.0, not merely close to it.
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    EXPECT_EQ(fractions.back(), 1.0);

    EXPECT_TRUE(
        log.contains("Searching for models matching \"*openai_whisper-large-v3-v20240930/*\" "
                     "in korvaninc/parlet-coreml"));
    EXPECT_TRUE(log.contains("Downloading model openai_whisper-large-v3-v20240930..."));
    EXPECT_TRUE(log.contains("Download progress: fraction completed 1.0000"));
    EXPECT_FALSE(log.contains("Multiple models found"));

    // A second download finds everything in place and fetches nothing.
    server.clearRequests();
    EXPECT_EQ(download("openai_whisper-large-v3-v20240930"), folder);
    EXPECT_TRUE(server.fileRequests("").empty());
}

TEST_F(ModelDownloadTest, TheSecondPatternNarrowsSeveralMatches) {
    DebugLogCapture log;
    EXPECT_EQ(download("large-v3"), base / "models" / repo / "openai_whisper-large-v3");
    EXPECT_EQ(localFolders(), (std::vector<std::string>{"openai_whisper-large-v3"}));
    EXPECT_TRUE(log.contains("Multiple models found matching \"*large-v3/*\""));
    EXPECT_TRUE(log.contains("Searching for models matching \"*openai*large-v3/*\""));

    EXPECT_EQ(download("small"), base / "models" / repo / "openai_whisper-small");
}

TEST_F(ModelDownloadTest, NoneOrSeveralMatchesAreUnavailableModels) {
    // For "medium" the message quotes the narrowed pattern, so the openai pattern is also tried
    // when the first one finds nothing. For "base" both folders still match after narrowing.
    const std::pair<const char*, const char*> cases[] = {
        {"medium", "No models found matching \"*openai*medium/*\" in korvaninc/parlet-coreml"},
        {"base", "Multiple models found matching \"*openai*base/*\" in korvaninc/parlet-coreml"},
    };
    for (const auto& [variant, message] : cases) {
        try {
            download(variant);
            ADD_FAILURE() << variant << " was found";
        } catch (const WhisperError& error) {
            EXPECT_EQ(error.errorCase(), WhisperError::Case::modelsUnavailable);
            EXPECT_EQ(error.message(), message);
        }
    }
    // A failed lookup leaves no local repository folder behind.
    EXPECT_FALSE(fs::exists(base / "models" / repo));
}

TEST_F(ModelDownloadTest, ClientErrorsPassUnchanged) {
    DebugLogCapture log;
    // Answers that are not worth another attempt, so the run ends at once.
    server.setListingFault(HubTestServer::FileFault::withStatus(400));
    try {
        download("small");
        ADD_FAILURE() << "no error";
    } catch (const HubError& error) {
        EXPECT_EQ(error.httpStatus(), 400);
        EXPECT_TRUE(log.contains(error.what()));
    }

    server.clearFaults();
    server.setFileFault(repo, "openai_whisper-small/AudioEncoder.mlmodelc/model.safetensors",
                        HubTestServer::FileFault::withStatus(404));
    EXPECT_THROW(download("small"), HubError);

    // A listed path that climbs out of the model folder is refused before anything is fetched.
    server.clearRequests();
    // The listed path climbs three levels out of the model folder. The download must fail with
    // invalidPath, request nothing for escape.txt, and write nothing outside the models folder.
    server.addFile(repo, "openai_whisper-evil/../../../escape.txt", "x");
    try {
        download("evil");
        ADD_FAILURE() << "no error";
    } catch (const HubError& error) {
        EXPECT_EQ(error.kind(), HubError::Kind::invalidPath);
    }
    EXPECT_TRUE(server.fileRequests("escape.txt").empty());
    EXPECT_FALSE(fs::exists(base / "models" / "escape.txt"));
}

TEST_F(ModelDownloadTest, DefaultsComeFromTheDocumentsFolderAndTheEnvironment) {
    ScopedEnvironment documents("XDG_DOCUMENTS_DIR", (base / "Documents").string());
    ScopedEnvironment endpoint("HF_ENDPOINT", server.endpoint());
    // No cache folder is given, so the base comes from XDG_DOCUMENTS_DIR plus "huggingface". The
    // passed endpoint is the default remote one, so HF_ENDPOINT is the only way the test server's
    // address reaches this call.
    fs::path folder = downloadModel("small", std::nullopt, false, repo, std::nullopt,
                                    Constants::defaultRemoteEndpoint());
    EXPECT_EQ(folder, base / "Documents/huggingface/models/korvaninc/parlet-coreml/"
                             "openai_whisper-small");
    EXPECT_TRUE(fs::exists(folder / "AudioEncoder.mlmodelc/model.safetensors"));
}

} // namespace
} // namespace parlet::testing
