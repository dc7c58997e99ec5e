/*
 * Turns a checkpoint folder into the runtime's model folder. convertCheckpoint first checks every
 * input: configuration, tokenizer, tensor names, dtypes, shapes and the tied output projection. It
 * then writes three bundles, config.json and the tokenizer into a hidden working folder beside the
 * target. Tensor bytes come from producers: bundleTensors wraps each tensor in a producer that
 * converts it to float16 or int8 when called, and track wraps those again to count progress and
 * check cancellation. The working folder is renamed to the target only after everything is written
 * and synced.
 */
#include "engine/conversion/CheckpointConverter.h"

#include "engine/conversion/CheckpointConfig.h"
#include "engine/conversion/CheckpointError.h"
#include "engine/conversion/CheckpointTokenizer.h"
#include "engine/conversion/CheckpointWeights.h"
#include "engine/conversion/ModelFolderFormat.h"
#include "engine/conversion/ModelTensors.h"
#include "engine/core/ml/Float16.h"
#include "engine/records/DiskSpace.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <string_view>
#include <unistd.h>

namespace parlet {

using korvan::SafeTensor;
using korvan::SafeTensorDType;

namespace {

namespace fs = std::filesystem;

// Elements handled per pass when converting or comparing whole tensors, which bounds each scratch
// buffer to 65 536 floats.
constexpr std::size_t chunkSize = 1 << 16;
// Magnitudes from here on round to infinity in half precision.
constexpr float halfOverflow = 65520.0f;

std::string shapeText(const std::vector<int64_t>& shape) {
    std::string text = "[";
    for (std::size_t k = 0; k < shape.size(); ++k) {
        // Formats {4, 384} as "[4, 384]" for error messages.
        text += (k == 0 ? "" : ", ") + std::to_string(shape[k]);
    }
    return text + "]";
}

// Elements [begin, begin + count) of a float tensor, widened.
void readFloats(const SafeTensor& tensor, std::size_t begin, std::size_t count, float* out) {
    // Widens each supported dtype to float32. Any other dtype leaves `out` untouched, and locate
    // refuses such tensors before any reading happens.
    switch (tensor.dtype) {
    case SafeTensorDType::F32:
        std::memcpy(out, tensor.as<float>() + begin, count * sizeof(float));
        break;
    case SafeTensorDType::F16:
        korvan::convertHalfToFloat(tensor.as<korvan::Float16>() + begin, out, count);
        break;
    case SafeTensorDType::BF16: {
        const uint16_t* bits = tensor.as<uint16_t>() + begin;
        for (std::size_t i = 0; i < count; ++i) {
            // A bfloat16 is the upper half of a float32, so shifting its 16 bits left by 16
            // rebuilds the float exactly.
            out[i] = std::bit_cast<float>(static_cast<uint32_t>(bits[i]) << 16);
        }
        break;
    }
    default:
        break;
    }
}

void requireFinite(const float* values, std::size_t count, const std::string& name, float limit) {
    for (std::size_t i = 0; i < count; ++i) {
        // Written as !(|x| < limit) so that NaN, whose comparisons are all false, also throws; an
        // infinity fails for every limit, INFINITY included.
        if (!(std::abs(values[i]) < limit)) {
            throw CheckpointError("Tensor " + name + " holds " + std::to_string(values[i]) +
                                  (std::isfinite(values[i]) ? ", beyond the float16 range"
                                                            : ", not a finite number"));
        }
    }
}

struct Source {
    const SafeTensor* tensor;
    std::string name; // as stored in the checkpoint
};

std::vector<std::byte> halfBytes(const Source& source) {
    const SafeTensor& tensor = *source.tensor;
    const auto count = static_cast<std::size_t>(tensor.count());
    // Allocates the whole two-byte-per-element output at once, while the input is widened in
    // chunks of 65 536 elements.
    std::vector<std::byte> bytes(count * sizeof(korvan::Float16));
    auto* out = reinterpret_cast<korvan::Float16*>(bytes.data());
    std::vector<float> chunk(chunkSize);
    for (std::size_t begin = 0; begin < count; begin += chunkSize) {
        const std::size_t n = std::min(chunkSize, count - begin);
        readFloats(tensor, begin, n, chunk.data());
        // Values that would become infinity in float16 are refused before conversion: 65 519
        // passes and 65 520 throws.
        requireFinite(chunk.data(), n, source.name, halfOverflow);
        korvan::convertFloatToHalf(chunk.data(), out + begin, n);
    }
    // Releases the source tensor once all of its chunks have been converted.
    CheckpointWeights::release(tensor);
    return bytes;
}

// The int8 rows or their scales, quantised row by row from the source.
std::vector<std::byte> quantisedBytes(const Source& source, bool scales) {
    const SafeTensor& tensor = *source.tensor;
    // Matrix tensors only: a [384, 1536] weight gives 384 × 1 536 int8 bytes, or 384 four-byte
    // scales when `scales` is set.
    const auto rows = static_cast<std::size_t>(tensor.shape[0]);
    const auto cols = static_cast<std::size_t>(tensor.shape[1]);
    std::vector<std::byte> bytes(scales ? rows * sizeof(float) : rows * cols);
    std::vector<float> row(cols);
    std::vector<int8_t> scratch(cols);
    for (std::size_t r = 0; r < rows; ++r) {
        readFloats(tensor, r * cols, cols, row.data());
        // With INFINITY as the limit only NaN and infinities are refused, because the float16
        // bound does not apply to int8 output.
        requireFinite(row.data(), cols, source.name, INFINITY);
        // When only the scales are wanted, the quantised row goes to scratch and is dropped. Each
        // matrix is therefore read and quantised twice, once by each of its two producers.
        int8_t* out = scales ? scratch.data() : reinterpret_cast<int8_t*>(bytes.data()) + r * cols;
        const float scale = quantiseRow(row.data(), cols, out);
        if (scales) {
            std::memcpy(bytes.data() + r * sizeof(float), &scale, sizeof(float));
        }
    }
    CheckpointWeights::release(tensor);
    return bytes;
}

// Tensors of one bundle, validated against their specs.
std::vector<Source> locate(const CheckpointWeights& weights, const std::vector<TensorSpec>& specs) {
    std::vector<Source> sources;
    for (const TensorSpec& spec : specs) {
        // Both lookups use the spec's runtime name; storedName gives the checkpoint's own name,
        // which the error messages and the stray-tensor check use.
        const std::string stored = weights.storedName(spec.name);
        const SafeTensor* tensor = weights.find(spec.name);
        if (!tensor) {
            throw CheckpointError("Checkpoint lacks tensor " + stored);
        }
        if (tensor->dtype != SafeTensorDType::F32 && tensor->dtype != SafeTensorDType::F16 &&
            tensor->dtype != SafeTensorDType::BF16) {
            throw CheckpointError("Tensor " + stored + " is " +
                                  std::string(korvan::dtypeName(tensor->dtype)) +
                                  "; expected F32, F16 or BF16");
        }
        if (tensor->shape != spec.shape) {
            throw CheckpointError("Tensor " + stored + " has shape " + shapeText(tensor->shape) +
                                  "; expected " + shapeText(spec.shape));
        }
        // Sources keep the order of the specs, so bundleTensors can pair sources[i] with specs[i].
        sources.push_back({tensor, stored});
    }
    return sources;
}

void requireTiedOutputProjection(const CheckpointWeights& weights, const Source& embedding) {
    // A checkpoint without proj_out.weight counts as tied; when it is present it must match the
    // token embedding element for element.
    const SafeTensor* head = weights.find("proj_out.weight");
    if (!head) {
        return;
    }
    const std::string name = weights.storedName("proj_out.weight");
    const std::string untied = "Tensor " + name + " differs from " + embedding.name +
                               "; the runtime's output projection is the token embedding, so an "
                               "untied checkpoint cannot be converted";
    if (head->shape != embedding.tensor->shape ||
        (head->dtype != SafeTensorDType::F32 && head->dtype != SafeTensorDType::F16 &&
         head->dtype != SafeTensorDType::BF16)) {
        throw CheckpointError(untied);
    }
    const auto count = static_cast<std::size_t>(head->count());
    std::vector<float> a(chunkSize), b(chunkSize);
    for (std::size_t begin = 0; begin < count; begin += chunkSize) {
        const std::size_t n = std::min(chunkSize, count - begin);
        readFloats(*head, begin, n, a.data());
        readFloats(*embedding.tensor, begin, n, b.data());
        // Compares the widened floats, so a float16 head and a float32 embedding holding the same
        // values count as equal. A NaN never compares equal, so it makes the check fail.
        if (!std::equal(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(n), b.begin())) {
            throw CheckpointError(untied);
        }
    }
    CheckpointWeights::release(*head);
    CheckpointWeights::release(*embedding.tensor);
}

void requireNoStrayTensors(const CheckpointWeights& weights,
                           const std::vector<std::vector<TensorSpec>>& bundles) {
    // proj_out.weight is allowed although no spec names it, because requireTiedOutputProjection
    // checks it on its own.
    std::set<std::string> expected{weights.storedName("proj_out.weight")};
    for (const auto& specs : bundles) {
        for (const TensorSpec& spec : specs) {
            expected.insert(weights.storedName(spec.name));
        }
    }
    // Any checkpoint tensor outside the specs throws, so weights for more layers than config.json
    // describes stop the conversion instead of being dropped.
    for (const std::string& name : weights.names()) {
        if (!expected.count(name)) {
            throw CheckpointError("Unexpected tensor " + name +
                                  ": config.json does not describe these weights");
        }
    }
}

std::vector<BundleTensor> bundleTensors(const std::vector<TensorSpec>& specs,
                                        const std::vector<Source>& sources, WeightStorage storage) {
    std::vector<BundleTensor> tensors;
    for (std::size_t i = 0; i < specs.size(); ++i) {
        // Copied by value into each lambda so that the producers outlive `sources`. The SafeTensor
        // pointer inside still needs `weights` to stay alive until the producers have run.
        const Source source = sources[i];
        // int8 storage applies only to matrix-role tensors and gives two entries: the int8 weights
        // under the spec name and one float32 scale per row under name + ".scale". Every other
        // tensor is stored as float16.
        if (storage == WeightStorage::int8 && specs[i].role == TensorRole::matrix) {
            tensors.push_back({specs[i].name, SafeTensorDType::I8, specs[i].shape,
                               [source] { return quantisedBytes(source, false); }});
            tensors.push_back(
                {specs[i].name + ".scale", SafeTensorDType::F32, {specs[i].shape[0]}, [source] {
                     return quantisedBytes(source, true);
                 }});
        } else {
            tensors.push_back({specs[i].name, SafeTensorDType::F16, specs[i].shape,
                               [source] { return halfBytes(source); }});
        }
    }
    return tensors;
}

// Calls the progress handler and checks for cancellation around every tensor.
void track(std::vector<BundleTensor>& tensors, const ConversionOptions& options,
           std::shared_ptr<std::pair<uint64_t, uint64_t>> doneAndTotal) {
    for (BundleTensor& tensor : tensors) {
        // Output size in bytes, for example 2 × 384 × 1 536 = 1 179 648 for a float16 [384, 1536]
        // tensor.
        uint64_t bytes = korvan::elementSize(tensor.dtype);
        for (int64_t size : tensor.shape) {
            bytes *= static_cast<uint64_t>(size);
        }
        // Totals are added when the tensors are wrapped, before any producer runs, so once both
        // bundles are tracked the fraction covers every tensor of the conversion.
        doneAndTotal->second += bytes;
        // The counter lives on through the shared_ptr, but `options` is captured by reference and
        // must outlive every producer.
        tensor.producer = [produce = std::move(tensor.producer), bytes, doneAndTotal, &options] {
            // Checked before each tensor is produced, so a cancellation takes effect at the next
            // tensor rather than partway through one.
            options.cancellation.throwIfCancelled();
            auto result = produce();
            doneAndTotal->first += bytes;
            if (options.onProgress) {
                options.onProgress(static_cast<double>(doneAndTotal->first) /
                                   static_cast<double>(doneAndTotal->second));
            }
            return result;
        };
    }
}

void syncPath(const fs::path& path) {
    // Opened read-only because fsync needs only a descriptor; opening a directory this way is what
    // lets syncTree sync folders.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        // Saves errno before close can overwrite it, then reports it through filesystem_error.
        const int code = errno;
        if (fd >= 0) {
            ::close(fd);
        }
        throw fs::filesystem_error("Cannot sync", path,
                                   std::error_code(code, std::generic_category()));
    }
    ::close(fd);
}

void syncTree(const fs::path& folder) {
    // Flushes every file and subfolder before the folder itself, so the contents are on disk
    // before the rename in convertCheckpoint makes them visible.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        syncPath(entry.path());
    }
    syncPath(folder);
}

// Removes the temporary folder unless the conversion got as far as renaming it.
class TemporaryFolder {
public:
    explicit TemporaryFolder(fs::path path) : path_(std::move(path)) {
        // Clears anything already at this path, so the working folder starts empty.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TemporaryFolder() {
        if (!path_.empty()) {
            std::error_code ignored;
            // Uses the error_code overload so that the destructor never throws, even while an
            // exception is unwinding.
            fs::remove_all(path_, ignored);
        }
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const fs::path& path() const { return path_; }
    void renameTo(const fs::path& target) {
        fs::rename(path_, target);
        // Clearing the path disarms the destructor. If the rename throws, the path is kept and the
        // folder is removed.
        path_.clear();
    }

private:
    fs::path path_;
};

constexpr std::string_view workingMark = ".converting-";

// Working folders of conversions into `folder` whose process has ended (killed, or the machine
// stopped): nothing will finish or remove them. A live process's folder is never touched.
void removeAbandonedWorkingFolders(const fs::path& folder) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        const std::size_t mark = name.rfind(workingMark);
        // Only hidden entries that contain the mark are candidates, for example
        // ".model.converting-4242". The text after the last mark must be 1 to 9 digits, so stol
        // cannot overflow.
        if (name.front() != '.' || mark == std::string::npos) {
            continue;
        }
        const std::string digits = name.substr(mark + workingMark.size());
        if (digits.empty() || digits.size() > 9 ||
            digits.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const auto pid = static_cast<pid_t>(std::stol(digits));
        // Signal 0 only probes whether the process exists, and ESRCH means it does not. This
        // process's own id, a live process and a permission error all keep the folder.
        if (pid != ::getpid() && ::kill(pid, 0) == -1 && errno == ESRCH) {
            std::error_code ignored;
            fs::remove_all(entry.path(), ignored);
        }
    }
}

// Bytes the model folder will take: every tensor at the stored width, and a megabyte for the
// descriptions and the tokenizer.
int64_t convertedBytes(const std::vector<std::vector<TensorSpec>>& bundles, WeightStorage storage) {
    int64_t total = int64_t{1} << 20;
    for (const auto& specs : bundles) {
        for (const TensorSpec& spec : specs) {
            int64_t count = 1;
            for (const int64_t size : spec.shape) {
                count *= size;
            }
            // Two bytes per element for float16 and one byte for 2-D tensors in int8 mode, so
            // [384, 1536] counts 589 824 bytes when stored as int8.
            total += count * (storage == WeightStorage::int8 && spec.shape.size() == 2 ? 1 : 2);
        }
    }
    return total;
}

} // namespace

void convertCheckpoint(const fs::path& checkpoint, const fs::path& output,
                       const ConversionOptions& options) {
    // Configuration, generation config, tokenizer and weights are all checked before the output
    // location is touched, so a bad checkpoint fails without creating anything.
    const WhisperDims dims = parseModelConfig(readCheckpointText(checkpoint / "config.json"));
    GenerationConfig generation;
    std::error_code error;
    // generation_config.json is optional; without it no token ids are stated and the default
    // alignment heads are used.
    if (fs::exists(checkpoint / "generation_config.json", error)) {
        generation =
            parseGenerationConfig(readCheckpointText(checkpoint / "generation_config.json"), dims);
    }
    const AlignmentHeads heads =
        generation.alignmentHeads.empty() ? defaultAlignmentHeads(dims) : generation.alignmentHeads;
    // Gets the token ids stated by the generation config, for the check against the tokenizer.
    const CheckpointTokenizerPlan tokenizer =
        checkCheckpointTokenizer(checkpoint, dims, generation.tokenIds);

    const CheckpointWeights weights(checkpoint);
    const std::vector<TensorSpec> encoderSpecs = encoderTensors(dims);
    const std::vector<TensorSpec> decoderSpecs = decoderTensors(dims);
    const std::vector<Source> encoderSources = locate(weights, encoderSpecs);
    const std::vector<Source> decoderSources = locate(weights, decoderSpecs);
    requireNoStrayTensors(weights, {encoderSpecs, decoderSpecs});
    // Uses the first decoder source as the token embedding, so decoderTensors must list the
    // embedding first.
    requireTiedOutputProjection(weights, decoderSources.front());

    // is_symlink also catches a dangling link, which exists() reports as absent.
    if (fs::exists(output, error) || fs::is_symlink(output, error)) {
        throw CheckpointError("Output folder " + output.string() + " already exists");
    }
    fs::path target = fs::absolute(output).lexically_normal();
    if (!target.has_filename()) {
        // "/data/out/" normalises with an empty filename, so its parent "/data/out" becomes the
        // target.
        target = target.parent_path(); // "out/" names "out"
    }
    fs::create_directories(target.parent_path());
    // Runs before the space check, so the space held by folders of ended conversions counts as
    // free.
    removeAbandonedWorkingFolders(target.parent_path());
    requireFreeSpace(target.parent_path(),
                     convertedBytes({encoderSpecs, decoderSpecs}, options.storage),
                     "the converted model");
    std::string temporaryName = ".";
    temporaryName += target.filename().string();
    // Builds a hidden name tagged with this process's id, for example ".model.converting-4242",
    // which is the pattern removeAbandonedWorkingFolders looks for.
    temporaryName += std::string(workingMark) + std::to_string(::getpid());
    TemporaryFolder temporary(target.parent_path() / temporaryName);
    auto encoder = bundleTensors(encoderSpecs, encoderSources, options.storage);
    auto decoder = bundleTensors(decoderSpecs, decoderSources, options.storage);
    // One counter shared by both bundles: first holds the bytes done, second the bytes expected.
    auto progress = std::make_shared<std::pair<uint64_t, uint64_t>>(0, 0);
    track(encoder, options, progress);
    track(decoder, options, progress);

    const fs::path& folder = temporary.path();
    writeMelSpectrogramBundle(folder / "MelSpectrogram.mlmodelc", dims);
    writeBundle(folder / "AudioEncoder.mlmodelc", audioEncoderDescription(dims),
                std::move(encoder));
    writeBundle(folder / "TextDecoder.mlmodelc", textDecoderDescription(dims, heads),
                std::move(decoder));
    writeJsonFile(folder / "config.json", modelFolderConfig(dims, heads));
    writeModelTokenizer(checkpoint, folder, tokenizer);
    // A last cancellation check after all writing and before the folder is synced and published.
    options.cancellation.throwIfCancelled();
    syncTree(folder);
    // Renamed within the same parent, so the target appears complete. The parent is synced
    // afterwards so that the new entry is on disk as well.
    temporary.renameTo(target);
    syncPath(target.parent_path());
}

} // namespace parlet
