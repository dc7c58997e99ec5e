#pragma once

#include "subtitles/Models.h"

#include <string>
#include <string_view>
#include <vector>

namespace vendra {

// Turns recognised words into readable cues under one set of readability rules. Holds no state
// between calls; the only non-deterministic output is each cue's fresh id.
class SubtitleSegmenter {
public:
    explicit SubtitleSegmenter(SegmentationSettings settings = {}) : settings_(settings) {}

    const SegmentationSettings& settings() const { return settings_; }

    // Words in time order to cues in time order.
    std::vector<SubtitleCue> segment(const std::vector<WordToken>& words) const;

    // One cue text to no lines, one line or two balanced lines.
    std::vector<std::string> breakIntoLines(std::string_view text) const;

    // Groups cleaned (trimmed, non-empty) words into cues; end times are the words' own.
    std::vector<SubtitleCue> packWords(const std::vector<WordToken>& words) const;

    // Fixes each cue's end for the longest and shortest duration, the reading speed and the
    // gap to the next cue; starts never move.
    void adjustTiming(std::vector<SubtitleCue>& cues) const;

private:
    SegmentationSettings settings_;
};

} // namespace vendra
