#include "ui/timeline/CueLanes.h"

#include <algorithm>
#include <limits>

namespace vendra {

// Greedy lane assignment. laneEnds holds the latest end drawn in each lane. A cue goes into the
// first lane that is free by its start, or into the last lane when none is. Example with 2 lanes:
// cues 0–3, 1–4 and 2–5 get lanes 0, 1, 1.
std::vector<int> cueLanes(const std::vector<SubtitleCue>& cues, int laneCount) {
    std::vector<double> laneEnds(size_t(laneCount), -std::numeric_limits<double>::infinity());
    std::vector<int> lanes;
    lanes.reserve(cues.size());
    for (const SubtitleCue& cue : cues) {
        int lane = laneCount - 1;
        for (int candidate = 0; candidate < laneCount; ++candidate) {
            if (laneEnds[size_t(candidate)] <= cue.start) {
                lane = candidate;
                break;
            }
        }
        laneEnds[size_t(lane)] = std::max(laneEnds[size_t(lane)], cue.end);
        lanes.push_back(lane);
    }
    return lanes;
}

} // namespace vendra
