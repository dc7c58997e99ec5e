#pragma once

#include "subtitles/Models.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vendra {

// Writes cues as SRT text: UTF-8, line feeds only, cues numbered by position.
struct SRTExporter {
    // The whole file; an empty list gives a single line feed. (`export` is a C++ keyword.)
    static std::string exportCues(const std::vector<SubtitleCue>& cues);
    // HH:MM:SS,mmm, rounded to the nearest millisecond with halves away from zero; hours grow
    // beyond two digits as needed. A time outside [0, latestTime] (or not a number) is written
    // as the nearest end of that range, so that every written time reads back.
    static std::string timestamp(double seconds);

    // The latest time written or read, about 31 700 years: far beyond any recording, while its
    // milliseconds and every sum of the pieces stay exact in a double and a 64-bit integer.
    static constexpr double latestTime = 1e12;
};

// Reads SRT files in any common encoding, skipping blocks it cannot read.
struct SRTImporter {
    // Strict UTF-8, else UTF-16 by byte-order mark, else the detected charset (hinted towards
    // windows-1250 and Czech), else windows-1250, else UTF-8 with U+FFFD for invalid sequences.
    static std::string decodeText(std::span<const std::uint8_t> data);
    // Cues sorted by start (stable); each gets a fresh id.
    static std::vector<SubtitleCue> parse(std::string_view text);
    // "H:M:S" with a comma or full stop before the fraction, in seconds; none when the text is
    // not a time: each piece must be unsigned digits with an optional fraction, and the time no
    // later than SRTExporter::latestTime.
    static std::optional<double> parseTimestamp(std::string_view text);
};

} // namespace vendra
