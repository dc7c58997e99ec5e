#include "app/ModelProvisioning.h"

#include "engine/conversion/CheckpointError.h"
#include "engine/conversion/CheckpointFetch.h"
#include "engine/conversion/HuggingFaceCache.h"
#include "engine/conversion/ModelFolderFormat.h"
#include "engine/hub/HubApi.h"
#include "engine/hub/ModelDownload.h"

#include <cstdlib>

namespace vendra {

namespace fs = std::filesystem;

namespace {

constexpr double fetchingShare = 0.9;

std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::string(value);
}

void report(const DownloadProgressHandler& onProgress, double fraction) {
    if (onProgress) {
        onProgress(fraction);
    }
}

// Converts into `modelFolder`, replacing an incomplete folder left there (a prepared download
// that never finished); `from` and `share` place the conversion within the whole step.
void convertInto(const fs::path& checkpoint, const fs::path& modelFolder, WhisperModel model,
                 const DownloadProgressHandler& onProgress,
                 const korvan::CancellationToken& cancellation, double from) {
    fs::remove_all(modelFolder);
    parlet::ConversionOptions options;
    options.storage = checkpointSource(model).storage;
    options.cancellation = cancellation;
    options.onProgress = [&](double fraction) {
        report(onProgress, from + (1.0 - from) * fraction);
    };
    parlet::convertCheckpoint(checkpoint, modelFolder, options);
}

} // namespace

CheckpointSource checkpointSource(WhisperModel model) {
    switch (model) {
    case WhisperModel::small:
        return {"openai/whisper-small", parlet::WeightStorage::f16};
    case WhisperModel::largeV3TurboCompact:
        return {"openai/whisper-large-v3-turbo", parlet::WeightStorage::int8};
    case WhisperModel::largeV3Turbo:
        return {"openai/whisper-large-v3-turbo", parlet::WeightStorage::f16};
    case WhisperModel::largeV3:
        return {"openai/whisper-large-v3", parlet::WeightStorage::f16};
    }
    return {};
}

ModelSources ModelSources::fromEnvironment() {
    ModelSources sources;
    sources.preparedRepository = environment("VENDRA_MODEL_REPOSITORY");
    sources.huggingFaceCache = parlet::huggingFaceCacheFolder();
    return sources;
}

fs::path provisionModel(WhisperModel model, const fs::path& modelFolder,
                        const DownloadProgressHandler& onProgress,
                        const korvan::CancellationToken& cancellation,
                        const ModelSources& sources) {
    if (parlet::isCompleteModelFolder(modelFolder)) {
        return modelFolder;
    }
    const std::string endpoint =
        sources.endpoint.value_or(parlet::Constants::defaultRemoteEndpoint());
    if (sources.preparedRepository) {
        return parlet::downloadModel(
            std::string(rawValue(model)), sources.downloadBase, false, *sources.preparedRepository,
            sources.token, endpoint,
            [&](const korvan::Progress& progress) {
                report(onProgress, std::min(1.0, progress.fractionCompleted()));
            },
            cancellation);
    }

    const std::string repository = checkpointSource(model).repository;
    if (sources.huggingFaceCache) {
        if (auto cached = parlet::findCachedCheckpoint(*sources.huggingFaceCache, repository)) {
            convertInto(*cached, modelFolder, model, onProgress, cancellation, 0.0);
            return modelFolder;
        }
    }

    // Hidden beside the model folder, so the model store never takes it for a model.
    std::string stagingName = ".";
    stagingName += modelFolder.filename().string();
    stagingName += ".checkpoint";
    const fs::path staging = modelFolder.parent_path() / stagingName;
    const parlet::HubApi hub(staging, sources.token, endpoint);
    const fs::path checkpoint = staging / "files";
    parlet::fetchCheckpoint(
        hub, repository, checkpoint,
        [&](double fraction) { report(onProgress, fetchingShare * fraction); }, cancellation);
    try {
        convertInto(checkpoint, modelFolder, model, onProgress, cancellation, fetchingShare);
    } catch (const parlet::CheckpointError&) {
        // A refused checkpoint is of no use to a later run, which fetches what changed anyway;
        // it goes at once instead of holding a gigabyte in a hidden folder.
        std::error_code ignored;
        fs::remove_all(staging, ignored);
        throw;
    }
    fs::remove_all(staging);
    return modelFolder;
}

} // namespace vendra
