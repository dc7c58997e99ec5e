/*
 * Checks CueDrag::timesAfter, which turns a pointer movement of a cue's start, end or whole body
 * into new times. Each drag is filled field by field with the cues, the index of the dragged one,
 * the part held, snap targets, a snap distance and the video length. A delta is then passed with
 * the snapping and crossing flags, and both times are compared to within 1e-9.
 */
#include "ui/timeline/CueDrag.h"

#include <gtest/gtest.h>

namespace vendra {
namespace {

// A cue with the given times and a single line of text, so the cases differ only in their times.
SubtitleCue cueAt(double start, double end) {
    SubtitleCue cue;
    cue.start = start;
    cue.end = end;
    cue.lines = {"x"};
    return cue;
}

// The middle cue of [1, 3], [4, 6], [7, 9] on a 10-s video, with a pause edge at 3.6 and the
// playhead at 6.5; targets within 0.1 s pull.
CueDrag dragOfMiddle(CuePart part) {
    CueDrag drag;
    drag.cues = {cueAt(1, 3), cueAt(4, 6), cueAt(7, 9)};
    drag.index = 1;
    drag.part = part;
    drag.snapTargets = {3.6, 6.5};
    drag.snapDistance = 0.1;
    drag.videoLength = 10;
    return drag;
}

TEST(CueDrag, EdgesAndMiddleFollowThePointerWithinTheirLimits) {
    struct Case {
        const char* what;
        CuePart part;
        double delta;
        bool snapping;
        bool cross;
        CueTimes expected;
    };
    // Worked from the middle cue [4, 6]. A start delta of -0.35 gives 3.65, within 0.1 of the
    // target 3.6, so it snaps there. A delta of -2 gives 2, held at the previous end of 3 unless
    // crossing is allowed. A whole move of 0.55 gives [4.55, 6.55], whose end lies 0.05 from the
    // playhead, so both times shift to [4.5, 6.5]. A whole move of 8 keeps the 2-s length and ends
    // at the video's 10 s, giving [8, 10].
    const Case cases[] = {
        {"start, free", CuePart::start, -0.3, true, false, {3.7, 6}},
        {"start to the pause edge", CuePart::start, -0.35, true, false, {3.6, 6}},
        {"start near the pause edge without snapping",
         CuePart::start,
         -0.35,
         false,
         false,
         {3.65, 6}},
        {"start stops at the previous end", CuePart::start, -2, true, false, {3, 6}},
        {"start crosses it with the modifier", CuePart::start, -2, false, true, {2, 6}},
        {"start never below zero", CuePart::start, -9, false, true, {0, 6}},
        {"start keeps 0.1 s before the end", CuePart::start, 5, false, false, {5.9, 6}},
        {"end to the playhead", CuePart::end, 0.45, true, false, {4, 6.5}},
        {"end to the next start", CuePart::end, 0.95, true, false, {4, 7}},
        {"end never past the video", CuePart::end, 9, false, true, {4, 10}},
        {"whole, its end pulled to the playhead", CuePart::whole, 0.55, true, false, {4.5, 6.5}},
        {"whole stops at the next cue", CuePart::whole, 2, false, false, {5, 7}},
        {"whole passes it with the modifier", CuePart::whole, 2, false, true, {6, 8}},
        {"whole stays inside the video", CuePart::whole, 8, false, true, {8, 10}},
    };
    for (const Case& c : cases) {
        const CueTimes times = dragOfMiddle(c.part).timesAfter(c.delta, c.snapping, c.cross);
        EXPECT_NEAR(times.start, c.expected.start, 1e-9) << c.what;
        EXPECT_NEAR(times.end, c.expected.end, 1e-9) << c.what;
    }
}

TEST(CueDrag, CuesAlreadyOverlappingDoNotHoldTheDraggedOneBack) {
    CueDrag drag;
    drag.cues = {cueAt(1, 4.5), cueAt(4, 6), cueAt(5.5, 9)};
    drag.index = 1;
    drag.part = CuePart::whole;
    drag.videoLength = 10;
    // Neighbours that already overlap the dragged cue [4, 6] set no limit: -1 passes the previous
    // end of 4.5 to reach [3, 5], and +1 passes the next start of 5.5 to reach [5, 7].
    EXPECT_EQ(drag.timesAfter(-1, false, false), (CueTimes{3, 5}));
    EXPECT_EQ(drag.timesAfter(1, false, false), (CueTimes{5, 7}));

    // A cue that runs past the video's end (made for a longer cut) has no room to move in.
    drag.cues = {cueAt(1, 3), cueAt(4, 6)};
    drag.videoLength = 4.5;
    EXPECT_EQ(drag.timesAfter(-0.5, false, false), (CueTimes{4, 6}));
}

} // namespace
} // namespace vendra
