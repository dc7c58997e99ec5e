/*
 * Gives subtitle cues derived measures (character count, duration, characters per second) and
 * converts WordToken, SubtitleCue and SegmentationSettings to and from JSON through nlohmann's
 * to_json and from_json hooks. Reading goes through requireKey, which checks for an object and the
 * key, then through typed readers that throw JsonFormatError naming the record and key. Writing
 * passes each double through finite, so NaN or infinity throws rather than turning into null.
 */
#include "subtitles/Models.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace vendra {

// Counts grapheme clusters line by line and adds them, so the breaks between lines count nothing:
// lines "ab" and "cd" give 4.
int64_t SubtitleCue::characterCount() const {
    int64_t count = 0;
    for (const std::string& line : lines) {
        count += vendra::characterCount(line);
    }
    return count;
}

double SubtitleCue::duration() const {
    return end - start;
}

// Example: 20 characters over 2.5 seconds give 8.
double SubtitleCue::cps() const {
    double length = duration();
    // When end is at or before start, the result is infinity, even for a cue with no characters,
    // so such cues always exceed any finite limit.
    if (length > 0) {
        return static_cast<double>(characterCount()) / length;
    }
    return std::numeric_limits<double>::infinity();
}

namespace {

// The record name only labels error messages; a non-object value fails here before any key lookup.
const nlohmann::json& requireKey(const nlohmann::json& json, const char* record, const char* key) {
    if (!json.is_object()) {
        throw JsonFormatError(std::string(record) + ": expected a JSON object, found " +
                              json.type_name());
    }
    auto found = json.find(key);
    if (found == json.end()) {
        throw JsonFormatError(std::string(record) + ": missing key \"" + key + "\"");
    }
    return *found;
}

JsonFormatError wrongType(const char* record, const char* key, const char* expected,
                          const nlohmann::json& value) {
    return JsonFormatError(std::string(record) + ": key \"" + key + "\" must be " + expected +
                           ", found " + value.type_name());
}

double readNumber(const nlohmann::json& json, const char* record, const char* key) {
    const nlohmann::json& value = requireKey(json, record, key);
    if (!value.is_number()) {
        throw wrongType(record, key, "a number", value);
    }
    // Integers are accepted too and converted to double.
    return value.get<double>();
}

int64_t readInteger(const nlohmann::json& json, const char* record, const char* key) {
    const nlohmann::json& value = requireKey(json, record, key);
    // Unsigned values are checked first because one above the int64 maximum, such as 2^63, would
    // not fit as int64; is_number_integer is also true for them.
    if (value.is_number_unsigned()) {
        if (value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
            throw JsonFormatError(std::string(record) + ": key \"" + key +
                                  "\" is out of the 64-bit integer range");
        }
        return static_cast<int64_t>(value.get<uint64_t>());
    }
    // Floating values such as 3.0 are rejected here, even when whole.
    if (!value.is_number_integer()) {
        throw wrongType(record, key, "an integer", value);
    }
    return value.get<int64_t>();
}

const std::string& readString(const nlohmann::json& json, const char* record, const char* key) {
    const nlohmann::json& value = requireKey(json, record, key);
    if (!value.is_string()) {
        throw wrongType(record, key, "a string", value);
    }
    // The reference points into the JSON value and is valid only while it lives; callers copy it
    // or use it before the JSON goes away.
    return value.get_ref<const std::string&>();
}

// JSON has no form for NaN or infinities; written as null they would never read back.
double finite(double value, const char* record, const char* key) {
    if (!std::isfinite(value)) {
        throw JsonFormatError(std::string(record) + ": key \"" + key +
                              "\" holds a non-finite number, which JSON cannot represent");
    }
    return value;
}

} // namespace

void to_json(nlohmann::json& json, const WordToken& word) {
    json = nlohmann::json{{"text", word.text},
                          {"start", finite(word.start, "WordToken", "start")},
                          {"end", finite(word.end, "WordToken", "end")}};
}

void from_json(const nlohmann::json& json, WordToken& word) {
    constexpr const char* kRecord = "WordToken";
    // Fields are read into a local and moved in only after every read succeeds, so a throw leaves
    // the caller's word unchanged.
    WordToken read;
    read.text = readString(json, kRecord, "text");
    read.start = readNumber(json, kRecord, "start");
    read.end = readNumber(json, kRecord, "end");
    word = std::move(read);
}

void to_json(nlohmann::json& json, const SubtitleCue& cue) {
    json = nlohmann::json{{"id", cue.id.toString()},
                          {"start", finite(cue.start, "SubtitleCue", "start")},
                          {"end", finite(cue.end, "SubtitleCue", "end")},
                          {"lines", cue.lines}};
}

void from_json(const nlohmann::json& json, SubtitleCue& cue) {
    constexpr const char* kRecord = "SubtitleCue";
    const std::string& idText = readString(json, kRecord, "id");
    std::optional<Uuid> id = Uuid::parse(idText);
    if (!id) {
        throw JsonFormatError(std::string(kRecord) + ": key \"id\" is not a valid UUID: \"" +
                              idText + "\"");
    }
    // Braced initializers run left to right, so a missing start is reported before a missing end;
    // lines is filled below.
    SubtitleCue read{.id = *id,
                     .start = readNumber(json, kRecord, "start"),
                     .end = readNumber(json, kRecord, "end"),
                     .lines = {}};
    const nlohmann::json& lines = requireKey(json, kRecord, "lines");
    if (!lines.is_array()) {
        throw wrongType(kRecord, "lines", "an array of strings", lines);
    }
    // Each element is checked on its own; the error names the type of the first element that is
    // not a string.
    read.lines.reserve(lines.size());
    for (const nlohmann::json& line : lines) {
        if (!line.is_string()) {
            throw wrongType(kRecord, "lines", "an array of strings", line);
        }
        read.lines.push_back(line.get<std::string>());
    }
    // As with WordToken, the cue is replaced only after the id, times and every line have been
    // read.
    cue = std::move(read);
}

void to_json(nlohmann::json& json, const SegmentationSettings& settings) {
    constexpr const char* kRecord = "SegmentationSettings";
    json = nlohmann::json{{"maxLineLength", settings.maxLineLength},
                          {"maxLines", settings.maxLines},
                          {"maxCPS", finite(settings.maxCPS, kRecord, "maxCPS")},
                          {"minDuration", finite(settings.minDuration, kRecord, "minDuration")},
                          {"maxDuration", finite(settings.maxDuration, kRecord, "maxDuration")},
                          {"minGap", finite(settings.minGap, kRecord, "minGap")},
                          {"pauseBreak", finite(settings.pauseBreak, kRecord, "pauseBreak")}};
}

void from_json(const nlohmann::json& json, SegmentationSettings& settings) {
    constexpr const char* kRecord = "SegmentationSettings";
    // The whole settings value is built before it is assigned, so a missing or mistyped key leaves
    // the old settings in place; values are not range-checked here.
    settings = SegmentationSettings{
        .maxLineLength = readInteger(json, kRecord, "maxLineLength"),
        .maxLines = readInteger(json, kRecord, "maxLines"),
        .maxCPS = readNumber(json, kRecord, "maxCPS"),
        .minDuration = readNumber(json, kRecord, "minDuration"),
        .maxDuration = readNumber(json, kRecord, "maxDuration"),
        .minGap = readNumber(json, kRecord, "minGap"),
        .pauseBreak = readNumber(json, kRecord, "pauseBreak"),
    };
}

} // namespace vendra
