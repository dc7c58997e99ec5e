/*
 * Exercises the state's timing and text edits on seeded cues: nudging an edge or a whole cue,
 * choosing neighbour cues, playing one cue, splitting at the playhead or at the text cursor,
 * merging, shifting, deleting and find-and-replace. Each test starts from seed(), which loads a
 * project and clears the undo stack, so undo counts begin at zero. Tests that need a player open a
 * video with openPlayerKeepingCues. The assertions check that a successful edit adds one undo
 * step, and that a refused edit returns false and leaves the cues and the stack as they were.
 */
#include "StateTest.h"

namespace vendra {
namespace {

using testing::StateTest;

class TimingEditing : public StateTest {
protected:
    // A video opened without transcription keeps the seeded cues and words and gives a player.
    testing::FakePlayer& openPlayerKeepingCues() {
        // The open panel is answered with a fresh file, and the keep-or-drop question is answered
        // with button 0.
        user.openAnswers.push_back(writeFile("clip.mp4"));
        user.alertAnswers.push_back(0); // keep
        state->openVideoWithoutTranscription();
        // Opening the video may leave undo entries, so the stack is cleared to let each test count
        // only its own edits.
        undo.clear();
        // makeState installs the fake player factory, so the state's player is a FakePlayer. If it
        // were not, this reference cast would throw std::bad_cast.
        return dynamic_cast<testing::FakePlayer&>(*state->player());
    }

    // Selects by the id of whichever cue is at this index now, so after a reorder the index
    // follows the new order.
    void select(std::size_t index) { state->setSelectedCueID(state->cues()[index].id); }
};

TEST_F(TimingEditing, EachNudgeIsOneUndoStepAndARefusedOneChangesNothing) {
    seed({cue(1, 2, "a"), cue(3, 4, "b")});
    select(0);
    // The asserted results imply the step sizes: a start of 1 minus nudgeStep gives 0.9, and an
    // end of 2 plus frameStep gives 2.04.
    EXPECT_TRUE(state->nudgeSelectedCue(CueEdge::start, -nudgeStep));
    EXPECT_TRUE(state->nudgeSelectedCue(CueEdge::end, frameStep));
    EXPECT_EQ(undo.count(), 2);
    EXPECT_DOUBLE_EQ(state->cues()[0].start, 0.9);
    EXPECT_DOUBLE_EQ(state->cues()[0].end, 2.04);
    EXPECT_TRUE(state->hasUnsavedChanges());

    const std::vector<SubtitleCue> before = state->cues();
    // Refused nudges raise no alert and add no undo step.
    EXPECT_FALSE(state->nudgeSelectedCue(CueEdge::whole, -1.0)); // below zero
    EXPECT_FALSE(state->nudgeSelectedCue(CueEdge::end, -1.1));   // before the start
    EXPECT_EQ(state->cues(), before);
    EXPECT_EQ(undo.count(), 2);
    EXPECT_TRUE(user.alerts.empty());

    // Undo reverses only the later nudge, so the end returns to 2.0 while the start stays at 0.9.
    undo.undo();
    EXPECT_DOUBLE_EQ(state->cues()[0].end, 2.0);
    EXPECT_DOUBLE_EQ(state->cues()[0].start, 0.9);

    state->setSelectedCueID(std::nullopt);
    EXPECT_FALSE(state->nudgeSelectedCue(CueEdge::start, nudgeStep));
}

TEST_F(TimingEditing, NudgesStayInsideTheVideoAndMovingAWholeCueReordersTheList) {
    // The video is 3.05 s long. Moving cue b (1.05–3) forward by nudgeStep would put its end at
    // 3.1, past the video, so that nudge is refused. Moving it back puts its start at 0.95, before
    // a's start of 1, so the list is re-sorted and the selection follows the moved cue to index 0.
    seed({cue(1, 2, "a"), cue(1.05, 3, "b")});
    testing::FakePlayer& player = openPlayerKeepingCues();
    player.setLength(3.05);
    select(1);
    EXPECT_FALSE(state->nudgeSelectedCue(CueEdge::whole, nudgeStep));
    EXPECT_TRUE(state->nudgeSelectedCue(CueEdge::whole, -nudgeStep));
    EXPECT_EQ(firstLines(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(state->selectedCueID(), state->cues()[0].id);
}

TEST_F(TimingEditing, NeighbourCuesFollowTheSelectionOrThePlayhead) {
    seed({cue(1, 2, "a"), cue(3, 4, "b"), cue(5, 6, "c")});
    testing::FakePlayer& player = openPlayerKeepingCues();
    // The playhead at 3.5 lies inside cue b (index 1), so the next cue from there is c (index 2).
    player.seek(3.5);
    state->selectNeighbourCue(1); // nothing selected: from the playhead
    EXPECT_EQ(state->selectedCueID(), state->cues()[2].id);
    state->selectNeighbourCue(1); // already the last
    EXPECT_EQ(state->selectedCueID(), state->cues()[2].id);
    state->selectNeighbourCue(-1);
    EXPECT_EQ(state->selectedCueID(), state->cues()[1].id);
    // Changing the selection is not an undoable edit.
    EXPECT_EQ(undo.count(), 0);
}

TEST_F(TimingEditing, PlayingACuePausesAtItsEndUnlessThePlayheadJumpedAway) {
    seed({cue(1, 2, "a"), cue(3, 4, "b")});
    testing::FakePlayer& player = openPlayerKeepingCues();
    select(1);
    // Playing the cue seeks to its start (3.0) and plays. The test then moves the position only
    // through seek: 3.9 stays inside the cue, and 4.05 is past its end of 4, which pauses
    // playback.
    state->playSelectedCue();
    EXPECT_DOUBLE_EQ(player.currentTime(), 3.0);
    EXPECT_TRUE(player.isPlaying());
    player.seek(3.9);
    EXPECT_TRUE(player.isPlaying());
    player.seek(4.05);
    EXPECT_FALSE(player.isPlaying());

    state->playSelectedCue();
    player.seek(1.5); // the user moved elsewhere: playback goes on past the cue's end
    player.seek(4.05);
    EXPECT_TRUE(player.isPlaying());
}

// The playhead at 2.25 falls in the gap between "three" (ending at 2.2) and "four" (starting at
// 2.3), so the text is cut there. A playhead of 0.5 is before the cue's start of 1 and is refused.
TEST_F(TimingEditing, SplitAtThePlayheadUsesTheRecognisedWordTimes) {
    const std::vector<WordToken> words = {
        {"one", 1.0, 1.3}, {"two", 1.3, 1.6}, {"three", 1.7, 2.2}, {"four", 2.3, 3.9}};
    seed({cue(1, 4, "one two three four")}, words);
    testing::FakePlayer& player = openPlayerKeepingCues();
    select(0);
    player.seek(0.5);
    EXPECT_FALSE(state->splitSelectedCue()); // the playhead is not in the cue
    player.seek(2.25);
    ASSERT_TRUE(state->splitSelectedCue());
    EXPECT_EQ(firstLines(), (std::vector<std::string>{"one two three", "four"}));
    EXPECT_EQ(state->selectedCueID(), state->cues()[1].id);
    // The split changes only the cues; the recognised words stay as they were.
    EXPECT_EQ(state->words(), words);
    EXPECT_EQ(undo.count(), 1);

    // Merging back gives the one cue again, with its first part's identity.
    const Uuid first = state->cues()[0].id;
    select(0);
    ASSERT_TRUE(state->mergeSelectedCueWithNext());
    ASSERT_EQ(state->cues().size(), 1u);
    EXPECT_EQ(state->cues()[0].id, first);
    EXPECT_EQ(firstLines(), (std::vector<std::string>{"one two three four"}));
    EXPECT_DOUBLE_EQ(state->cues()[0].end, 4.0);
    EXPECT_FALSE(state->mergeSelectedCueWithNext()); // no next cue
    // One step for the split and one for the merge. Undoing the merge brings back the two parts.
    EXPECT_EQ(undo.count(), 2);
    undo.undo();
    EXPECT_EQ(state->cues().size(), 2u);
}

TEST_F(TimingEditing, SplitAtTheTextCursorKeepsTheEditedTextInOneUndoStep) {
    const std::vector<WordToken> words = {
        {"one", 1.0, 1.3}, {"two", 1.3, 1.6}, {"three", 1.7, 2.2}, {"four", 2.3, 3.9}};
    seed({cue(0, 0.5, "before"), cue(1, 4, "one two three four")}, words);
    const std::vector<SubtitleCue> original = state->cues();
    const Uuid id = original[1].id;

    // The two text arguments are the text before and after the cursor. An empty first part is
    // refused, as is an id that matches no cue, and neither adds an undo step.
    EXPECT_FALSE(state->splitCueAtText(id, "", "one two three four"));
    EXPECT_FALSE(state->splitCueAtText(Uuid::random(), "one", "two"));
    EXPECT_EQ(undo.count(), 0);

    // Edited in the field before the cut: "tree" for "three".
    ASSERT_TRUE(state->splitCueAtText(id, "one two ", "tree four"));
    // The first part shows "one two" without the trailing space. The edited "tree" is kept, even
    // though the word list still says "three".
    EXPECT_EQ(firstLines(), (std::vector<std::string>{"before", "one two", "tree four"}));
    EXPECT_EQ(state->cues()[1].id, id);
    EXPECT_EQ(state->selectedCueID(), state->cues()[2].id);
    EXPECT_EQ(state->words(), words);
    EXPECT_TRUE(state->hasUnsavedChanges());
    EXPECT_EQ(undo.count(), 1);
    undo.undo();
    // One undo restores both the split and the text edited in the field.
    EXPECT_EQ(state->cues(), original);
}

TEST_F(TimingEditing, DeletingAndShiftingASelectionAreOneUndoStepEach) {
    seed({cue(1, 2, "a"), cue(3, 4, "b"), cue(5, 6, "c")});
    const std::vector<SubtitleCue> original = state->cues();
    const std::vector<Uuid> chosen = {original[0].id, original[2].id};

    // Shifting by -1.5 would move cue a from 1 to -0.5, so the whole shift is refused. Shifting by
    // -0.5 moves only the chosen cues: a goes to 0.5, c goes to 4.5, and b stays at 3.0.
    EXPECT_FALSE(state->shiftCues(chosen, -1.5));
    EXPECT_EQ(undo.count(), 0);
    ASSERT_TRUE(state->shiftCues(chosen, -0.5));
    EXPECT_EQ(undo.count(), 1);
    EXPECT_DOUBLE_EQ(state->cues()[0].start, 0.5);
    EXPECT_DOUBLE_EQ(state->cues()[1].start, 3.0);
    EXPECT_DOUBLE_EQ(state->cues()[2].start, 4.5);

    state->deleteCues(chosen);
    EXPECT_EQ(firstLines(), std::vector<std::string>{"b"});
    EXPECT_EQ(undo.count(), 2);
    undo.undo();
    undo.undo();
    EXPECT_EQ(state->cues(), original);
}

TEST_F(TimingEditing, ReplaceAllIsOneUndoStepAndReplaceOneChecksTheMatchIsStillThere) {
    seed({cue(1, 2, "color"), cue(3, 4, "Color and colors")});
    // With whole words on, "color" and "Color" both match, but "colors" does not. The replacement
    // is inserted exactly as given, so "Color" becomes lowercase "colour".
    EXPECT_EQ(
        state->replaceAll(QStringLiteral("color"), QStringLiteral("colour"), {.wholeWords = true}),
        2);
    EXPECT_EQ(firstLines(), (std::vector<std::string>{"colour", "colour and colors"}));
    EXPECT_EQ(undo.count(), 1);
    EXPECT_EQ(state->replaceAll(QStringLiteral("absent"), QStringLiteral("x"), {}), 0);
    EXPECT_EQ(undo.count(), 1);
    undo.undo();
    EXPECT_EQ(firstLines(), (std::vector<std::string>{"color", "Color and colors"}));

    // In the second cue, offset 10 with length 5 covers the "color" inside "colors". It is not a
    // whole word, so the match is refused with wholeWords set and replaced without it.
    const TextMatch match{{1, 10}, 5};
    EXPECT_FALSE(state->replaceMatch(match, QStringLiteral("color"), QStringLiteral("hue"),
                                     {.wholeWords = true}));
    EXPECT_TRUE(state->replaceMatch(match, QStringLiteral("color"), QStringLiteral("hue"), {}));
    EXPECT_EQ(firstLines(), (std::vector<std::string>{"color", "Color and hues"}));
}

} // namespace
} // namespace vendra
