#pragma once

#include "engine/hub/HubApi.h"

#include <filesystem>
#include <optional>
#include <string>

namespace parlet {

// Finds the one top-level folder of the model repository `repo` whose name matches `variant` (a
// folder name or a fragment of one, such as "large-v3"), downloads it at revision "main" with
// progress, and returns its local folder: {downloadBase}/models/{repo}/{folder}.
//
// Matching: the folders holding files that match "*{variant}/*"; when that is not exactly one,
// those matching "*openai*{variant}/*". No folder, or several, fail with
// WhisperError::modelsUnavailable ("No models found matching …" / "Multiple models found
// matching …"). Errors of the repository client (HubError, file-system errors,
// korvan::CancellationError) are logged at debug level and passed on unchanged.
//
// `downloadBase` absent: {documents}/huggingface. `token` absent: HF_TOKEN, if set. `endpoint`:
// usually Constants::defaultRemoteEndpoint(). `progressCallback` is called on the calling thread
// with the download's progress (fraction rising to 1), and each progress is logged at debug level.
// This is the work of the facade's static `download(variant:…)`.
std::filesystem::path downloadModel(const std::string& variant,
                                    const std::optional<std::filesystem::path>& downloadBase,
                                    bool useBackgroundSession, const std::string& repo,
                                    const std::optional<std::string>& token,
                                    const std::string& endpoint,
                                    const HubProgressHandler& progressCallback = {},
                                    const korvan::CancellationToken& cancellation = {});

} // namespace parlet
