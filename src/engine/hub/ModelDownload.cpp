/*
 * Finds one model folder in a repository and downloads it. candidateFolders reduces the files
 * matching a glob to their distinct top-level folders. downloadModel retries with a narrower glob
 * unless the first gives exactly one folder, then snapshots with the glob that gave it and returns
 * the snapshot root joined with that folder. Each progress report is logged through
 * describeProgress before it reaches the caller's handler.
 */
#include "engine/hub/ModelDownload.h"

#include "engine/core/FoundationExtensions.h"
#include "engine/core/Logging.h"
#include "engine/records/WhisperError.h"

#include <cstdio>

namespace parlet {

namespace {

// The distinct first path components of the repository files matching `pattern`.
std::vector<std::string> candidateFolders(const HubApi& hub, const std::string& repo,
                                          const std::string& pattern,
                                          const korvan::CancellationToken& cancellation) {
    korvan::Logging::debug("Searching for models matching \"" + pattern + "\" in " + repo);
    std::vector<std::string> folders;
    for (const std::string& name : hub.getFilenames(repo, {pattern}, "main", cancellation)) {
        // A name without "/" is kept whole, since substr up to npos takes the rest of the string;
        // "a/b/c" gives "a".
        folders.push_back(name.substr(0, name.find('/')));
    }
    return korvan::orderedSet(folders);
}

std::string describeProgress(const korvan::Progress& progress) {
    char fraction[32];
    std::snprintf(fraction, sizeof(fraction), "%.4f", progress.fractionCompleted());
    return "Download progress: fraction completed " + std::string(fraction) + ", " +
           std::to_string(progress.completedUnitCount()) + " of " +
           std::to_string(progress.totalUnitCount()) + " bytes";
}

} // namespace

std::filesystem::path downloadModel(const std::string& variant,
                                    const std::optional<std::filesystem::path>& downloadBase,
                                    bool useBackgroundSession, const std::string& repo,
                                    const std::optional<std::string>& token,
                                    const std::string& endpoint,
                                    const HubProgressHandler& progressCallback,
                                    const korvan::CancellationToken& cancellation) {
    std::string pattern;
    std::vector<std::string> folders;
    try {
        HubApi hub(downloadBase, token, endpoint, useBackgroundSession);
        pattern = "*" + variant + "/*";
        folders = candidateFolders(hub, repo, pattern, cancellation);
        if (folders.size() != 1) {
            korvan::Logging::debug("Multiple models found matching \"" + pattern + "\"");
            pattern = "*openai*" + variant + "/*";
            folders = candidateFolders(hub, repo, pattern, cancellation);
        }
        if (folders.size() == 1) {
            korvan::Logging::debug("Downloading model " + folders.front() + "...");
            auto onProgress = [&](const korvan::Progress& progress) {
                // Checked first so the text is not built when debug logging is off.
                if (korvan::Logging::isEnabled(korvan::LogLevel::debug)) {
                    korvan::Logging::debug(describeProgress(progress));
                }
                if (progressCallback) {
                    progressCallback(progress);
                }
            };
            // The snapshot gets the same glob that produced the single folder; its root joined
            // with that folder is the model's directory.
            return hub.snapshot(repo, {pattern}, onProgress, "main", cancellation) /
                   folders.front();
        }
    } catch (const std::exception& error) {
        korvan::Logging::debug(error.what());
        // A bare throw passes on the original exception object with its own type, so callers can
        // still tell a HubError or a cancellation apart.
        throw;
    }
    // Reached only when neither glob gave exactly one folder; being outside the try, this error is
    // not logged by the catch, and its message names the last glob tried.
    throw WhisperError::modelsUnavailable(std::string(folders.empty() ? "No" : "Multiple") +
                                          " models found matching \"" + pattern + "\" in " + repo);
}

} // namespace parlet
