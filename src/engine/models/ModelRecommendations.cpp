// Model recommendations for this machine, from the repository's configuration or the built-in
// one.
#include "engine/core/FoundationExtensions.h"
#include "engine/core/Logging.h"
#include "engine/models/ModelSupport.h"

#include <algorithm>
#include <fnmatch.h>
#include <fstream>
#include <set>
#include <sstream>

namespace parlet {

namespace {

// The Whisper variants' texts in the order of the variants.
constexpr std::string_view variantTexts[] = {"tiny",  "tiny.en",  "base",    "base.en",
                                             "small", "small.en", "medium",  "medium.en",
                                             "large", "large-v2", "large-v3"};

// Position of the variant a model name names (the longest variant text it contains); names
// without one sort after all variants.
size_t variantRank(const std::string& name) {
    // Starts one past the last variant, so a name containing no variant text ranks after all of
    // them.
    size_t rank = std::size(variantTexts);
    size_t longest = 0;
    for (size_t i = 0; i < std::size(variantTexts); ++i) {
        // The longest match wins because shorter texts sit inside longer ones: "whisper-large-v3"
        // holds "large" (index 8, length 5) and "large-v3" (index 10, length 8), giving rank 10.
        // The strict > keeps the earlier variant when two matching texts are equally long.
        if (name.find(variantTexts[i]) != std::string::npos && variantTexts[i].size() > longest) {
            rank = i;
            longest = variantTexts[i].size();
        }
    }
    return rank;
}

std::string readWholeFile(const std::filesystem::path& path) {
    // Binary mode so the text arrives unchanged; a file that cannot be opened fails with
    // ModelSupportConfigError, which fetchModelSupportConfig catches like any other failure.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw ModelSupportConfigError("Cannot read " + path.string());
    }
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

ModelSupportConfig fetchModelSupportConfig(const std::string& repo,
                                           const std::optional<std::filesystem::path>& downloadBase,
                                           const std::optional<std::string>& token,
                                           const std::string& remoteConfigName,
                                           const std::string& endpoint) {
    try {
        // The fourth argument is the background-session flag, in the position where downloadModel
        // passes its own; the configuration is fetched without one.
        HubApi hub(downloadBase, token, endpoint, false);
        korvan::Logging::debug("Searching for config file matching \"" + remoteConfigName +
                               "\" in " + repo);
        std::vector<std::string> names = hub.getFilenames(repo, {remoteConfigName});
        if (names.empty()) {
            korvan::Logging::info("No config files found matching \"" + remoteConfigName +
                                  "\" in " + repo + ", using fallback");
            return Constants::fallbackModelSupportConfig();
        }
        if (names.size() > 1) {
            korvan::Logging::info("Multiple config files found (" + std::to_string(names.size()) +
                                  "): " + korvan::describe(names) +
                                  ". Using first matching file: " + names.front());
        }
        // Only the first matching file is downloaded; its path inside the snapshot is the listed
        // name itself.
        std::filesystem::path folder = hub.snapshot(repo, {names.front()});
        return ModelSupportConfig::fromJson(readWholeFile(folder / names.front()));
    } catch (const std::exception& error) {
        korvan::Logging::error("Fetch model support config failed with error: " +
                               std::string(error.what()));
        return Constants::fallbackModelSupportConfig();
    }
}

ModelSupport recommendedModels() {
    korvan::Logging::debug("Running on " + korvan::hwModel());
    return Constants::fallbackModelSupportConfig().modelSupport(korvan::hwModel());
}

ModelSupport recommendedRemoteModels(const std::string& repo,
                                     const std::optional<std::filesystem::path>& downloadBase,
                                     const std::optional<std::string>& token,
                                     const std::string& remoteConfigName,
                                     const std::string& endpoint) {
    return fetchModelSupportConfig(repo, downloadBase, token, remoteConfigName, endpoint)
        .modelSupport(korvan::hwModel());
}

std::vector<std::string>
fetchAvailableModels(const std::string& repo, const std::vector<std::string>& matching,
                     const std::optional<std::filesystem::path>& downloadBase,
                     const std::optional<std::string>& token, const std::string& remoteConfigName,
                     const std::string& endpoint) {
    ModelSupport support =
        recommendedRemoteModels(repo, downloadBase, token, remoteConfigName, endpoint);
    // A set, so a model matched by several globs is kept once; its alphabetical order is then
    // replaced by formatModelFiles.
    std::set<std::string> available;
    for (const std::string& model : support.supported) {
        for (const std::string& glob : matching) {
            // fnmatch returns 0 on a match; with no flags "*" also matches "/" and a leading ".".
            // An empty `matching` list gives an empty result.
            if (fnmatch(glob.c_str(), model.c_str(), 0) == 0) {
                available.insert(model);
            }
        }
    }
    return formatModelFiles({available.begin(), available.end()});
}

std::vector<std::string> formatModelFiles(const std::vector<std::string>& modelFiles) {
    std::vector<std::string> ordered = modelFiles;
    // Orders by variant rank, then by name within a rank: "b-tiny" comes before "a-base" (ranks 0
    // and 2), and "a-tiny" before "b-tiny".
    std::sort(ordered.begin(), ordered.end(), [](const std::string& a, const std::string& b) {
        size_t rankA = variantRank(a);
        size_t rankB = variantRank(b);
        return rankA != rankB ? rankA < rankB : a < b;
    });
    // Equal names are equal in both sort keys, so the sort makes repeats adjacent and unique can
    // drop them.
    ordered.erase(std::unique(ordered.begin(), ordered.end()), ordered.end());
    return ordered;
}

} // namespace parlet
