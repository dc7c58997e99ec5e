/*
 * Turns a model choice into a ready model folder. For an offered model, provisionModel returns a
 * complete folder as it is, else downloads a prepared folder when a repository is configured, else
 * converts the published checkpoint through convertFromRepository. That path converts a snapshot
 * from the Hugging Face cache when one exists, and otherwise fetches into a hidden staging folder
 * and converts from there. provisionCustomModel handles a user's repository the same way, with
 * checkRepository run through the beforeFetch hook before any weights arrive. A user's local
 * folder is used as it is, or checked and converted into a folder named by its digest. Progress
 * goes to the optional callbacks of a ProvisioningObserver through report.
 */
#include "app/ModelProvisioning.h"

#include "app/ModelStore.h"
#include "engine/conversion/CheckpointError.h"
#include "engine/conversion/CheckpointFetch.h"
#include "engine/conversion/HuggingFaceCache.h"
#include "engine/conversion/ModelFolderFormat.h"
#include "engine/hub/HubApi.h"
#include "engine/hub/ModelDownload.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

namespace vendra {

namespace fs = std::filesystem;

namespace {

// An unset variable and one set to nothing both give nullopt, so an empty VENDRA_MODEL_REPOSITORY
// means "convert" rather than a repository with no name.
std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::string(value);
}

// Every callback of ProvisioningObserver may be empty; this calls only one that is set.
void report(const std::function<void(double)>& to, double fraction) {
    if (to) {
        to(fraction);
    }
}

// The client keeps its files below `base`, the staging folder, and uses the engine's default
// endpoint and the environment's transfer limits when the sources leave them out. Its retry
// notices go straight to the observer's retrying callback.
parlet::HubApi hubFor(const fs::path& base, const ModelSources& sources,
                      const ProvisioningObserver& observer) {
    parlet::HubApi hub(base, sources.token,
                       sources.endpoint.value_or(parlet::Constants::defaultRemoteEndpoint()), false,
                       sources.limits.value_or(parlet::HubTransferLimits::fromEnvironment()));
    hub.setRetryObserver(observer.retrying);
    return hub;
}

// Converts into `modelFolder`, replacing an incomplete folder left there (a prepared download
// that never finished).
void convertInto(const fs::path& checkpoint, const fs::path& modelFolder,
                 parlet::WeightStorage storage, const ProvisioningObserver& observer,
                 const korvan::CancellationToken& cancellation) {
    // Both callers reach this only after isCompleteModelFolder said no, so whatever lies here is
    // leftover and can go.
    fs::remove_all(modelFolder);
    parlet::ConversionOptions options;
    options.storage = storage;
    options.cancellation = cancellation;
    // The first report of 0.0 shows the converting phase before the first tensor is done; later
    // fractions are passed on as the converter reports them.
    options.onProgress = [&](double fraction) { report(observer.converting, fraction); };
    report(observer.converting, 0.0);
    parlet::convertCheckpoint(checkpoint, modelFolder, options);
}

// Refuses a checkpoint whose config.json names another kind of model, before its weights are
// read (or fetched); a config.json without a model type is left to the converter.
void requireWhisperCheckpoint(const fs::path& checkpoint, const std::string& shownName) {
    // A missing or unreadable file gives an empty stream. Parsing with exceptions turned off then
    // yields a discarded value instead of throwing, which the check below turns into
    // ModelSourceError.
    std::ifstream in(checkpoint / "config.json", std::ios::binary);
    const auto config =
        nlohmann::json::parse(std::istreambuf_iterator<char>(in), {}, nullptr, false);
    if (config.is_discarded() || !config.is_object()) {
        throw ModelSourceError(shownName +
                               " nemá čitelný config.json, a tak to není checkpoint modelu "
                               "Whisper. Zadejte složku převedeného modelu, checkpoint Whisperu "
                               "nebo small, turbo či large.");
    }
    // Any model_type that is not the string "whisper", including one that is not a string, is
    // refused. dump() prints it as JSON, so a type bert appears as "bert" with its quotes.
    const auto type = config.find("model_type");
    if (type != config.end() && *type != "whisper") {
        throw ModelSourceError(shownName + " není model Whisper: config.json popisuje model " +
                               type->dump() +
                               ". Vendra přepisuje řeč jen modely Whisper; zadejte jiný.");
    }
}

// The weights may sit in one safetensors file or be split with an index file; either counts. A
// file-system error makes a test false instead of throwing.
bool holdsCheckpoint(const fs::path& folder) {
    std::error_code error;
    return fs::is_regular_file(folder / "config.json", error) &&
           (fs::is_regular_file(folder / "model.safetensors", error) ||
            fs::is_regular_file(folder / "model.safetensors.index.json", error));
}

// A digest of the checkpoint's place and of its files' sizes and times: a checkpoint trained
// further or replaced in the same folder gets a new converted folder. FNV-1a, 64 bits.
std::string checkpointDigest(const fs::path& folder) {
    // The key starts with the folder's path, so the same checkpoint copied elsewhere gets a
    // different digest. Only regular files directly in the folder are covered.
    std::string key = folder.string();
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    // Sorting makes the key independent of the order in which the directory is listed.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const auto time = fs::last_write_time(file).time_since_epoch().count();
        key.push_back('\n');
        key.append(file.filename().string());
        key.push_back(' ');
        key.append(std::to_string(fs::file_size(file)));
        key.push_back(' ');
        key.append(std::to_string(time));
    }
    // Each byte is XORed in and then multiplied, the product wrapping modulo 2^64.
    uint64_t hash = 14695981039346656037ull;
    for (const unsigned char byte : key) {
        hash = (hash ^ byte) * 1099511628211ull;
    }
    // %016llx zero-pads, so the digest is always 16 hexadecimal digits; 17 bytes leave room for
    // the terminating null.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// Steps 3 and 4 for a repository: its checkpoint from the user's Hugging Face cache, else
// fetched into a hidden staging folder beside `modelFolder`, converted into `modelFolder`.
// `beforeFetch` runs with the client before any file is fetched from the hub.
void convertFromRepository(
    const std::string& repository, parlet::WeightStorage storage, const fs::path& modelFolder,
    const ProvisioningObserver& observer, const korvan::CancellationToken& cancellation,
    const ModelSources& sources,
    const std::function<void(const parlet::HubApi&, const fs::path&)>& beforeFetch = {}) {
    // A snapshot found in the cache is converted in place: no staging folder and no connection are
    // used.
    if (sources.huggingFaceCache) {
        if (auto cached = parlet::findCachedCheckpoint(*sources.huggingFaceCache, repository)) {
            convertInto(*cached, modelFolder, storage, observer, cancellation);
            return;
        }
    }
    // Hidden beside the model folder, so the model store never takes it for a model.
    std::string stagingName = ".";
    // For a model folder .../small the staging folder is .../.small.checkpoint, and its fetched
    // files go to .../.small.checkpoint/files.
    stagingName += modelFolder.filename().string();
    stagingName += ".checkpoint";
    const fs::path staging = modelFolder.parent_path() / stagingName;
    const parlet::HubApi hub = hubFor(staging, sources, observer);
    const fs::path checkpoint = staging / "files";
    try {
        // For a user's repository this lists the repository and checks its config.json before any
        // weights are fetched.
        if (beforeFetch) {
            beforeFetch(hub, checkpoint);
        }
        parlet::fetchCheckpoint(
            hub, repository, checkpoint,
            [&](double fraction) { report(observer.downloading, fraction); }, cancellation);
        convertInto(checkpoint, modelFolder, storage, observer, cancellation);
    } catch (const parlet::CheckpointError&) {
        // A refused checkpoint is of no use to a later run, which fetches what changed anyway;
        // it goes at once instead of holding a gigabyte in a hidden folder.
        std::error_code ignored;
        // The error code keeps a failing removal from replacing the exception that is rethrown.
        fs::remove_all(staging, ignored);
        throw;
    } catch (const ModelSourceError&) {
        std::error_code ignored;
        fs::remove_all(staging, ignored);
        throw;
    }
    // Staging is removed only after success or a refused checkpoint. On any other error (hub, disk
    // space, cancellation) it stays, so the next attempt resumes the fetch.
    fs::remove_all(staging);
}

// Lists the repository (a 404 means the hub does not know it) and fetches and checks its
// config.json before the weights.
void checkRepository(const parlet::HubApi& hub, const fs::path& checkpoint,
                     const std::string& repository, const korvan::CancellationToken& cancellation) {
    std::vector<parlet::RepoFile> listing;
    try {
        listing = hub.listFiles(repository, "main", cancellation);
    } catch (const parlet::HubError& error) {
        // Only HTTP 404 becomes a Czech ModelSourceError; any other hub error passes through
        // unchanged.
        if (error.kind() == parlet::HubError::Kind::httpStatus && error.httpStatus() == 404) {
            throw ModelSourceError("Repozitář " + repository + " server " + hub.endpoint() +
                                   " nezná (HTTP 404). Zkontrolujte jméno ve tvaru "
                                   "VLASTNÍK/NÁZEV, nebo zadejte small, turbo či large.");
        }
        throw;
    }
    const auto config =
        std::find_if(listing.begin(), listing.end(),
                     [](const parlet::RepoFile& file) { return file.path == "config.json"; });
    // A repository whose listing has no config.json skips the check here.
    if (config != listing.end()) {
        // Fetches config.json alone into the checkpoint folder, so requireWhisperCheckpoint can
        // read it there.
        hub.downloadFiles(repository, {*config}, checkpoint, {}, "main", cancellation);
        requireWhisperCheckpoint(checkpoint, "Repozitář " + repository);
    }
}

} // namespace

CheckpointSource checkpointSource(WhisperModel model) {
    switch (model) {
    case WhisperModel::small:
        return {"openai/whisper-small", parlet::WeightStorage::f16};
    case WhisperModel::largeV3TurboCompact:
        // The compact model is converted from the same repository as largeV3Turbo and differs only
        // in int8 weight storage.
        return {"openai/whisper-large-v3-turbo", parlet::WeightStorage::int8};
    case WhisperModel::largeV3Turbo:
        return {"openai/whisper-large-v3-turbo", parlet::WeightStorage::f16};
    case WhisperModel::largeV3:
        return {"openai/whisper-large-v3", parlet::WeightStorage::f16};
    }
    // Reached only for a value outside the listed enumerators, which gets an empty repository.
    return {};
}

ModelSources ModelSources::fromEnvironment() {
    ModelSources sources;
    // Endpoint, token and limits are left absent, so each falls back to the environment where it
    // is used (hubFor, downloadModel).
    sources.preparedRepository = environment("VENDRA_MODEL_REPOSITORY");
    sources.huggingFaceCache = parlet::huggingFaceCacheFolder();
    return sources;
}

fs::path provisionModel(WhisperModel model, const fs::path& modelFolder,
                        const ProvisioningObserver& observer,
                        const korvan::CancellationToken& cancellation,
                        const ModelSources& sources) {
    // Checked first, so a model already on disk needs neither the network nor the environment.
    if (parlet::isCompleteModelFolder(modelFolder)) {
        return modelFolder;
    }
    const std::string endpoint =
        sources.endpoint.value_or(parlet::Constants::defaultRemoteEndpoint());
    if (sources.preparedRepository) {
        // The returned folder is wherever the prepared download puts it below the download base,
        // not necessarily `modelFolder`.
        return parlet::downloadModel(
            std::string(rawValue(model)), sources.downloadBase, false, *sources.preparedRepository,
            sources.token, endpoint,
            [&](const korvan::Progress& progress) {
                // Clamped because the download's fraction can exceed 1, while observers expect 0
                // to 1.
                report(observer.downloading, std::min(1.0, progress.fractionCompleted()));
            },
            cancellation);
    }

    const CheckpointSource source = checkpointSource(model);
    convertFromRepository(source.repository, source.storage, modelFolder, observer, cancellation,
                          sources);
    return modelFolder;
}

fs::path provisionCustomModel(const CustomModel& model, const fs::path& storeRoot,
                              const ProvisioningObserver& observer,
                              const korvan::CancellationToken& cancellation,
                              const ModelSources& sources) {
    if (model.kind == CustomModel::Kind::repository) {
        std::string name = model.location;
        // "owner/name" becomes the folder name "owner_name", one level below the store root.
        std::replace(name.begin(), name.end(), '/', '_');
        const fs::path modelFolder = storeRoot / name;
        if (!parlet::isCompleteModelFolder(modelFolder)) {
            // Custom repositories are always converted with float16 weights.
            convertFromRepository(
                model.location, parlet::WeightStorage::f16, modelFolder, observer, cancellation,
                sources, [&](const parlet::HubApi& hub, const fs::path& checkpoint) {
                    checkRepository(hub, checkpoint, model.location, cancellation);
                });
        }
        return modelFolder;
    }

    const fs::path folder = model.location;
    std::error_code error;
    // With the error code, a path that cannot be examined is reported as missing instead of
    // throwing.
    if (!fs::is_directory(folder, error)) {
        throw ModelSourceError("Složka modelu " + folder.string() +
                               " neexistuje. Zadejte složku s modelem, repozitář "
                               "VLASTNÍK/NÁZEV, nebo small, turbo či large.");
    }
    // A complete model folder given by the user is used where it is; nothing is copied into the
    // store.
    if (parlet::isCompleteModelFolder(folder)) {
        return folder;
    }
    if (!holdsCheckpoint(folder)) {
        throw ModelSourceError("Složka " + folder.string() +
                               " neobsahuje model ani checkpoint Whisperu (chybí config.json nebo "
                               "model.safetensors). Zadejte složku převedeného modelu nebo "
                               "checkpointu, nebo small, turbo či large.");
    }
    // Checked before the digest and before anything is written into the store.
    requireWhisperCheckpoint(folder, "Checkpoint ve složce " + folder.string());
    const fs::path modelFolder =
        storeRoot / "custom" / (folder.filename().string() + "-" + checkpointDigest(folder));
    if (!parlet::isCompleteModelFolder(modelFolder)) {
        // Creates the "custom" level, which may not exist yet.
        fs::create_directories(modelFolder.parent_path());
        convertInto(folder, modelFolder, parlet::WeightStorage::f16, observer, cancellation);
    }
    return modelFolder;
}

fs::path provisionModel(const ModelChoice& model, const ProvisioningObserver& observer,
                        const korvan::CancellationToken& cancellation) {
    // Offered models go to their own store folder and custom ones below the store root, both with
    // sources read from the environment by the default argument.
    if (const auto* offered = std::get_if<WhisperModel>(&model)) {
        return provisionModel(*offered, ModelStore::folder(*offered), observer, cancellation);
    }
    return provisionCustomModel(std::get<CustomModel>(model), ModelStore::root(), observer,
                                cancellation);
}

} // namespace vendra
