#pragma once

#include "subtitles/Models.h"

#include <cstddef>
#include <limits>
#include <vector>

namespace vendra {

// Which part of a cue's block a drag holds: an edge changes that time, the middle moves the
// whole cue.
enum class CuePart { start, end, whole };

struct CueTimes {
    double start = 0;
    double end = 0;
    bool operator==(const CueTimes&) const = default;
};

// One drag of a cue on the timeline, from where the pointer went to the times it leaves.
struct CueDrag {
    // The shortest cue a drag leaves.
    static constexpr double shortestCue = 0.1;

    // The cue list as it was when the drag began, and the dragged cue in it.
    std::vector<SubtitleCue> cues;
    std::size_t index = 0;
    CuePart part = CuePart::whole;
    // Times a moved edge is pulled to when it comes within `snapDistance` of one (the
    // playhead, pauses in the speech); the other cues' edges are added by the drag itself.
    std::vector<double> snapTargets;
    double snapDistance = 0;
    // The recording's length; the drag stays inside it. Unknown when not positive.
    double videoLength = 0;

    // The times for a pointer moved by `delta` seconds since the drag began. Without
    // `snapping` no edge is pulled; with `crossNeighbours` the cue may run over the cues before
    // and after it, which it otherwise stops at.
    CueTimes timesAfter(double delta, bool snapping, bool crossNeighbours) const;

private:
    struct Range {
        double lowest = 0;
        double highest = std::numeric_limits<double>::infinity();
    };
    Range allowedRange(bool crossNeighbours) const;
    // How far to shift `time` onto the nearest target within reach; 0 when there is none.
    double snapShift(double time, const std::vector<double>& targets) const;
    std::vector<double> targets() const;
};

} // namespace vendra
