#pragma once

#include "subtitles/Models.h"

#include <vector>

namespace vendra {

// The row of the timeline each cue is drawn in, for cues sorted by start: the first row whose
// last cue has ended, so overlapping cues sit one below the other. At most `laneCount` rows;
// past that, cues share the last row.
std::vector<int> cueLanes(const std::vector<SubtitleCue>& cues, int laneCount);

} // namespace vendra
