/*
 * Builds a name-to-tensor table over the mapped safetensors files of a checkpoint folder. It uses
 * the shard index when one exists and the single weights file otherwise. files_ keeps every opened
 * file alive alongside the pointers that tensors_ takes from it. find() resolves names through
 * storedName(), and release() lets the kernel drop the pages of a tensor that has already been
 * used.
 */
#include "engine/conversion/CheckpointWeights.h"

#include "engine/conversion/CheckpointConfig.h"
#include "engine/conversion/CheckpointError.h"

#include <sys/mman.h>
#include <unistd.h>

namespace parlet {

namespace {

std::shared_ptr<const korvan::SafeTensors> openFile(const std::filesystem::path& path) {
    try {
        return korvan::SafeTensors::open(path);
    } catch (const korvan::SafeTensorsError& error) {
        throw CheckpointError(error.what());
    }
}

} // namespace

CheckpointWeights::CheckpointWeights(const std::filesystem::path& folder) {
    const auto index = folder / "model.safetensors.index.json";
    const auto single = folder / "model.safetensors";
    std::error_code error;
    if (std::filesystem::exists(index, error)) {
        std::map<std::string, std::shared_ptr<const korvan::SafeTensors>> shards;
        for (const auto& [tensor, shard] : parseShardIndex(readCheckpointText(index))) {
            // Each shard is opened only once. Its first tensor opens it and records it in files_,
            // and later tensors of the same shard reuse the cached file.
            auto& file = shards[shard];
            if (!file) {
                file = openFile(folder / shard);
                files_.push_back(file);
            }
            const korvan::SafeTensor* found = file->find(tensor);
            if (!found) {
                throw CheckpointError("Shard " + shard + " lacks tensor " + tensor +
                                      " that the index places there");
            }
            tensors_[tensor] = found;
        }
        return;
    }
    if (!std::filesystem::exists(single, error)) {
        throw CheckpointError("Checkpoint " + folder.string() +
                              " holds neither model.safetensors nor model.safetensors.index.json");
    }
    files_.push_back(openFile(single));
    for (const auto& [name, tensor] : files_.back()->tensors()) {
        tensors_[name] = &tensor;
    }
}

const korvan::SafeTensor* CheckpointWeights::find(const std::string& name) const {
    if (auto found = tensors_.find(storedName(name)); found != tensors_.end()) {
        return found->second;
    }
    return nullptr;
}

// Example for "a.b": "model.a.b" wins when it is stored, else "a.b" when that is stored. When
// neither is stored, "model.a.b" comes back, so find() returns null and messages name the prefixed
// form.
std::string CheckpointWeights::storedName(const std::string& name) const {
    const std::string prefixed = "model." + name;
    if (tensors_.count(prefixed) || !tensors_.count(name)) {
        return prefixed;
    }
    return name;
}

std::vector<std::string> CheckpointWeights::names() const {
    std::vector<std::string> names;
    for (const auto& entry : tensors_) {
        names.push_back(entry.first);
    }
    return names;
}

void CheckpointWeights::release(const korvan::SafeTensor& tensor) {
    // Whole pages inside the tensor only: its neighbours may still be needed.
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    // Example with 4096-byte pages, data at 5000 and 10000 bytes: begin is 8192 and end is 12288,
    // so one page is dropped. A tensor that spans no whole page gives end <= begin and nothing is
    // released.
    const auto begin = (reinterpret_cast<uintptr_t>(tensor.data) + page - 1) / page * page;
    const auto end = (reinterpret_cast<uintptr_t>(tensor.data) + tensor.byteCount) / page * page;
    if (end > begin) {
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
    }
}

} // namespace parlet
