#pragma once

#include "engine/conversion/WhisperDims.h"
#include "engine/core/ml/SafeTensors.h"

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace parlet {

// The pieces of a model folder that the generator and the converter both write, so that the two
// produce the same format.

// Files every complete model folder holds (bundle files as paths relative to the folder).
const std::vector<std::filesystem::path>& modelFolderFiles();
// Whether every file of modelFolderFiles() exists below `folder`.
bool isCompleteModelFolder(const std::filesystem::path& folder);

nlohmann::json audioEncoderDescription(const WhisperDims& dims);
nlohmann::json textDecoderDescription(const WhisperDims& dims, const AlignmentHeads& heads);
// The model folder's own config.json: the dimensions and the alignment heads.
nlohmann::json modelFolderConfig(const WhisperDims& dims, const AlignmentHeads& heads);

struct BundleTensor {
    std::string name;
    korvan::SafeTensorDType dtype;
    std::vector<int64_t> shape;
    korvan::SafeTensorsWriter::Producer producer;
};

// Writes "<bundle>/model.safetensors" with the description in its metadata, producing one tensor
// at a time. Tensors go out widest element type first, so that each starts aligned whatever the
// shapes. Throws korvan::SafeTensorsError for tensors that do not fit their description, and
// std::filesystem::filesystem_error with the system's cause when the file cannot be written.
void writeBundle(const std::filesystem::path& bundle, const nlohmann::json& description,
                 std::vector<BundleTensor> tensors);
// The MelSpectrogram bundle, which holds no tensors.
void writeMelSpectrogramBundle(const std::filesystem::path& bundle, const WhisperDims& dims);

// Symmetric per-row quantisation: element c becomes round(row[c] / scale) with scale =
// max |row| / 127 (1 for a row of zeros); returns the scale.
float quantiseRow(const float* row, std::size_t cols, int8_t* out);

// Writes `data` to `path` as JSON (indented by `indent`, on one line for -1); throws
// std::filesystem::filesystem_error with the system's cause when it cannot.
void writeJsonFile(const std::filesystem::path& path, const nlohmann::json& data, int indent = 2);

} // namespace parlet
