#pragma once

#include "subtitles/Graphemes.h"
#include "subtitles/Uuid.h"

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace vendra {

// One recognised word with its time span in seconds.
struct WordToken {
    std::string text;
    double start = 0;
    double end = 0;

    bool operator==(const WordToken&) const = default;
};

// One subtitle as shown on screen; lines are top to bottom and hold no line breaks.
struct SubtitleCue {
    Uuid id = Uuid::random();
    double start = 0;
    double end = 0;
    std::vector<std::string> lines;

    // User-perceived characters over all lines; the breaks between lines count nothing.
    int64_t characterCount() const;
    double duration() const;
    // Characters per second; positive infinity when the duration is not positive.
    double cps() const;

    bool operator==(const SubtitleCue&) const = default;
};

// Readability rules; used as they are, nothing is validated or clamped.
struct SegmentationSettings {
    int64_t maxLineLength = 42;
    int64_t maxLines = 2;
    double maxCPS = 17.0;
    double minDuration = 1.0;
    double maxDuration = 7.0;
    double minGap = 0.083;
    double pauseBreak = 0.8;

    bool operator==(const SegmentationSettings&) const = default;
};

// A JSON document that does not hold a valid record, or a record that JSON cannot hold.
class JsonFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// JSON form: objects keyed by the field names. Reading requires every key with the right type
// and ignores unknown keys; writing a non-finite number throws JsonFormatError.
void to_json(nlohmann::json& json, const WordToken& word);
void from_json(const nlohmann::json& json, WordToken& word);
void to_json(nlohmann::json& json, const SubtitleCue& cue);
void from_json(const nlohmann::json& json, SubtitleCue& cue);
void to_json(nlohmann::json& json, const SegmentationSettings& settings);
void from_json(const nlohmann::json& json, SegmentationSettings& settings);

} // namespace vendra
