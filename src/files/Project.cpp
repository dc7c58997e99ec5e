/*
 * Saves and loads project files. encoded serialises the manifest and the project through the
 * to_json functions and stores both in a zip via ZipArchive. decode accepts that zip or bare JSON
 * and routes both to parseProject, which runs from_json. The reading helpers throw JsonFormatError
 * naming the key at fault, and relativePath and resolveVideoURL record and find the video's
 * location relative to the project file.
 */
#include "files/Project.h"

#include "files/ZipArchive.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

namespace vendra {
namespace {

constexpr const char* record = "Project";
// The signature that opens each zip local file header; input that does not begin with it is read
// as bare JSON.
constexpr std::uint8_t localHeaderSignature[] = {0x50, 0x4B, 0x03, 0x04};

const nlohmann::json& requireKey(const nlohmann::json& json, const char* key) {
    const auto found = json.find(key);
    if (found == json.end()) {
        throw JsonFormatError(std::string(record) + ": missing key \"" + key + "\"");
    }
    return *found;
}

JsonFormatError wrongType(const char* key, const char* expected, const nlohmann::json& value) {
    return JsonFormatError(std::string(record) + ": key \"" + key + "\" must be " + expected +
                           ", found " + value.type_name());
}

// nlohmann::json stores non-negative integers as unsigned, so those up to INT64_MAX are taken
// first. A larger unsigned value, any float (5.0 included) and any non-number are rejected.
// Example: 9223372036854775808 fails and -3 passes.
std::int64_t readInteger(const nlohmann::json& json, const char* key) {
    const nlohmann::json& value = requireKey(json, key);
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<std::int64_t>::max())) {
        return std::int64_t(value.get<std::uint64_t>());
    }
    if (!value.is_number_integer() || value.is_number_unsigned()) {
        throw wrongType(key, "a 64-bit integer", value);
    }
    return value.get<std::int64_t>();
}

std::optional<std::string> readOptionalString(const nlohmann::json& json, const char* key) {
    const auto found = json.find(key);
    // A missing key and an explicit null both read as absent; any other non-string throws.
    if (found == json.end() || found->is_null()) {
        return std::nullopt;
    }
    if (!found->is_string()) {
        throw wrongType(key, "a string", *found);
    }
    return found->get<std::string>();
}

template <typename Element>
std::vector<Element> readArray(const nlohmann::json& json, const char* key) {
    const nlohmann::json& value = requireKey(json, key);
    if (!value.is_array()) {
        throw wrongType(key, "an array", value);
    }
    std::vector<Element> elements;
    elements.reserve(value.size());
    // Element conversion errors surface as nlohmann exceptions, which parseProject rewraps as
    // JsonFormatError.
    for (const nlohmann::json& element : value) {
        elements.push_back(element.get<Element>());
    }
    return elements;
}

void putOptional(nlohmann::json& json, const char* key, const std::optional<std::string>& value) {
    if (value) {
        json[key] = *value;
    }
}

// Indents by two spaces and keeps non-ASCII text as UTF-8 rather than escaping it.
std::vector<std::uint8_t> prettyBytes(const nlohmann::json& json) {
    // Text that is not valid UTF-8 (a word cut inside a character) is saved with U+FFFD rather
    // than failing the save.
    const std::string text = json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    return {text.begin(), text.end()};
}

Project parseProject(std::span<const std::uint8_t> bytes) {
    try {
        // Parse errors and type errors from the nlohmann conversions both become JsonFormatError
        // carrying the library's message.
        return nlohmann::json::parse(bytes.begin(), bytes.end()).get<Project>();
    } catch (const nlohmann::json::exception& error) {
        throw JsonFormatError(error.what());
    }
}

// Absolute, with "." and ".." resolved by name; empty components (a trailing "/") dropped.
std::vector<std::string> standardComponents(const std::filesystem::path& path) {
    std::error_code error;
    // If making the path absolute fails, the path is used as given.
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) {
        absolute = path;
    }
    std::vector<std::string> components;
    for (const auto& component : absolute.lexically_normal()) {
        if (!component.empty()) {
            components.push_back(component.string());
        }
    }
    return components;
}

// The error_code overload makes an unreadable location count as missing instead of throwing.
bool fileExists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

} // namespace

void to_json(nlohmann::json& json, const Manifest& manifest) {
    json = nlohmann::json{{"app", manifest.app}, {"format", manifest.format}};
}

void to_json(nlohmann::json& json, const Project& project) {
    json = nlohmann::json{{"version", project.version},
                          {"words", project.words},
                          {"cues", project.cues},
                          {"settings", project.settings}};
    // videoPath is only read, to find videos of older files; this version never writes it.
    putOptional(json, "videoRelativePath", project.videoRelativePath);
    // putOptional leaves a key out when its value is empty, and from_json reads a missing key back
    // as absent.
    putOptional(json, "modelRawValue", project.modelRawValue);
}

void from_json(const nlohmann::json& json, Project& project) {
    if (!json.is_object()) {
        throw JsonFormatError(std::string(record) + ": expected a JSON object, found " +
                              json.type_name());
    }
    // Fields are read into a fresh Project and moved in only at the end, so a throw leaves the
    // caller's object unchanged.
    Project read;
    read.version = readInteger(json, "version");
    read.videoPath = readOptionalString(json, "videoPath");
    read.videoRelativePath = readOptionalString(json, "videoRelativePath");
    read.words = readArray<WordToken>(json, "words");
    read.cues = readArray<SubtitleCue>(json, "cues");
    read.settings = requireKey(json, "settings").get<SegmentationSettings>();
    read.modelRawValue = readOptionalString(json, "modelRawValue");
    project = std::move(read);
}

std::vector<std::uint8_t> Project::encoded() const {
    std::vector<ZipArchive::Entry> entries{
        {"manifest.json", prettyBytes(nlohmann::json(Manifest{}))},
        {"project.json", prettyBytes(nlohmann::json(*this))},
    };
    return ZipArchive::archive(entries);
}

Project Project::decode(std::span<const std::uint8_t> bytes) {
    // Fewer than four bytes compare unequal to the signature, so an empty or short input goes to
    // the JSON parser and fails there.
    if (!std::ranges::equal(bytes.first(std::min<std::size_t>(bytes.size(), 4)),
                            localHeaderSignature)) {
        return parseProject(bytes);
    }
    const auto project = ZipArchive::extractEntry(bytes, "project.json");
    if (!project) {
        throw ZipArchive::ZipError(ZipArchive::ZipError::Kind::corrupt);
    }
    return parseProject(*project);
}

std::string Project::relativePath(const std::filesystem::path& file,
                                  const std::filesystem::path& folder) {
    const std::vector<std::string> fileParts = standardComponents(file);
    const std::vector<std::string> folderParts = standardComponents(folder);
    // Components compare as exact strings. Example: the file /Users/a/Movies/clip.mp4 and the
    // folder /Users/a/Projects share "/", "Users" and "a", so shared is 3. One ".." for
    // "Projects", followed by "Movies" and "clip.mp4", gives "../Movies/clip.mp4". Equal paths
    // give an empty string.
    std::size_t shared = 0;
    while (shared < fileParts.size() && shared < folderParts.size() &&
           fileParts[shared] == folderParts[shared]) {
        ++shared;
    }
    std::vector<std::string> parts(folderParts.size() - shared, "..");
    parts.insert(parts.end(), fileParts.begin() + std::ptrdiff_t(shared), fileParts.end());
    std::string joined;
    for (const std::string& part : parts) {
        if (!joined.empty()) {
            joined += '/';
        }
        joined += part;
    }
    return joined;
}

std::optional<std::filesystem::path>
Project::resolveVideoURL(const std::filesystem::path& projectFile) const {
    if (videoRelativePath) {
        // The stored path is relative to the project's folder, so it is joined onto parent_path
        // and normalised to collapse any "..".
        const auto candidate = (projectFile.parent_path() / *videoRelativePath).lexically_normal();
        if (fileExists(candidate)) {
            return candidate;
        }
    }
    // Reached when the relative path is absent or points at no existing file.
    if (videoPath && fileExists(*videoPath)) {
        return std::filesystem::path(*videoPath);
    }
    return std::nullopt;
}

} // namespace vendra
