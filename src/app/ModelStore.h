#pragma once

#include "app/TranscriptionTypes.h"

#include <cstdint>
#include <filesystem>
#include <optional>

namespace vendra {

// Finds, measures and deletes the models on disk. A model's folder is
// {Documents}/huggingface/models/korvaninc/parlet-coreml/{raw value}: where the engine's model
// download puts it with no download base, and where model provisioning converts a checkpoint to.
struct ModelStore {
    // The folder that holds the models' folders.
    static std::filesystem::path root();
    // The model's folder, whether or not it exists.
    static std::filesystem::path folder(WhisperModel model);

    // Bytes the files below the model's folder occupy on disk (allocated blocks, not their
    // lengths); absent when the folder does not exist. A file whose size cannot be read counts
    // 0, and a folder that cannot be listed gives 0.
    static std::optional<int64_t> sizeOnDisk(WhisperModel model);

    // Removes the model's folder with everything in it. Throws std::filesystem::filesystem_error
    // when it cannot, and when the folder does not exist. A loaded engine is not affected.
    static void deleteModel(WhisperModel model);
};

} // namespace vendra
