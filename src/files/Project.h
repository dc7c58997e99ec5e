#pragma once

#include "subtitles/Models.h"

#include <cstdint>
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vendra {

// Written into every project file beside the project; never read back.
struct Manifest {
    std::string app = "Vendra";
    std::int64_t format = 1;
};

// A saved piece of work: words, edited cues, rules, model choice and where the video lies.
struct Project {
    std::int64_t version = 1; // not checked on reading
    // Absolute path of the video; only read from older files, never written.
    std::optional<std::string> videoPath;
    // Relative to the folder holding the project file, "/" between components.
    std::optional<std::string> videoRelativePath;
    std::vector<WordToken> words;
    std::vector<SubtitleCue> cues;
    SegmentationSettings settings;
    std::optional<std::string> modelRawValue;

    // The bytes of a project file: a stored zip with "manifest.json" then "project.json", both
    // pretty-printed with sorted keys. Throws JsonFormatError when a number is not finite.
    std::vector<std::uint8_t> encoded() const;

    // Reads a project file, or the bare project JSON of older files. Throws ZipArchive::ZipError
    // for a damaged or compressed archive or one without "project.json", and JsonFormatError for
    // JSON that does not hold a project.
    static Project decode(std::span<const std::uint8_t> bytes);

    // The video next to the project by its relative path first, else by its absolute path;
    // none when no file exists at either.
    std::optional<std::filesystem::path>
    resolveVideoURL(const std::filesystem::path& projectFile) const;

    // The path of a file relative to a folder, e.g. "../Movies/clip.mp4". Both are made absolute
    // and normalised lexically; symbolic links are not followed.
    static std::string relativePath(const std::filesystem::path& file,
                                    const std::filesystem::path& folder);

    bool operator==(const Project&) const = default;
};

// JSON forms: optional fields are left out when empty and read when missing or null;
// videoPath is read but never written.
void to_json(nlohmann::json& json, const Manifest& manifest);
void to_json(nlohmann::json& json, const Project& project);
void from_json(const nlohmann::json& json, Project& project);

} // namespace vendra
