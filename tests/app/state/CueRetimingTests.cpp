/*
 * Tests that setting a cue's start and end through the app state checks both times against the
 * video's length and a minimum duration, records them as one undo step, and keeps the cue list
 * sorted by start. Each test first seeds two cues and opens a fake video whose length is 10 s. It
 * then clears the undo history and alerts, so only the retiming under test is counted.
 */
#include "StateTest.h"

namespace vendra {
namespace {

using testing::StateTest;

class CueRetiming : public StateTest {
protected:
    // The cues [1, 2] "a" and [3, 4] "b" with a player of a 10-s video.
    void seedWithVideo() {
        seed({cue(1, 2, "a"), cue(3, 4, "b")});
        user.openAnswers.push_back(writeFile("clip.mp4"));
        user.alertAnswers.push_back(0); // keep the cues
        state->openVideoWithoutTranscription();
        // The player is the harness's fake, so its length can be set directly; this 10 s is the
        // limit the refusals below check against.
        dynamic_cast<testing::FakePlayer&>(*state->player()).setLength(10);
        // Clearing here means the undo counts of 1 and 0 below see only setCueTimes, not the
        // seeding or the video opening.
        undo.clear();
        user.alerts.clear();
    }
};

TEST_F(CueRetiming, BothTimesChangeInOneUndoStepAndTheListStaysSorted) {
    seedWithVideo();
    const Uuid a = state->cues()[0].id;
    const Uuid b = state->cues()[1].id;

    EXPECT_TRUE(state->setCueTimes(a, 5, 6.5));
    ASSERT_EQ(state->cues().size(), 2u);
    // Moving "a" to 5–6.5 puts it after "b" at 3–4, so the two cues swap places by start time.
    EXPECT_EQ(state->cues()[0].id, b);
    EXPECT_EQ(state->cues()[1].id, a);
    EXPECT_DOUBLE_EQ(state->cues()[1].start, 5);
    EXPECT_DOUBLE_EQ(state->cues()[1].end, 6.5);
    EXPECT_EQ(undo.count(), 1);
    EXPECT_TRUE(state->hasUnsavedChanges());
    EXPECT_TRUE(user.alerts.empty());

    // A single undo restores both times at once, and "a" sorts first again.
    undo.undo();
    EXPECT_EQ(state->cues()[0].id, a);
    EXPECT_DOUBLE_EQ(state->cues()[0].start, 1);
    EXPECT_DOUBLE_EQ(state->cues()[0].end, 2);
}

TEST_F(CueRetiming, TimesOutsideTheVideoOrTooShortAreRefusedWithoutAStep) {
    struct Case {
        const char* what;
        double start;
        double end;
    };
    const Case cases[] = {
        {"start before zero", -0.5, 1},
        {"end past the video", 9.5, 10.5},
        {"shorter than 0.1 s", 5, 5.05},
        {"end before start", 5, 4},
    };
    for (const Case& c : cases) {
        // Each case reseeds, so a refused call is checked against the fresh times 1–2 and an empty
        // undo history.
        seedWithVideo();
        const Uuid a = state->cues()[0].id;
        EXPECT_FALSE(state->setCueTimes(a, c.start, c.end)) << c.what;
        EXPECT_DOUBLE_EQ(state->cues()[0].start, 1) << c.what;
        EXPECT_DOUBLE_EQ(state->cues()[0].end, 2) << c.what;
        EXPECT_EQ(undo.count(), 0) << c.what;
    }
    seedWithVideo();
    // An id that no cue has is refused.
    EXPECT_FALSE(state->setCueTimes(Uuid::random(), 1, 2));
    // 0 to 10 touches both bounds: a start of zero and an end equal to the video length are
    // allowed.
    EXPECT_TRUE(state->setCueTimes(state->cues()[0].id, 0, 10)) << "the whole video is fine";
}

} // namespace
} // namespace vendra
