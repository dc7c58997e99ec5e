/*
 * Maps model variants to their names and language support, identifies a variant from a loaded
 * model's output widths, and finds the tokenizer for a variant. A caller typically gets a variant
 * from detectVariant and passes it to loadTokenizer. loadTokenizer turns the variant into a
 * repository name with tokenizerNameForVariant and searches local folders for it. When no local
 * folder yields a usable tokenizer, it downloads a snapshot through the hub client. Logging goes
 * through korvan's Logging.
 */
#include "engine/models/ModelUtilities.h"

#include "engine/core/Logging.h"
#include "engine/core/ml/MLModelLoading.h"
#include "engine/hub/HubApi.h"
#include "engine/tokenizer/BpeTokenizer.h"
#include "engine/tokenizer/WhisperTokenizerWrapper.h"

namespace parlet {

using korvan::Logging;

// The switch covers every enumerator, so the trailing "base" is returned only for a value outside
// them, such as an integer cast to the enum.
std::string_view description(ModelVariant variant) {
    switch (variant) {
    case ModelVariant::tiny:
        return "tiny";
    case ModelVariant::tinyEn:
        return "tiny.en";
    case ModelVariant::base:
        return "base";
    case ModelVariant::baseEn:
        return "base.en";
    case ModelVariant::small:
        return "small";
    case ModelVariant::smallEn:
        return "small.en";
    case ModelVariant::medium:
        return "medium";
    case ModelVariant::mediumEn:
        return "medium.en";
    case ModelVariant::large:
        return "large";
    case ModelVariant::largev2:
        return "large-v2";
    case ModelVariant::largev3:
        return "large-v3";
    }
    return "base";
}

// The default branch makes every non-".en" enumerator multilingual, including large, largev2 and
// largev3, and any out-of-range value too.
bool isMultilingual(ModelVariant variant) {
    switch (variant) {
    case ModelVariant::tinyEn:
    case ModelVariant::baseEn:
    case ModelVariant::smallEn:
    case ModelVariant::mediumEn:
        return false;
    default:
        return true;
    }
}

namespace ModelUtilities {

std::filesystem::path detectModelURL(const std::filesystem::path& inFolder,
                                     const std::string& named) {
    return korvan::detectModelURL(inFolder, named);
}

// The vocabulary size picks the family: 51866 always gives largev3 whatever the width, 51865 the
// multilingual sizes and 51864 the English-only ones. The encoder width then picks the size, so
// 51865 with 768 gives small. An unmatched width falls back to base or baseEn without logging; for
// example, 51864 with 1280 gives baseEn.
ModelVariant detectVariant(int64_t logitsDim, int64_t encoderDim) {
    switch (logitsDim) {
    case 51866:
        return ModelVariant::largev3;
    case 51865:
        switch (encoderDim) {
        case 384:
            return ModelVariant::tiny;
        case 512:
            return ModelVariant::base;
        case 768:
            return ModelVariant::small;
        case 1024:
            return ModelVariant::medium;
        case 1280:
            return ModelVariant::largev2;
        default:
            return ModelVariant::base;
        }
    case 51864:
        switch (encoderDim) {
        case 384:
            return ModelVariant::tinyEn;
        case 512:
            return ModelVariant::baseEn;
        case 768:
            return ModelVariant::smallEn;
        case 1024:
            return ModelVariant::mediumEn;
        default:
            return ModelVariant::baseEn;
        }
    default:
        Logging::error(korvan::LogSeparator{""}, "Unrecognized vocabulary size: ", logitsDim,
                       ", defaulting to base variant");
        return ModelVariant::base;
    }
}

// For example, largev2 gives "openai/whisper-large-v2" and smallEn gives
// "openai/whisper-small.en".
std::string tokenizerNameForVariant(ModelVariant variant) {
    return "openai/whisper-" + std::string(description(variant));
}

std::shared_ptr<const WhisperTokenizer>
loadTokenizer(ModelVariant variant, const std::optional<std::filesystem::path>& tokenizerFolder,
              const std::vector<std::filesystem::path>& additionalSearchPaths,
              bool useBackgroundSession) {
    const std::string name = tokenizerNameForVariant(variant);
    // The client is rooted at tokenizerFolder, so hubFolder is where that root keeps this
    // repository name; the same client is reused for the download below.
    const HubApi hub(tokenizerFolder, std::nullopt, std::nullopt, useBackgroundSession);
    const std::filesystem::path hubFolder = hub.localRepoLocation(name);

    // Search order is the hub folder, then tokenizerFolder itself, then the additional paths; the
    // first candidate holding a regular file "tokenizer.json" wins.
    std::vector<std::filesystem::path> candidates = {hubFolder};
    if (tokenizerFolder) {
        candidates.push_back(*tokenizerFolder);
    }
    candidates.insert(candidates.end(), additionalSearchPaths.begin(), additionalSearchPaths.end());
    std::optional<std::filesystem::path> found;
    for (const std::filesystem::path& candidate : candidates) {
        const std::filesystem::path file = candidate / "tokenizer.json";
        // The error_code overload makes an unreadable path count as "not found" instead of
        // throwing.
        std::error_code error;
        const bool exists = std::filesystem::is_regular_file(file, error);
        Logging::debug(korvan::LogSeparator{""}, "Checking for local tokenizer at ", file.string(),
                       exists ? " - found" : " - not found");
        if (exists) {
            found = candidate;
            Logging::debug("Found local tokenizer at", candidate.string());
            // The search stops at the first match, so if that folder then fails to load, later
            // candidates are not tried and control goes straight to the download.
            break;
        }
    }
    if (!found) {
        Logging::debug("No tokenizer found in any local search paths");
    } else {
        try {
            auto tokenizer = std::make_shared<const WhisperTokenizerWrapper>(
                BpeTokenizer::fromFolder(*found), *found);
            Logging::debug("Loading tokenizer from", found->string());
            return tokenizer;
        } catch (const TokenizerConfigurationMissing&) {
            Logging::debug("Tokenizer configuration not found in local config");
        } catch (const std::exception& error) {
            Logging::debug("Error loading local tokenizer:", error.what());
        }
    }

    // Reached when no local file was found or loading it threw; only the two named files are
    // fetched, and errors from the snapshot or from parsing reach the caller.
    Logging::debug("Downloading tokenizer from Hub at", hubFolder.string());
    const std::filesystem::path downloaded =
        hub.snapshot(name, {"tokenizer.json", "tokenizer_config.json"});
    return std::make_shared<const WhisperTokenizerWrapper>(BpeTokenizer::fromFolder(downloaded),
                                                           downloaded);
}

} // namespace ModelUtilities

} // namespace parlet
