#pragma once

#include "engine/core/ml/SafeTensors.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace parlet {

// The weights of a checkpoint folder, from one "model.safetensors" or from the shards that
// "model.safetensors.index.json" lists. Every file is mapped, not read: a tensor's pages come in
// when it is converted and go out again with release(), so a checkpoint of any size passes
// through a bounded amount of memory.
class CheckpointWeights {
public:
    // Throws CheckpointError: no weights file, an unreadable file or index, a tensor the index
    // places in a shard that lacks it.
    explicit CheckpointWeights(const std::filesystem::path& folder);

    // The tensor stored as "model." + name (or as name itself), or nothing.
    const korvan::SafeTensor* find(const std::string& name) const;
    // The name under which find() found the tensor, for messages.
    std::string storedName(const std::string& name) const;
    // Every tensor name as stored.
    std::vector<std::string> names() const;
    // Drops the tensor's mapped pages from memory (they are read again if needed).
    static void release(const korvan::SafeTensor& tensor);

private:
    std::vector<std::shared_ptr<const korvan::SafeTensors>> files_;
    std::map<std::string, const korvan::SafeTensor*> tensors_;
};

} // namespace parlet
