#include "StateTest.h"
#include "subtitles/SubtitleSegmenter.h"

#include <algorithm>

namespace vendra {
namespace {

using testing::StateTest;

class CueEditing : public StateTest {
protected:
    // A video opened without transcription keeps the seeded cues and gives a player.
    testing::FakePlayer& openPlayerKeepingCues() {
        user.openAnswers.push_back(writeFile("clip.mp4"));
        user.alertAnswers.push_back(0); // keep
        state->openVideoWithoutTranscription();
        return dynamic_cast<testing::FakePlayer&>(*state->player());
    }
};

TEST_F(CueEditing, AddCueWithoutPlayerOrCuesStartsAtZeroAndLastsTwoSeconds) {
    state->addCue();
    ASSERT_EQ(state->cues().size(), 1u);
    const SubtitleCue& added = state->cues()[0];
    EXPECT_EQ(added.start, 0.0);
    EXPECT_EQ(added.end, 2.0);
    EXPECT_EQ(added.lines, std::vector<std::string>{""});
    EXPECT_EQ(state->selectedCueID(), added.id);
    EXPECT_TRUE(state->hasUnsavedChanges());
    EXPECT_EQ(undo.count(), 1);

    SegmentationSettings longer;
    longer.minDuration = 3.5;
    state->setSettings(longer);
    state->addCue(); // after the last cue, lasting minDuration
    EXPECT_EQ(state->cues()[1].start, 2.0);
    EXPECT_EQ(state->cues()[1].end, 5.5);
}

TEST_F(CueEditing, AddCueAtThePlayheadIsFittedBeforeTheNextCue) {
    seed({cue(0, 1, "a"), cue(5.1, 6, "b")});
    testing::FakePlayer& player = openPlayerKeepingCues();

    player.seek(5.0); // the next cue starts 0.1 s later: 0.3 s, overlapping it
    state->addCue();
    ASSERT_EQ(state->cues().size(), 3u);
    EXPECT_EQ(firstLines(), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_DOUBLE_EQ(state->cues()[1].end, 5.3);

    player.seek(2.0); // room until 5.0 − minGap
    state->addCue();
    EXPECT_DOUBLE_EQ(state->cues()[1].start, 2.0);
    EXPECT_DOUBLE_EQ(state->cues()[1].end, 4.0);
    player.seek(3.0);
    state->addCue();
    EXPECT_DOUBLE_EQ(state->cues()[2].end, 5.0 - 0.083);
    EXPECT_EQ(state->selectedCueID(), state->cues()[2].id);
}

TEST_F(CueEditing, DuplicateFollowsTheSelectedCueAndFitsBeforeTheNextOne) {
    struct Case {
        double nextStart;
        double expectedEnd;
    };
    const Case cases[] = {{3.0, 2.083}, {1.5, 1.5 - 0.083}, {1.2, 1.083 + 0.3}};
    for (const Case& c : cases) {
        seed({cue(0, 1, "a"), cue(c.nextStart, c.nextStart + 1, "b")});
        state->setSelectedCueID(state->cues()[0].id);
        state->duplicateSelectedCue();
        ASSERT_EQ(state->cues().size(), 3u);
        const SubtitleCue& copy = state->cues()[1];
        EXPECT_DOUBLE_EQ(copy.start, 1.083);
        EXPECT_DOUBLE_EQ(copy.end, c.expectedEnd) << c.nextStart;
        EXPECT_EQ(copy.lines, std::vector<std::string>{"a"});
        EXPECT_NE(copy.id, state->cues()[0].id);
        EXPECT_EQ(state->selectedCueID(), copy.id);
    }
}

TEST_F(CueEditing, TimeEditsAreClampedAndStartsKeepTheListSorted) {
    seed({cue(1, 2, "a"), cue(3, 4, "b")});
    const Uuid a = state->cues()[0].id;
    const Uuid b = state->cues()[1].id;

    state->updateCueStart(a, 2.5); // after its end: end − 0.1
    EXPECT_DOUBLE_EQ(state->cues()[0].start, 1.9);
    state->updateCueStart(a, -3);
    EXPECT_EQ(state->cues()[0].start, 0.0);
    state->updateCueEnd(a, -1); // before its start: start + 0.1
    EXPECT_DOUBLE_EQ(state->cues()[0].end, 0.1);
    state->updateCueEnd(a, 9);
    state->updateCueStart(a, 5); // now after b: re-sorted
    EXPECT_EQ(state->cues()[0].id, b);
    EXPECT_EQ(state->cues()[1].id, a);
    state->updateCueEnd(b, 8); // ends are not re-sorted
    EXPECT_EQ(state->cues()[0].id, b);
    EXPECT_EQ(undo.count(), 6);

    state->updateCueStart(Uuid::random(), 1); // no such cue: nothing, no step
    EXPECT_EQ(undo.count(), 6);
}

TEST_F(CueEditing, PlayheadEditsNeedAPlayer) {
    seed({cue(1, 2, "a"), cue(3, 4, "b")});
    state->setSelectedCueID(state->cues()[1].id);
    state->setSelectedStartToPlayhead();
    state->setSelectedEndToPlayhead();
    EXPECT_EQ(undo.count(), 0);
    EXPECT_FALSE(state->hasUnsavedChanges());

    testing::FakePlayer& player = openPlayerKeepingCues();
    state->setSelectedCueID(state->cues()[1].id);
    player.seek(0.5);
    state->setSelectedStartToPlayhead(); // b starts before a now
    EXPECT_EQ(state->cues()[0].lines[0], "b");
    EXPECT_EQ(state->cues()[0].start, 0.5);
    player.seek(0.2);
    state->setSelectedEndToPlayhead(); // not before start + 0.1
    EXPECT_DOUBLE_EQ(state->cues()[0].end, 0.6);
    player.seek(10);
    state->setSelectedStartToPlayhead(); // not after end − 0.1
    EXPECT_DOUBLE_EQ(state->cues()[0].start, 0.5);
    EXPECT_EQ(state->cues()[0].lines[0], "b");
}

TEST_F(CueEditing, TypedTextIsBrokenByTheRules) {
    seed({cue(1, 4, "a")});
    const Uuid id = state->cues()[0].id;
    state->updateCueText(id, "Krátký\nřádek");
    EXPECT_EQ(state->cues()[0].lines, std::vector<std::string>{"Krátký řádek"});

    const std::string longText =
        "Tohle je dlouhý titulek,\nkterý se nevejde na jeden řádek titulků.";
    state->updateCueText(id, longText);
    std::string joined = longText;
    std::replace(joined.begin(), joined.end(), '\n', ' ');
    EXPECT_EQ(state->cues()[0].lines, SubtitleSegmenter(state->settings()).breakIntoLines(joined));
    EXPECT_EQ(state->cues()[0].lines.size(), 2u);
}

TEST_F(CueEditing, DeleteRemovesTheSelectedCueAndTheSelection) {
    seed({cue(1, 2, "a"), cue(3, 4, "b")});
    state->deleteSelectedCue();
    EXPECT_EQ(state->cues().size(), 2u);
    state->setSelectedCueID(state->cues()[0].id);
    state->deleteSelectedCue();
    EXPECT_EQ(firstLines(), std::vector<std::string>{"b"});
    EXPECT_EQ(state->selectedCueID(), std::nullopt);
    EXPECT_TRUE(state->hasUnsavedChanges());
}

TEST_F(CueEditing, UndoAndRedoRestoreCuesAndSelection) {
    seed({cue(1, 2, "a")});
    const std::vector<SubtitleCue> original = state->cues();
    state->setSelectedCueID(original[0].id);

    state->addCue(); // selects the new cue
    const std::vector<SubtitleCue> afterAdd = state->cues();
    const std::optional<Uuid> addedSelection = state->selectedCueID();
    state->updateCueText(afterAdd[1].id, "nový");
    state->saveProject(); // to the seeded project file: no unsaved changes
    ASSERT_FALSE(state->hasUnsavedChanges());

    undo.undo();
    EXPECT_EQ(state->cues(), afterAdd);
    EXPECT_TRUE(state->hasUnsavedChanges());
    undo.undo();
    EXPECT_EQ(state->cues(), original);
    EXPECT_EQ(state->selectedCueID(), original[0].id);
    undo.redo();
    EXPECT_EQ(state->cues(), afterAdd);
    EXPECT_EQ(state->selectedCueID(), addedSelection);
    undo.redo();
    EXPECT_EQ(state->cues()[1].lines, std::vector<std::string>{"nový"});
    EXPECT_FALSE(undo.canRedo());
}

TEST_F(CueEditing, RedoReturnsToWhatWasCurrentWhenUndoing) {
    transcribe(writeFile("clip.mp4"), sentence());
    state->updateCueText(state->cues()[0].id, "upraveno");
    SegmentationSettings rules;
    rules.pauseBreak = 5; // one cue now
    state->setSettings(rules);
    const std::vector<SubtitleCue> resegmented = state->cues();
    undo.undo(); // back to before the edit
    EXPECT_NE(state->cues()[0].lines[0], "upraveno");
    undo.redo(); // to the re-segmented list that was current, not to the edit
    EXPECT_EQ(state->cues(), resegmented);
}

TEST_F(CueEditing, ChangedRulesResegmentTheWordsAndThrowAwayEdits) {
    transcribe(writeFile("clip.mp4"), sentence());
    const std::vector<SubtitleCue> before = state->cues();
    ASSERT_EQ(before.size(), 2u); // split at the 1.5 s pause
    state->updateCueText(before[0].id, "upraveno");

    testing::SignalCounter changes(state.get(), &AppState::cuesChanged);
    SegmentationSettings rules = state->settings();
    rules.pauseBreak = 2.0;
    state->setSettings(rules);
    EXPECT_EQ(state->cues().size(), 1u);
    EXPECT_EQ(state->cues()[0].lines, SubtitleSegmenter(rules).segment(sentence())[0].lines);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(undo.count(), 1); // only the text edit

    rules.pauseBreak = 0.8;
    state->setSettings(rules);
    EXPECT_EQ(firstLines(), (std::vector<std::string>{before[0].lines[0], before[1].lines[0]}));

    state->setSettings(rules); // equal rules: nothing
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(CueEditing, ChangedRulesWithoutWordsOnlyMarkUnsavedChanges) {
    seed({cue(1, 2, "a")});
    SegmentationSettings rules;
    rules.maxLineLength = 30;
    state->setSettings(rules);
    EXPECT_TRUE(state->hasUnsavedChanges());
    EXPECT_EQ(firstLines(), std::vector<std::string>{"a"});
}

} // namespace
} // namespace vendra
