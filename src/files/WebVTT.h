#pragma once

#include "subtitles/Models.h"

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vendra {

// A file that cannot be read as WebVTT; the message says what is wrong and on which line.
class WebVTTFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes cues as WebVTT: the WEBVTT signature, then one block per cue numbered by position, with
// line feeds only. The caller writes the text as UTF-8 without a byte-order mark.
struct WebVTTExporter {
    // The whole file; an empty list gives the signature line alone. Lines that are empty or only
    // spaces are left out, since an empty line would end the cue; "&", "<" and ">" are written as
    // character references so that no text reads back as a tag or a timing arrow.
    static std::string exportCues(const std::vector<SubtitleCue>& cues);
    // HH:MM:SS.mmm, rounded and limited as SRTExporter::timestamp.
    static std::string timestamp(double seconds);
};

// Reads WebVTT files. The format is UTF-8 only, so no encoding is guessed, and a file that is
// not WebVTT is refused rather than read as far as it goes.
struct WebVTTImporter {
    // The bytes as text; throws WebVTTFormatError for UTF-16 or any invalid UTF-8 sequence.
    static std::string decodeText(std::span<const std::uint8_t> data);
    // Cues sorted by start (stable), each with a fresh id. A leading byte-order mark, header
    // lines, cue identifiers and settings, NOTE, STYLE and REGION blocks are skipped; styling
    // tags are dropped and character references decoded; cues without text are left out. Throws
    // WebVTTFormatError for a missing signature, a block without a timing line, or a time that
    // is not one.
    static std::vector<SubtitleCue> parse(std::string_view text);
    // "HH:MM:SS.mmm" (hours of one or more digits) or "MM:SS.mmm", in seconds; none when the
    // text is not such a time or is later than SRTExporter::latestTime.
    static std::optional<double> parseTimestamp(std::string_view text);
};

} // namespace vendra
