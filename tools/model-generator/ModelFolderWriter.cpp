/*
 * Writes the generator's own model folder: a mel spectrogram bundle, encoder and decoder bundles,
 * a config and the tokenizer files. bundleTensors picks each tensor's storage from the precision.
 * In int8 mode, a matrix becomes an I8 tensor plus an F32 ".scale" tensor with one value per row;
 * every other tensor is stored as F32 or F16. Each BundleTensor carries a closure that produces
 * its bytes from tensorValues for the seed, so the values match those of a checkpoint written with
 * the same seed.
 */
#include "ModelFolderWriter.h"

#include "TensorValues.h"
#include "TokenizerFiles.h"
#include "WeightBytes.h"
#include "engine/conversion/ModelFolderFormat.h"

#include <memory>

namespace modelgen {

using korvan::SafeTensorDType;
using parlet::BundleTensor;
using parlet::TensorRole;
using parlet::TensorSpec;

namespace {

// Only matrix-role tensors are quantised. In int8 mode, convolutions, biases, norms and positions
// fall through to F16, because the dtype below is F32 only for Precision::f32.
std::vector<BundleTensor> bundleTensors(const GeneratorOptions& options,
                                        const std::vector<TensorSpec>& specs) {
    std::vector<BundleTensor> tensors;
    const uint64_t seed = options.seed;
    for (const TensorSpec& spec : specs) {
        if (spec.role == TensorRole::matrix && options.precision == Precision::int8) {
            // Treats the matrix as rows × cols, with row r at values[r * cols] to values[r * cols
            // + cols - 1].
            const int64_t rows = spec.shape[0];
            const int64_t cols = spec.shape[1];
            // Both tensors draw the values again rather than share state between producers.
            auto quantised = [spec, seed, rows, cols](bool wantScales) {
                std::vector<float> values = tensorValues(spec, seed);
                std::vector<int8_t> rowsOut(values.size());
                std::vector<float> scales(rows);
                for (int64_t r = 0; r < rows; ++r) {
                    scales[r] = parlet::quantiseRow(values.data() + r * cols,
                                                    static_cast<std::size_t>(cols),
                                                    rowsOut.data() + r * cols);
                }
                // quantiseRow fills one row of int8 values and returns that row's scale, so each
                // call computes both results. wantScales picks which one is kept; the other is
                // thrown away.
                return wantScales ? bytesOf(scales) : bytesOf(rowsOut);
            };
            tensors.push_back(
                {spec.name, SafeTensorDType::I8, spec.shape, [=] { return quantised(false); }});
            // The scale tensor has shape {rows}, holding one F32 value per matrix row.
            tensors.push_back({spec.name + ".scale", SafeTensorDType::F32, {rows}, [=] {
                                   return quantised(true);
                               }});
            continue;
        }
        const SafeTensorDType dtype =
            options.precision == Precision::f32 ? SafeTensorDType::F32 : SafeTensorDType::F16;
        tensors.push_back({spec.name, dtype, spec.shape, [spec, seed, dtype] {
                               return encode(tensorValues(spec, seed), dtype);
                           }});
    }
    return tensors;
}

} // namespace

void writeModelFolder(const GeneratorOptions& options, const std::filesystem::path& folder) {
    const WhisperDims& dims = options.dims;
    dims.validate();
    // The alignment heads are computed once and passed to both the decoder description and
    // config.json, so the two agree.
    const parlet::AlignmentHeads heads = parlet::defaultAlignmentHeads(dims);
    std::filesystem::create_directories(folder);
    parlet::writeMelSpectrogramBundle(folder / "MelSpectrogram.mlmodelc", dims);
    parlet::writeBundle(folder / "AudioEncoder.mlmodelc", parlet::audioEncoderDescription(dims),
                        bundleTensors(options, parlet::encoderTensors(dims)));
    parlet::writeBundle(folder / "TextDecoder.mlmodelc",
                        parlet::textDecoderDescription(dims, heads),
                        bundleTensors(options, parlet::decoderTensors(dims)));
    parlet::writeJsonFile(folder / "config.json", parlet::modelFolderConfig(dims, heads));
    writeTokenizerFiles(folder, static_cast<int>(dims.n_vocab));
}

} // namespace modelgen
