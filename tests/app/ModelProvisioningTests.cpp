/*
 * Runs provisionModel and provisionCustomModel end to end against a local HubTestServer, using
 * model folders and checkpoints built by the generator that VENDRA_MODEL_GENERATOR names. The
 * whole file compiles only when that macro is defined. The fixture gives each test a fresh
 * temporary root holding the store, a Hugging Face cache and the download base, points
 * ModelSources at the test server with short transfer limits, and keeps HF_TOKEN unset. Each test
 * serves files, provisions a model, then checks the resulting folder, its tensors against a
 * natively generated model of the same seed, the server's request log, and what remains in the
 * store.
 */
#ifdef VENDRA_MODEL_GENERATOR

#include "HubTestServer.h"
#include "ScopedEnvironment.h"
#include "app/ModelProvisioning.h"
#include "engine/conversion/CheckpointError.h"
#include "engine/conversion/CheckpointFetch.h"
#include "engine/conversion/ModelFolderFormat.h"
#include "engine/core/ml/SafeTensors.h"
#include "engine/hub/HubApi.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <unistd.h>

namespace fs = std::filesystem;
using vendra::CustomModel;
using vendra::ModelSourceError;
using vendra::ModelSources;
using vendra::WhisperModel;
using vendra::testing::HubTestServer;

namespace {

// Shorthands for the CustomModel values the refusal cases list; the string becomes the model's
// location unchanged.
CustomModel folderNamed(const std::string& path) {
    return {CustomModel::Kind::folder, path};
}

CustomModel repositoryNamed(const std::string& id) {
    return {CustomModel::Kind::repository, id};
}

// Reads the whole file in binary mode, so safetensors bytes and line endings reach the server
// exactly as generated.
std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Bytes of every tensor of a bundle, by name.
std::map<std::string, std::string> tensorBytes(const fs::path& bundle) {
    // Copies each tensor's bytes into a string the map owns, so the result outlives `file`, which
    // closes on return. Two bundles compare equal only when they hold the same tensor names with
    // the same bytes.
    auto file = korvan::SafeTensors::open(bundle / "model.safetensors");
    std::map<std::string, std::string> tensors;
    for (const auto& [name, tensor] : file->tensors()) {
        tensors[name] = std::string(reinterpret_cast<const char*>(tensor.data), tensor.byteCount);
    }
    return tensors;
}

class ModelProvisioning : public testing::Test {
protected:
    // The process id plus a static atomic counter keep each fixture's root unique. Tests in
    // parallel processes, or one after another in one process, never share a folder.
    ModelProvisioning() {
        static std::atomic<int> counter{0};
        root_ = fs::temp_directory_path() / ("vendra-provisioning-" + std::to_string(getpid()) +
                                             "-" + std::to_string(counter++));
        fs::create_directories(root_);
        // Where offered models are expected to land: downloadBase followed by
        // models/korvaninc/parlet-coreml.
        store_ = root_ / "huggingface" / "models" / "korvaninc" / "parlet-coreml";
        sources_.huggingFaceCache = root_ / "hf-cache";
        sources_.endpoint = server_.endpoint();
        sources_.downloadBase = root_ / "huggingface";
        // A short stall time and first retry wait keep the tests that cut or stall transfers fast.
        parlet::HubTransferLimits quick;
        quick.lowSpeedTime = std::chrono::seconds(1);
        quick.firstRetryWait = std::chrono::milliseconds(20);
        sources_.limits = quick;
    }
    // Removes the store, the cache and the generated folders even when an expectation failed.
    ~ModelProvisioning() override { fs::remove_all(root_); }

    // Runs the generator into a named subfolder of the root. A non-zero status is recorded as a
    // failure that shows the command, but the path is still returned. The same seed gives the same
    // weights, which lets a converted checkpoint be compared with a native model.
    fs::path generate(const std::string& name, const std::string& arguments) {
        const fs::path folder = root_ / name;
        const std::string command =
            std::string(VENDRA_MODEL_GENERATOR) + " --out " + folder.string() + " " + arguments;
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return folder;
    }

    // Serves every file of `folder` (below `prefix` in the repository) plus the weights in the
    // other frameworks' formats that a published repository also holds.
    void serve(const std::string& repo, const fs::path& folder, const std::string& prefix = "") {
        // Paths relative to `folder` keep nested files in their subfolders, placed below `prefix`
        // in the repository.
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file()) {
                server_.addFile(repo, prefix + fs::relative(entry.path(), folder).string(),
                                fileText(entry.path()));
            }
        }
        // Decoy weights are added only when the folder is the whole repository. Each is 4096
        // filler bytes, so any request for one would show in the request log.
        if (prefix.empty()) {
            for (const char* other : {"pytorch_model.bin", "tf_model.h5", "flax_model.msgpack",
                                      "model.fp32-00001-of-00001.safetensors"}) {
                server_.addFile(repo, other, std::string(4096, 'x'));
            }
        }
    }

    // An offered model's folder in the store is named by rawValue of the enum; WhisperModel::small
    // gives openai_whisper-small, as the tests below expect.
    fs::path modelFolder(WhisperModel model) const { return store_ / vendra::rawValue(model); }

    // Files and folders directly in the store, hidden ones included.
    std::vector<std::string> storeEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(store_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Keeps HF_TOKEN unset for the fixture's lifetime, so no token from the machine reaches the
    // test server.
    vendra::testing::ScopedEnvironment noToken_{"HF_TOKEN", std::nullopt};
    HubTestServer server_;
    fs::path root_;
    fs::path store_;
    ModelSources sources_;
    // This token is never cancelled. Tests that exercise cancelling make their own.
    korvan::CancellationToken cancellation_;
};

} // namespace

// Serves a two-shard f16 checkpoint next to decoy weights in other formats. Only the safetensors
// files may be requested, each shard once. Conversion must give the same decoder tensors as a
// native model of seed 4, and progress for downloading and converting must each rise to exactly
// 1.0.
TEST_F(ModelProvisioning, FetchesOnlyTheCheckpointFilesConvertsThemAndDeletesThem) {
    const auto checkpoint =
        generate("checkpoint", "--layout checkpoint --seed 4 --dtype f16 --shards 2");
    serve("openai/whisper-small", checkpoint);
    std::vector<double> fractions;
    std::vector<double> converted;
    vendra::ProvisioningObserver observer;
    observer.downloading = [&](double fraction) { fractions.push_back(fraction); };
    observer.converting = [&](double fraction) { converted.push_back(fraction); };
    const auto folder = vendra::provisionModel(
        WhisperModel::small, modelFolder(WhisperModel::small), observer, cancellation_, sources_);

    EXPECT_EQ(folder, modelFolder(WhisperModel::small));
    EXPECT_TRUE(parlet::isCompleteModelFolder(folder));
    EXPECT_EQ(tensorBytes(folder / "TextDecoder.mlmodelc"),
              tensorBytes(generate("native", "--seed 4") / "TextDecoder.mlmodelc"));
    // Matching fragments such as flax_model and fp32 catches any decoy request, whatever its exact
    // path.
    for (const auto& request : server_.requests()) {
        for (const char* other : {"pytorch_model.bin", "tf_model.h5", "flax_model", "fp32"}) {
            EXPECT_EQ(request.target.find(other), std::string::npos) << request.target;
        }
    }
    // A single request for the second shard shows that a clean transfer is neither retried nor
    // fetched twice.
    EXPECT_EQ(server_.fileRequests("model-00002-of-00002.safetensors").size(), 1u);
    // storeEntries lists hidden entries too, so this also shows that the hidden staging folder was
    // removed.
    EXPECT_EQ(storeEntries(), std::vector<std::string>{"openai_whisper-small"})
        << "the fetched checkpoint is deleted";
    ASSERT_FALSE(fractions.empty());
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    EXPECT_DOUBLE_EQ(fractions.back(), 1.0);
    // Converting is told apart from downloading.
    ASSERT_FALSE(converted.empty());
    EXPECT_TRUE(std::is_sorted(converted.begin(), converted.end()));
    EXPECT_DOUBLE_EQ(converted.back(), 1.0);

    // Provisioning a finished folder again, here with an empty observer, must make no request at
    // all.
    server_.clearRequests();
    fractions.clear();
    EXPECT_EQ(vendra::provisionModel(WhisperModel::small, folder, {}, cancellation_, sources_),
              folder);
    EXPECT_TRUE(server_.requests().empty()) << "a complete folder is used as it is";
}

// Builds a cache the way the hub cache lays it out: refs/main names a snapshot whose files are
// relative links into blobs/. Because the endpoint points where nothing listens, success shows the
// checkpoint was read from the cache.
TEST_F(ModelProvisioning, ConvertsACheckpointFromTheUsersCacheWithoutNetworkAndKeepsIt) {
    const auto checkpoint = generate("checkpoint", "--layout checkpoint --seed 5");
    // The cache's layout: snapshot files are links into blobs/.
    const auto repo = *sources_.huggingFaceCache / "models--openai--whisper-large-v3-turbo";
    const auto snapshot = repo / "snapshots" / "0123abcd";
    fs::create_directories(snapshot);
    fs::create_directories(repo / "blobs");
    fs::create_directories(repo / "refs");
    std::ofstream(repo / "refs" / "main") << "0123abcd";
    for (const auto& entry : fs::directory_iterator(checkpoint)) {
        const auto blob = repo / "blobs" / ("blob-" + entry.path().filename().string());
        fs::copy_file(entry.path(), blob);
        // The link targets are relative, as in the hub cache, so they resolve only from inside the
        // snapshot folder.
        fs::create_symlink(fs::relative(blob, snapshot), snapshot / entry.path().filename());
    }
    sources_.endpoint = HubTestServer::unusedEndpoint();

    const auto folder = vendra::provisionModel(WhisperModel::largeV3TurboCompact,
                                               modelFolder(WhisperModel::largeV3TurboCompact), {},
                                               cancellation_, sources_);
    EXPECT_TRUE(parlet::isCompleteModelFolder(folder));
    auto decoder = korvan::SafeTensors::open(folder / "TextDecoder.mlmodelc" / "model.safetensors");
    // The same checkpoint layout converted for the compact turbo model gives int8 decoder weights.
    EXPECT_EQ(decoder->at("decoder.layers.0.fc1.weight").dtype, korvan::SafeTensorDType::I8)
        << "the compact model stores int8 weights";
    EXPECT_TRUE(fs::exists(snapshot / "model.safetensors")) << "the user's cache is only read";
    EXPECT_TRUE(fs::exists(repo / "blobs" / "blob-model.safetensors"));
    // The store folder takes the offered model's own name, which differs from the cache
    // repository's name.
    EXPECT_EQ(storeEntries(),
              std::vector<std::string>{"openai_whisper-large-v3-v20240930_turbo_632MB"});
}

// Two prepared folders are served under prefixes of one repository. With preparedRepository set,
// the small model's folder is fetched into the download base under that repository's owner and
// name, not into store_. The other folder's files are never requested.
TEST_F(ModelProvisioning, UsesTheRepositoryOfPreparedFoldersWhenTheEnvironmentNamesOne) {
    serve("owner/prepared", generate("native", "--seed 6"), "openai_whisper-small/");
    serve("owner/prepared", generate("other", "--seed 7"), "openai_whisper-large-v3-v20240930/");
    sources_.preparedRepository = "owner/prepared";
    const auto folder = vendra::provisionModel(
        WhisperModel::small, modelFolder(WhisperModel::small), {}, cancellation_, sources_);
    EXPECT_EQ(folder,
              root_ / "huggingface" / "models" / "owner" / "prepared" / "openai_whisper-small");
    EXPECT_TRUE(parlet::isCompleteModelFolder(folder));
    EXPECT_TRUE(server_.fileRequests("openai_whisper-large-v3-v20240930/config.json").empty());

    {
        // fromEnvironment reads VENDRA_MODEL_REPOSITORY. The inner scope restores the variable
        // before the unset case below.
        vendra::testing::ScopedEnvironment named("VENDRA_MODEL_REPOSITORY", "owner/prepared");
        EXPECT_EQ(ModelSources::fromEnvironment().preparedRepository, "owner/prepared");
    }
    vendra::testing::ScopedEnvironment unnamed("VENDRA_MODEL_REPOSITORY", std::nullopt);
    EXPECT_EQ(ModelSources::fromEnvironment().preparedRepository, std::nullopt);
}

TEST_F(ModelProvisioning, AnInterruptedFetchResumesAndACancelledOneLeavesNoModel) {
    const auto checkpoint = generate("checkpoint", "--layout checkpoint --seed 8 --shards 2");
    serve("openai/whisper-large-v3", checkpoint);
    const auto target = modelFolder(WhisperModel::largeV3);
    // Cut on every attempt of the run: five attempts bring 500 000 bytes.
    server_.setFileFault("openai/whisper-large-v3", "model-00002-of-00002.safetensors",
                         HubTestServer::FileFault::cutAt(100000));
    // The failed run must leave no model folder but must keep the partial shard in staging for the
    // next run to resume.
    EXPECT_THROW(vendra::provisionModel(WhisperModel::largeV3, target, {}, cancellation_, sources_),
                 parlet::HubError);
    EXPECT_FALSE(fs::exists(target));

    server_.clearFaults();
    server_.clearRequests();
    // A separate token, cancelled from the converting callback once progress passes 0.2, so the
    // cancellation lands in the middle of conversion.
    korvan::CancellationToken cancelling;
    vendra::ProvisioningObserver cancelConverting;
    cancelConverting.converting = [&](double fraction) {
        if (fraction > 0.2) {
            cancelling.cancel();
        }
    };
    EXPECT_THROW(vendra::provisionModel(WhisperModel::largeV3, target, cancelConverting, cancelling,
                                        sources_),
                 korvan::CancellationError)
        << "cancelled while converting";
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(server_.fileRequests("model-00001-of-00002.safetensors").empty())
        << "a shard fetched before is not fetched again";
    EXPECT_EQ(server_.fileRequests("model-00002-of-00002.safetensors").size(), 1u);
    // 500000 is the first run's five cut attempts of 100000 bytes each.
    EXPECT_EQ(server_.fileRequests("model-00002-of-00002.safetensors")[0].header("range"),
              "bytes=500000-")
        << "the cut transfer resumes where it stopped";

    server_.clearRequests();
    // The third run requests no safetensors file. The cancelled run therefore kept the fully
    // fetched checkpoint, and this run only converts it and then removes it.
    vendra::provisionModel(WhisperModel::largeV3, target, {}, cancellation_, sources_);
    EXPECT_TRUE(parlet::isCompleteModelFolder(target));
    EXPECT_TRUE(server_.fileRequests(".safetensors").empty());
    EXPECT_EQ(storeEntries(), std::vector<std::string>{"openai_whisper-large-v3-v20240930"});
}

TEST_F(ModelProvisioning, ACheckpointFetchedWholeBeforeIsConvertedWithoutNetwork) {
    serve("openai/whisper-small", generate("checkpoint", "--layout checkpoint --seed 3"));
    // A run that fetched everything and was interrupted before converting.
    const fs::path staging = store_ / ".openai_whisper-small.checkpoint";
    parlet::HubApi hub(staging, std::nullopt, server_.endpoint());
    // Fetches the whole checkpoint directly, as an earlier run would have done before stopping
    // short of conversion.
    parlet::fetchCheckpoint(hub, "openai/whisper-small", staging / "files", {}, cancellation_);

    // From here on nothing listens at the endpoint, so provisioning can succeed only from what is
    // already staged.
    sources_.endpoint = HubTestServer::unusedEndpoint();
    const auto folder = vendra::provisionModel(
        WhisperModel::small, modelFolder(WhisperModel::small), {}, cancellation_, sources_);
    EXPECT_EQ(tensorBytes(folder / "TextDecoder.mlmodelc"),
              tensorBytes(generate("native", "--seed 3") / "TextDecoder.mlmodelc"));
    EXPECT_EQ(storeEntries(), std::vector<std::string>{"openai_whisper-small"});

    // Without the whole checkpoint, no connection is still an error.
    fs::remove_all(modelFolder(WhisperModel::small));
    // Conversion removed the staging area, so the checkpoint is fetched again before it is
    // damaged.
    parlet::fetchCheckpoint(hub, "openai/whisper-small", staging / "files", {}, cancellation_);
    // Truncating the weights to 1000 bytes leaves the staged checkpoint incomplete. The
    // provisioner then needs the network, which is unreachable, so it must throw HubError and
    // create no model folder.
    fs::resize_file(staging / "files" / "model.safetensors", 1000);
    EXPECT_THROW(vendra::provisionModel(WhisperModel::small, modelFolder(WhisperModel::small), {},
                                        cancellation_, sources_),
                 parlet::HubError);
    EXPECT_FALSE(fs::exists(modelFolder(WhisperModel::small)));
}

// First the repository has configuration, tokenizer files and only a pytorch_model.bin, which must
// be refused for lacking safetensors weights. Then config.json asks for three decoder layers while
// the weights stay the generator's, and the refusal must name model.decoder.layers.2., a layer the
// weights lack.
TEST_F(ModelProvisioning, RefusesARepositoryWithoutUsableWeightsOrWithAFaultyTensor) {
    const auto checkpoint = generate("checkpoint", "--layout checkpoint --seed 9");
    for (const char* file :
         {"config.json", "generation_config.json", "tokenizer.json", "tokenizer_config.json"}) {
        server_.addFile("openai/whisper-small", file, fileText(checkpoint / file));
    }
    server_.addFile("openai/whisper-small", "pytorch_model.bin", "weights");
    // try/catch with ADD_FAILURE instead of EXPECT_THROW, so the message text can be checked as
    // well.
    try {
        vendra::provisionModel(WhisperModel::small, modelFolder(WhisperModel::small), {},
                               cancellation_, sources_);
        ADD_FAILURE() << "provisioned";
    } catch (const parlet::CheckpointError& error) {
        EXPECT_NE(std::string(error.what()).find("no weights in safetensors form"),
                  std::string::npos)
            << error.what();
    }

    // The weights of a checkpoint whose configuration asks for more decoder layers.
    auto config = nlohmann::json::parse(fileText(checkpoint / "config.json"));
    config["decoder_layers"] = 3;
    server_.addFile("openai/whisper-small", "config.json", config.dump());
    server_.addFile("openai/whisper-small", "model.safetensors",
                    fileText(checkpoint / "model.safetensors"));
    try {
        vendra::provisionModel(WhisperModel::small, modelFolder(WhisperModel::small), {},
                               cancellation_, sources_);
        ADD_FAILURE() << "provisioned";
    } catch (const parlet::CheckpointError& error) {
        EXPECT_NE(std::string(error.what()).find("model.decoder.layers.2."), std::string::npos)
            << error.what();
    }
    EXPECT_FALSE(fs::exists(modelFolder(WhisperModel::small)));
}

// A user's repository goes through the same fetch and conversion as an offered model. Its store
// folder replaces the slash with an underscore, so someone/whisper-czech becomes
// someone_whisper-czech, and a second call reuses that folder without any request.
TEST_F(ModelProvisioning, AUsersRepositoryIsFetchedAndConvertedOnceLikeAnOfferedModel) {
    const auto checkpoint = generate("checkpoint", "--layout checkpoint --seed 6");
    serve("someone/whisper-czech", checkpoint);
    const CustomModel model{CustomModel::Kind::repository, "someone/whisper-czech"};
    const auto folder = vendra::provisionCustomModel(model, store_, {}, cancellation_, sources_);

    EXPECT_EQ(folder, store_ / "someone_whisper-czech");
    EXPECT_EQ(tensorBytes(folder / "TextDecoder.mlmodelc"),
              tensorBytes(generate("native", "--seed 6") / "TextDecoder.mlmodelc"));
    EXPECT_EQ(storeEntries(), std::vector<std::string>{"someone_whisper-czech"});
    server_.clearRequests();
    EXPECT_EQ(vendra::provisionCustomModel(model, store_, {}, cancellation_, sources_), folder);
    EXPECT_TRUE(server_.requests().empty()) << "converted once, then used as it is";
}

// A complete model folder is returned as it is, and the store is not even created.
TEST_F(ModelProvisioning, AUsersFolderIsUsedAsItIsOrItsCheckpointConvertedOnce) {
    const auto modelFolder = generate("my-model", "--seed 2");
    EXPECT_EQ(vendra::provisionCustomModel({CustomModel::Kind::folder, modelFolder.string()},
                                           store_, {}, cancellation_, sources_),
              modelFolder);
    EXPECT_FALSE(fs::exists(store_)) << "a model folder is not copied";

    const auto checkpoint = generate("my-checkpoint", "--layout checkpoint --seed 2");
    const CustomModel model{CustomModel::Kind::folder, checkpoint.string()};
    // A checkpoint folder is converted into store_/custom under a name that starts with the
    // folder's name and a dash.
    const auto converted = vendra::provisionCustomModel(model, store_, {}, cancellation_, sources_);
    EXPECT_EQ(converted.parent_path(), store_ / "custom");
    EXPECT_EQ(converted.filename().string().rfind("my-checkpoint-", 0), 0u) << converted;
    EXPECT_EQ(tensorBytes(converted / "TextDecoder.mlmodelc"),
              tensorBytes(modelFolder / "TextDecoder.mlmodelc"));
    // The write time of config.json shows whether a second call converted again.
    const auto convertedAt = fs::last_write_time(converted / "config.json");
    EXPECT_EQ(vendra::provisionCustomModel(model, store_, {}, cancellation_, sources_), converted);
    EXPECT_EQ(fs::last_write_time(converted / "config.json"), convertedAt) << "converted once";

    // Weights trained further in the same folder are a new checkpoint.
    fs::last_write_time(checkpoint / "model.safetensors",
                        fs::last_write_time(checkpoint / "model.safetensors") +
                            std::chrono::hours(1));
    // Moving the weights' modification time an hour forward gives a different converted folder, so
    // the weights' write time takes part in choosing it, not only the path.
    EXPECT_NE(vendra::provisionCustomModel(model, store_, {}, cancellation_, sources_), converted);
    // None of the custom-folder calls contacted the server.
    EXPECT_TRUE(server_.requests().empty());
}

TEST_F(ModelProvisioning, ModelsOfTheUsersOwnThatCannotServeAreRefusedInCzechLeavingNoModel) {
    const auto empty = root_ / "empty";
    fs::create_directories(empty);
    const auto bert = generate("bert", "--layout checkpoint --seed 3");
    auto config = nlohmann::json::parse(fileText(bert / "config.json"));
    config["model_type"] = "bert";
    // config.json is rewritten in place, so the checkpoint stays valid and differs only in its
    // model type.
    std::ofstream(bert / "config.json") << config.dump();
    serve("someone/bert", bert);
    struct Case {
        CustomModel model;
        std::string message;
    };
    const std::vector<Case> cases = {
        {folderNamed(empty.string()),
         "Složka " + empty.string() + " neobsahuje model ani checkpoint Whisperu"},
        {folderNamed((root_ / "missing").string()),
         "Složka modelu " + (root_ / "missing").string() + " neexistuje"},
        {folderNamed(bert.string()), "Checkpoint ve složce " + bert.string() +
                                         " není model Whisper: config.json popisuje "
                                         "model \"bert\""},
        {repositoryNamed("someone/unknown"),
         "Repozitář someone/unknown server " + server_.endpoint() + " nezná (HTTP 404)"},
        {repositoryNamed("someone/bert"),
         "Repozitář someone/bert není model Whisper: config.json popisuje model \"bert\""},
    };
    for (const Case& c : cases) {
        try {
            vendra::provisionCustomModel(c.model, store_, {}, cancellation_, sources_);
            ADD_FAILURE() << c.model.location << " was provisioned";
        } catch (const ModelSourceError& error) {
            // rfind(prefix, 0) == 0 is a starts-with test, so more text may follow the listed
            // message.
            EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
        }
    }
    EXPECT_TRUE(server_.fileRequests("model.safetensors").empty())
        << "a repository's kind is known before its weights are fetched";
    // The store may not exist at all, or may exist and be empty. storeEntries alone would throw in
    // the first case.
    EXPECT_TRUE(!fs::exists(store_) || storeEntries().empty()) << "nothing half-written stays";
}

#endif
