#pragma once

#include "subtitles/Models.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vendra {

// For each cue of a list sorted by start, another cue whose time it shares (the one ending
// last among those that started before it, or else the first that starts before it ends);
// none for a cue that overlaps nothing. One pass, so the table can recompute it on every edit.
std::vector<std::optional<std::size_t>> overlapPartners(const std::vector<SubtitleCue>& cues);

// What a cue's lines break of the rules: the 1-based numbers of the lines longer than
// maxLineLength (counted in user-perceived characters), and whether it has more than maxLines.
struct LineProblems {
    std::vector<std::size_t> longLines;
    bool tooManyLines = false;

    bool any() const { return tooManyLines || !longLines.empty(); }
};
LineProblems lineProblems(const SubtitleCue& cue, const SegmentationSettings& rules);

// The lines of a text the user typed: each line trimmed, empty lines left out. A text without a
// line break is broken by the rules instead, so a long typed sentence still fits the screen;
// breaks the user typed are always kept as typed. Never no line: an empty text is one empty line.
std::vector<std::string> typedLines(std::string_view text, const SegmentationSettings& rules);

// Words for cues that came without them (an imported SRT file): each cue's words in order, with
// the cue's time shared out by their length in characters, so the segmenter can split and time
// the text again by the rules.
std::vector<WordToken> estimatedWords(const std::vector<SubtitleCue>& cues);

} // namespace vendra
