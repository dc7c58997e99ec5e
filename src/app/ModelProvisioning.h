#pragma once

// Obtaining a ready model folder for a WhisperModel: the transcription service calls
// provisionModel() before it loads a model, and its downloadModel() is this call alone.
//
// No public repository holds model folders in the runtime's format, so each model comes from its
// published checkpoint and is converted once into the model store's folder:
//
//   small                ← openai/whisper-small              (float16)
//   largeV3Turbo         ← openai/whisper-large-v3-turbo     (float16)
//   largeV3              ← openai/whisper-large-v3           (float16)
//   largeV3TurboCompact  ← openai/whisper-large-v3-turbo     (int8 matrices, per-row scales)
//
// In order:
//   1. A complete folder at `modelFolder` is used as it is (nothing is fetched).
//   2. When the environment names a repository of prepared model folders
//      (VENDRA_MODEL_REPOSITORY=owner/name), the engine's model download fetches the folder named
//      by the model's raw value from it, below the download base, and that folder is returned.
//   3. A complete snapshot of the checkpoint in the user's Hugging Face cache (HF_HUB_CACHE, else
//      HF_HOME/hub, else XDG_CACHE_HOME/huggingface/hub, else ~/.cache/huggingface/hub) is
//      converted into `modelFolder`; the cache is only read.
//   4. Otherwise only the files the converter reads are fetched from the published repository
//      (HF_ENDPOINT and HF_TOKEN apply) into a hidden staging folder beside `modelFolder`,
//      converted, and the staging folder is deleted. An interrupted fetch keeps its files there,
//      so the next attempt resumes instead of starting over.
// The conversion writes under a temporary name and renames when complete, so `modelFolder` never
// looks complete before it is.
//
// Progress goes to a ProvisioningObserver on the calling thread: the fraction of the bytes to
// fetch while bytes arrive, the fraction of the weights converted while converting, and every
// retry of a failed request. Before fetching and before converting, the free space is checked
// against what they will write (parlet::DiskSpaceError). A checkpoint fetched completely before
// (and matching its listing) is converted without a connection.
//
// Cancellation is checked during transfers and between converted tensors; it ends the call with
// korvan::CancellationError and leaves no partial model folder.
//
// Errors pass through: parlet::HubError (network, HTTP status, checksum, …), parlet::WhisperError
// (modelsUnavailable from the prepared repository), parlet::CheckpointError (a checkpoint that
// cannot be converted, naming the file or tensor), parlet::DiskSpaceError,
// std::filesystem::filesystem_error.

#include "app/Transcribing.h"
#include "app/TranscriptionTypes.h"
#include "engine/conversion/CheckpointConverter.h"
#include "engine/core/Cancellation.h"
#include "engine/hub/HubApi.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace vendra {

// The published checkpoint a model is converted from, and how its weights are stored.
struct CheckpointSource {
    std::string repository;
    parlet::WeightStorage storage = parlet::WeightStorage::f16;
};

CheckpointSource checkpointSource(WhisperModel model);

// What provisioning tells while it works; every member may be left empty.
struct ProvisioningObserver {
    // Fraction (0…1) of the bytes to fetch that are on disk, while a transfer runs.
    std::function<void(double)> downloading;
    // Fraction (0…1) of the weights converted.
    std::function<void(double)> converting;
    // A request tried again.
    parlet::HubRetryObserver retrying;
};

// Where models come from. fromEnvironment() reads the process environment; tests fill it in.
struct ModelSources {
    // Repository of prepared model folders (VENDRA_MODEL_REPOSITORY); absent: convert.
    std::optional<std::string> preparedRepository;
    // Base of the prepared download ({base}/models/{repository}/{folder}); absent: the engine's
    // default, Documents/huggingface.
    std::optional<std::filesystem::path> downloadBase;
    // The user's Hugging Face cache; absent: none is searched.
    std::optional<std::filesystem::path> huggingFaceCache;
    // Repository endpoint; absent: the engine's default (HF_ENDPOINT, else the public hub).
    std::optional<std::string> endpoint;
    // Access token; absent: HF_TOKEN, if set.
    std::optional<std::string> token;
    // Transfer limits; absent: from the environment (HF_HUB_DOWNLOAD_TIMEOUT).
    std::optional<parlet::HubTransferLimits> limits;

    static ModelSources fromEnvironment();
};

std::filesystem::path provisionModel(WhisperModel model, const std::filesystem::path& modelFolder,
                                     const ProvisioningObserver& observer,
                                     const korvan::CancellationToken& cancellation,
                                     const ModelSources& sources = ModelSources::fromEnvironment());

// A model named by the user that cannot be used as it is, described in Czech with what to do.
class ModelSourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The ready folder of a model of the user's own, below `storeRoot` when it has to be made:
//   - a folder holding a complete model folder is used as it is;
//   - a folder holding a Whisper checkpoint (config.json with the weights in safetensors form)
//     is converted once into storeRoot/custom/{folder name}-{digest}, the digest covering the
//     folder's path and its weights' sizes and times, so a changed checkpoint is converted anew;
//   - a repository "OWNER/NAME" is converted once into storeRoot/OWNER_NAME from the user's
//     Hugging Face cache or from the hub, as the offered models are (steps 3 and 4 above); its
//     config.json is fetched and checked before the weights.
// Throws ModelSourceError for a folder that holds neither, a checkpoint that is not a Whisper
// model and a repository the hub does not know; otherwise as provisionModel.
std::filesystem::path
provisionCustomModel(const CustomModel& model, const std::filesystem::path& storeRoot,
                     const ProvisioningObserver& observer,
                     const korvan::CancellationToken& cancellation,
                     const ModelSources& sources = ModelSources::fromEnvironment());

// The ready folder of any model choice, in the model store (ModelStore).
std::filesystem::path provisionModel(const ModelChoice& model, const ProvisioningObserver& observer,
                                     const korvan::CancellationToken& cancellation);

} // namespace vendra
