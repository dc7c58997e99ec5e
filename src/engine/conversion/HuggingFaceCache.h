#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace parlet {

// The user's Hugging Face cache, where the ecosystem's tools keep downloaded repositories as
// {cache}/models--{owner}--{name}/snapshots/{revision}/{files}, the files usually being links into
// {cache}/models--{owner}--{name}/blobs/.

// The cache folder the ecosystem uses: HF_HUB_CACHE, else HF_HOME + "/hub", else
// XDG_CACHE_HOME + "/huggingface/hub", else ~/.cache/huggingface/hub. Nothing when none of these
// can be formed (no HOME).
std::optional<std::filesystem::path> huggingFaceCacheFolder();

// Whether `folder` holds everything the converter reads: config.json, tokenizer.json,
// tokenizer_config.json and the weights as model.safetensors or as an index whose every shard is
// present (links are followed; a dangling one counts as missing).
bool isCompleteCheckpoint(const std::filesystem::path& folder);

// A complete snapshot of repository `repo` ("owner/name") in the cache: the one refs/main names
// when it is complete, else the most recently modified complete one. Nothing when the cache holds
// none; never throws for a missing or unreadable cache.
std::optional<std::filesystem::path> findCachedCheckpoint(const std::filesystem::path& cache,
                                                          std::string_view repo);

} // namespace parlet
