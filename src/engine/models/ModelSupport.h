#pragma once

#include "engine/hub/HubApi.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Which recognition models suit which machine: device families with their hardware identifier
// prefixes and models, read from the model repository's "config.json" or built in.
namespace parlet {

// The models of one device family.
struct ModelSupport {
    // The model to use when none is named (JSON "default").
    std::string defaultModel;
    // The models that run on the device (JSON "supported").
    std::vector<std::string> supported;
    // The known models that do not run on it; computed, not stored.
    std::vector<std::string> disabled;

    bool operator==(const ModelSupport&) const = default;
};

// A device family (JSON "chips", "identifiers", "models").
struct DeviceSupport {
    // Human-readable chip family, such as "A14".
    std::optional<std::string> chips;
    // Prefixes of hardware model identifiers (as korvan::hwModel() gives them).
    std::vector<std::string> identifiers;
    ModelSupport models;

    bool operator==(const DeviceSupport&) const = default;
};

// A configuration text that is not a model support configuration.
class ModelSupportConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A complete model support configuration (JSON "name", "version", "device_support").
struct ModelSupportConfig {
    // Completes the record: with `includeFallback`, and when the built-in configuration's name
    // contains `repoName`, the built-in families are merged in (a family sharing an identifier
    // with a built-in one gains that one's supported models after its own; built-in families
    // sharing none are appended); then the known models, the default support and every family's
    // disabled models are computed.
    ModelSupportConfig(std::string repoName, std::string repoVersion,
                       std::vector<DeviceSupport> deviceSupports, bool includeFallback = true);

    std::string repoName;
    std::string repoVersion;
    std::vector<DeviceSupport> deviceSupports;
    // Every family's supported models, first occurrence first, without repeats.
    std::vector<std::string> knownModels;
    // For machines that match no family: default "openai_whisper-base", every known model.
    DeviceSupport defaultSupport;

    // The models of the family whose identifier is the longest prefix of `identifier` (the first
    // such family on equal lengths), else those of `defaultSupport`. Logs which it chose.
    ModelSupport modelSupport(std::string_view identifier) const;

    // Reads the stored fields and completes the record with the built-in families merged in.
    // Fails with ModelSupportConfigError on malformed JSON or a missing or mistyped field.
    static ModelSupportConfig fromJson(std::string_view json);
    // The three stored fields, keys sorted.
    std::string toJson() const;
};

namespace Constants {
// The configuration built into the engine ("parlet-coreml-fallback", version "0.4", six device
// families), made once on first use.
const ModelSupportConfig& fallbackModelSupportConfig();
} // namespace Constants

// The model support configuration of a repository: the file named `remoteConfigName` (the first
// of several matches) at revision "main", decoded with the built-in families merged in. Never
// fails: any listing, download or decoding error is logged and answered with the built-in
// configuration, as is a repository without such a file.
ModelSupportConfig fetchModelSupportConfig(
    const std::string& repo, const std::optional<std::filesystem::path>& downloadBase,
    const std::optional<std::string>& token, const std::string& remoteConfigName = "config.json",
    const std::string& endpoint = Constants::defaultRemoteEndpoint());

// The built-in configuration's models for this machine (no network).
ModelSupport recommendedModels();

// The repository configuration's models for this machine.
ModelSupport recommendedRemoteModels(
    const std::string& repo, const std::optional<std::filesystem::path>& downloadBase,
    const std::optional<std::string>& token, const std::string& remoteConfigName = "config.json",
    const std::string& endpoint = Constants::defaultRemoteEndpoint());

// The models this machine supports, per the repository configuration, that match any of the
// glob patterns (fnmatch without flags), ordered by `formatModelFiles`.
std::vector<std::string>
fetchAvailableModels(const std::string& repo, const std::vector<std::string>& matching,
                     const std::optional<std::filesystem::path>& downloadBase,
                     const std::optional<std::string>& token,
                     const std::string& remoteConfigName = "config.json",
                     const std::string& endpoint = Constants::defaultRemoteEndpoint());

// Model names ordered by the Whisper variant they name ("tiny", "tiny.en", … "large-v3", the
// longest variant text a name contains deciding), alphabetically within a variant; names that
// name no variant come last. Repeated names appear once.
std::vector<std::string> formatModelFiles(const std::vector<std::string>& modelFiles);

} // namespace parlet
