/*
 * Decodes, completes and queries the model support configuration. fromJson checks each field
 * through the field helpers and decodeDevice, then hands the families to the constructor. The
 * constructor merges in the built-in families when the built-in name contains this one's, then
 * collects knownModels, builds defaultSupport and derives each family's disabled list.
 * modelSupport picks a family by longest identifier prefix. toJson writes back only the stored
 * fields, so the derived lists are rebuilt on each decode.
 */
#include "engine/models/ModelSupport.h"

#include "engine/core/FoundationExtensions.h"
#include "engine/core/Logging.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace parlet {

namespace {

constexpr const char* defaultModelName = "openai_whisper-base";

bool sharesIdentifier(const DeviceSupport& a, const DeviceSupport& b) {
    // Identifiers are compared whole here, not as prefixes as modelSupport does: "ab1" and "ab12"
    // share nothing.
    return std::any_of(a.identifiers.begin(), a.identifiers.end(), [&](const std::string& id) {
        return std::find(b.identifiers.begin(), b.identifiers.end(), id) != b.identifiers.end();
    });
}

// The remote families, each completed by the first built-in family it shares an identifier
// with, followed by the built-in families no remote family shares an identifier with.
std::vector<DeviceSupport> mergedWithFallback(std::vector<DeviceSupport> remote,
                                              const std::vector<DeviceSupport>& fallback) {
    for (DeviceSupport& device : remote) {
        // Only the first built-in family sharing an identifier completes a remote one; its default
        // model and chips are not taken over.
        auto builtIn = std::find_if(fallback.begin(), fallback.end(), [&](const auto& candidate) {
            return sharesIdentifier(device, candidate);
        });
        if (builtIn == fallback.end()) {
            continue;
        }
        // Own models first, built-in ones after, repeats removed: remote [m1, m2] with built-in
        // [m2, m3] gives [m1, m2, m3].
        std::vector<std::string> supported = device.models.supported;
        supported.insert(supported.end(), builtIn->models.supported.begin(),
                         builtIn->models.supported.end());
        device.models.supported = korvan::orderedSet(supported);
        device.models.disabled.clear();
    }
    std::vector<DeviceSupport> merged = remote;
    for (const DeviceSupport& builtIn : fallback) {
        bool shared = std::any_of(remote.begin(), remote.end(), [&](const DeviceSupport& device) {
            return sharesIdentifier(device, builtIn);
        });
        // Built-in families that no remote family overlaps are appended after all remote ones, so
        // remote families come first for modelSupport's tie rule.
        if (!shared) {
            merged.push_back(builtIn);
        }
    }
    return merged;
}

ModelSupportConfigError decodingError(const std::string& what) {
    return ModelSupportConfigError("Invalid model support configuration: " + what);
}

const nlohmann::json& field(const nlohmann::json& object, const char* key) {
    auto found = object.find(key);
    // Every required key goes through here, so a missing one fails with its name, such as missing
    // "identifiers".
    if (found == object.end()) {
        throw decodingError("missing \"" + std::string(key) + "\"");
    }
    return *found;
}

std::string textField(const nlohmann::json& object, const char* key) {
    const nlohmann::json& value = field(object, key);
    if (!value.is_string()) {
        throw decodingError("\"" + std::string(key) + "\" is not a text");
    }
    return value.get<std::string>();
}

std::vector<std::string> textListField(const nlohmann::json& object, const char* key) {
    const nlohmann::json& value = field(object, key);
    if (!value.is_array()) {
        throw decodingError("\"" + std::string(key) + "\" is not a list");
    }
    std::vector<std::string> texts;
    // An empty list is accepted and gives an empty vector; a single non-text element fails the
    // whole configuration.
    for (const nlohmann::json& element : value) {
        if (!element.is_string()) {
            throw decodingError("\"" + std::string(key) + "\" holds something other than text");
        }
        texts.push_back(element.get<std::string>());
    }
    return texts;
}

const nlohmann::json& objectField(const nlohmann::json& object, const char* key) {
    const nlohmann::json& value = field(object, key);
    if (!value.is_object()) {
        throw decodingError("\"" + std::string(key) + "\" is not an object");
    }
    return value;
}

DeviceSupport decodeDevice(const nlohmann::json& entry) {
    if (!entry.is_object()) {
        throw decodingError("a device entry is not an object");
    }
    DeviceSupport device;
    // "chips" may be absent or null, and either leaves it unset; any other non-text value fails.
    if (auto chips = entry.find("chips"); chips != entry.end() && !chips->is_null()) {
        if (!chips->is_string()) {
            throw decodingError("\"chips\" is not a text");
        }
        device.chips = chips->get<std::string>();
    }
    device.identifiers = textListField(entry, "identifiers");
    const nlohmann::json& models = objectField(entry, "models");
    device.models.defaultModel = textField(models, "default");
    // Only "default" and "supported" are read; "disabled" is derived by the constructor, so such a
    // key in the JSON is ignored.
    device.models.supported = textListField(models, "supported");
    return device;
}

} // namespace

ModelSupportConfig::ModelSupportConfig(std::string repoName, std::string repoVersion,
                                       std::vector<DeviceSupport> deviceSupports,
                                       bool includeFallback)
    : repoName(std::move(repoName)), repoVersion(std::move(repoVersion)),
      deviceSupports(std::move(deviceSupports)) {
    if (includeFallback) {
        const ModelSupportConfig& fallback = Constants::fallbackModelSupportConfig();
        // A substring test, not equality: any name found inside the built-in configuration's name
        // qualifies.
        if (fallback.repoName.find(this->repoName) != std::string::npos) {
            this->deviceSupports =
                mergedWithFallback(this->deviceSupports, fallback.deviceSupports);
        }
    }
    std::vector<std::string> all;
    for (const DeviceSupport& device : this->deviceSupports) {
        all.insert(all.end(), device.models.supported.begin(), device.models.supported.end());
    }
    // Collected after merging, so the built-in models count as known too.
    knownModels = korvan::orderedSet(all);
    // Lists every known model as supported and none as disabled; modelSupport returns it only when
    // no family's prefix matches.
    defaultSupport = {std::nullopt, {}, {defaultModelName, knownModels, {}}};
    for (DeviceSupport& device : this->deviceSupports) {
        const std::vector<std::string>& supported = device.models.supported;
        device.models.disabled.clear();
        // Disabled keeps knownModels' order: known [m1, m2, m3] and supported [m2] give disabled
        // [m1, m3].
        for (const std::string& model : knownModels) {
            if (std::find(supported.begin(), supported.end(), model) == supported.end()) {
                device.models.disabled.push_back(model);
            }
        }
    }
}

ModelSupport ModelSupportConfig::modelSupport(std::string_view identifier) const {
    const DeviceSupport* best = nullptr;
    size_t bestLength = 0;
    for (const DeviceSupport& device : deviceSupports) {
        for (const std::string& prefix : device.identifiers) {
            // substr clips at the identifier's end, so a prefix longer than the identifier cannot
            // match.
            bool matches = identifier.substr(0, prefix.size()) == prefix;
            // Strict > keeps the earlier family on equal lengths; for identifier "ab12,3" and
            // prefixes "ab1" and "ab12", "ab12" wins with length 4.
            if (matches && (!best || prefix.size() > bestLength)) {
                best = &device;
                bestLength = prefix.size();
            }
        }
    }
    if (best) {
        korvan::Logging::debug("Matched " + std::string(identifier) +
                               " to devices: " + korvan::describe(best->identifiers));
        return best->models;
    }
    korvan::Logging::info("No device support found for " + std::string(identifier) +
                          ", using default");
    return defaultSupport.models;
}

ModelSupportConfig ModelSupportConfig::fromJson(std::string_view json) {
    // With exceptions off, a parse error yields a discarded value instead of throwing, and is
    // reported as ModelSupportConfigError like every other decoding failure.
    nlohmann::json document = nlohmann::json::parse(json, nullptr, false);
    if (document.is_discarded()) {
        throw decodingError("not JSON");
    }
    if (!document.is_object()) {
        throw decodingError("not an object");
    }
    const nlohmann::json& devices = field(document, "device_support");
    if (!devices.is_array()) {
        throw decodingError("\"device_support\" is not a list");
    }
    std::vector<DeviceSupport> deviceSupports;
    for (const nlohmann::json& entry : devices) {
        deviceSupports.push_back(decodeDevice(entry));
    }
    // Goes through the constructor with includeFallback left true, so decoding merges the built-in
    // families.
    return ModelSupportConfig(textField(document, "name"), textField(document, "version"),
                              std::move(deviceSupports));
}

std::string ModelSupportConfig::toJson() const {
    nlohmann::json devices = nlohmann::json::array();
    for (const DeviceSupport& device : deviceSupports) {
        // disabled, knownModels and defaultSupport are not written; decoding the text again
        // recomputes them.
        nlohmann::json entry = {
            {"identifiers", device.identifiers},
            {"models",
             {{"default", device.models.defaultModel}, {"supported", device.models.supported}}}};
        if (device.chips) {
            entry["chips"] = *device.chips;
        }
        devices.push_back(entry);
    }
    return nlohmann::json{{"name", repoName}, {"version", repoVersion}, {"device_support", devices}}
        .dump();
}

} // namespace parlet
