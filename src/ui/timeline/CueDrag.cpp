/*
 * Works out where a dragged timeline cue ends up, with no widgets involved. timesAfter() first
 * limits the cue to an allowed range: the video's length, and unless neighbours may be crossed,
 * the nearest cues before and after it. It then optionally pulls the moved edge onto the nearest
 * target, which is a supplied snap time or another cue's edge within snapDistance. Finally it
 * clamps the result to the range, keeping a cue at least shortestCue long when one edge moves.
 */
#include "ui/timeline/CueDrag.h"

#include <algorithm>
#include <cmath>

namespace vendra {
namespace {

// Cues that merely touch are neighbours, not overlapping ones.
constexpr double touching = 0.0005;

} // namespace

// With no known video length the range is [0, infinity). Example: the dragged cue is 5–8 and
// others are 2–4.9995 and 9–11. The range becomes [4.9995, 9], since 4.9995 counts as touching.
CueDrag::Range CueDrag::allowedRange(bool crossNeighbours) const {
    Range range;
    if (videoLength > 0) {
        range.highest = videoLength;
    }
    if (crossNeighbours) {
        return range;
    }
    const SubtitleCue& dragged = cues[index];
    for (std::size_t other = 0; other < cues.size(); ++other) {
        if (other == index) {
            continue;
        }
        // Cues that already overlap the dragged one do not hold it back.
        if (cues[other].end <= dragged.start + touching) {
            range.lowest = std::max(range.lowest, cues[other].end);
        }
        if (cues[other].start >= dragged.end - touching) {
            range.highest = std::min(range.highest, cues[other].start);
        }
    }
    return range;
}

std::vector<double> CueDrag::targets() const {
    // The supplied targets plus both edges of every other cue; the dragged cue's own edges are
    // left out.
    std::vector<double> all = snapTargets;
    for (std::size_t other = 0; other < cues.size(); ++other) {
        if (other != index) {
            all.push_back(cues[other].start);
            all.push_back(cues[other].end);
        }
    }
    return all;
}

// Among targets within snapDistance the nearest wins. On a tie the later one in the list wins,
// because the test is <=. Example: time 10.0, distance 0.4, targets 9.8 and 10.3 gives a shift of
// −0.2.
double CueDrag::snapShift(double time, const std::vector<double>& targets) const {
    double best = 0;
    double bestDistance = snapDistance;
    for (double target : targets) {
        const double distance = std::abs(target - time);
        if (distance <= bestDistance) {
            best = target - time;
            bestDistance = distance;
        }
    }
    return best;
}

CueTimes CueDrag::timesAfter(double delta, bool snapping, bool crossNeighbours) const {
    const SubtitleCue& dragged = cues[index];
    const Range range = allowedRange(crossNeighbours);
    const std::vector<double> pulls = snapping ? targets() : std::vector<double>{};
    CueTimes times{dragged.start, dragged.end};
    switch (part) {
    case CuePart::start: {
        const double moved = dragged.start + delta;
        // The start may not pass the range's low end, or come within shortestCue of the unchanged
        // end. Example: cue 5–8 with lowest 4 and delta −2 moves to 3, which is clamped to 4. If
        // end − shortestCue is already below lowest, the start is pinned at lowest.
        times.start = std::clamp(moved + snapShift(moved, pulls), range.lowest,
                                 std::max(range.lowest, dragged.end - shortestCue));
        break;
    }
    case CuePart::end: {
        const double moved = dragged.end + delta;
        times.end = std::clamp(moved + snapShift(moved, pulls),
                               std::min(range.highest, dragged.start + shortestCue), range.highest);
        break;
    }
    case CuePart::whole: {
        const double length = dragged.end - dragged.start;
        // When the cue is longer than the whole allowed range, it keeps its original times.
        if (range.highest - range.lowest < length) {
            break; // no room: the cue runs past the video's end
        }
        double start = dragged.start + delta;
        const double startShift = snapShift(start, pulls);
        const double endShift = snapShift(start + length, pulls);
        // The edge closer to a target wins.
        if (startShift != 0 && (endShift == 0 || std::abs(startShift) <= std::abs(endShift))) {
            start += startShift;
        } else {
            start += endShift;
        }
        times.start = std::clamp(start, range.lowest, range.highest - length);
        times.end = times.start + length;
        break;
    }
    }
    return times;
}

} // namespace vendra
