#pragma once

#include "subtitles/Models.h"

#include <optional>
#include <utility>
#include <vector>

namespace vendra {

// The timing edits of the window's keyboard and table commands, on plain values, so that each
// can be checked without a window. Times are in seconds.

// The shortest cue a time edit leaves.
inline constexpr double shortestCueLength = 0.1;
// The small and the fine step of a nudge: a tenth of a second, and one frame at 25 fps.
inline constexpr double nudgeStep = 0.1;
inline constexpr double frameStep = 0.04;

// Which times of a cue a nudge moves.
enum class CueEdge { start, end, whole };

// The cue with the edge moved by `delta`; none when that would put a time below zero, leave the
// cue shorter than shortestCueLength, or, with a known video length, end it past the video.
std::optional<SubtitleCue> nudgedCue(const SubtitleCue& cue, CueEdge edge, double delta,
                                     std::optional<double> videoLength);

// The cues with those of `ids` moved by `offset`, sorted by start; none when a start would go
// below zero.
std::optional<std::vector<SubtitleCue>> shiftedCues(const std::vector<SubtitleCue>& cues,
                                                    const std::vector<Uuid>& ids, double offset);

// The cue cut in two at `time`: the first keeps its id and start and ends at `time`, the second
// starts there. The text is divided by the words' times when `words` are the cue's own words
// (their texts make up its text), else at the word boundary nearest to the time's share of the
// cue; each part's lines are broken by the rules. None unless both parts last at least
// shortestCueLength.
std::optional<std::pair<SubtitleCue, SubtitleCue>> splitCue(const SubtitleCue& cue, double time,
                                                            const std::vector<WordToken>& words,
                                                            const SegmentationSettings& rules);

// The cue cut in two where the user put the text cursor: `before` and `after` are the cue's text
// (as edited) on either side of it. The time of the cut is the start of the first word after the
// cursor when `words` are the text's own words and the cursor lies between two of them, else
// the share of the characters before the cursor. None when either side holds no word or a part
// would last less than shortestCueLength.
std::optional<std::pair<SubtitleCue, SubtitleCue>>
splitCueAtText(const SubtitleCue& cue, const std::string& before, const std::string& after,
               const std::vector<WordToken>& words, const SegmentationSettings& rules);

// One cue from two following ones: the first's id and start, the second's end, the texts joined
// with a space and broken by the rules.
SubtitleCue mergedCues(const SubtitleCue& first, const SubtitleCue& second,
                       const SegmentationSettings& rules);

// The words whose middle lies within the cue's time.
std::vector<WordToken> wordsWithin(const SubtitleCue& cue, const std::vector<WordToken>& words);

// The index of the cue showing at `time` (start ≤ time < end; the later one where cues overlap).
std::optional<std::size_t> cueIndexAt(const std::vector<SubtitleCue>& cues, double time);

// The cue after (step +1) or before (step −1) the cue `current`; without one, the first cue
// starting after `time`, or the last starting before it. None past either end of the list.
std::optional<std::size_t> neighbourCueIndex(const std::vector<SubtitleCue>& cues,
                                             std::optional<std::size_t> current, double time,
                                             int step);

} // namespace vendra
