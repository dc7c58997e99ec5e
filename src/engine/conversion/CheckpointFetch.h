#pragma once

#include "engine/hub/HubApi.h"

#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

namespace parlet {

// The files of a repository listing that the converter reads: config.json,
// generation_config.json (when listed), tokenizer.json, tokenizer_config.json, and the weights as
// model.safetensors, else model.safetensors.index.json (whose shards come after reading it).
// PyTorch, TensorFlow, Flax and other copies of the weights are left out. Throws CheckpointError
// when the repository lacks a file the converter needs or offers no safetensors weights.
std::vector<RepoFile> checkpointFiles(const std::vector<RepoFile>& listing);

// Downloads those files of repository `repo` at revision "main" into `destination` (the shards
// of a sharded checkpoint after its index), reporting the fraction of their bytes (0…1) on the
// calling thread. Files already complete in `destination` are not fetched again, and a partial one
// is resumed. Throws HubError, CheckpointError (see checkpointFiles; a shard the index names that
// the listing lacks) or korvan::CancellationError.
void fetchCheckpoint(const HubApi& hub, std::string_view repo,
                     const std::filesystem::path& destination,
                     const std::function<void(double)>& onProgress,
                     const korvan::CancellationToken& cancellation);

} // namespace parlet
