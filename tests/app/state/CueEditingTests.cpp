/*
 * Tests AppState's cue editing through the StateTest fixture: adding, duplicating, retiming,
 * deleting and retyping cues, re-segmenting them by the rules, and undoing and redoing each step.
 * The fake user answers file and alert dialogs from queues filled before each call, seed replaces
 * the cue list, and undo counts and replays the recorded steps. The expected times follow from the
 * default rules as the cases show them: a gap of 0.083 s before the next cue, a shortest fitted
 * cue of 0.3 s, and 2 s for a new cue.
 */
#include "StateTest.h"
#include "app/state/CueChecks.h"
#include "files/Exporters.h"
#include "subtitles/SubtitleSegmenter.h"

#include <algorithm>

namespace vendra {
namespace {

using testing::StateTest;

class CueEditing : public StateTest {
protected:
    // A video opened without transcription keeps the seeded cues and gives a player.
    testing::FakePlayer& openPlayerKeepingCues() {
        // Each queued answer is used by the next dialog of its kind: first the file to open, then
        // the alert about the seeded cues, answered with its first button.
        user.openAnswers.push_back(writeFile("clip.mp4"));
        user.alertAnswers.push_back(0); // keep
        state->openVideoWithoutTranscription();
        // dynamic_cast on a reference throws std::bad_cast if the player is not the fake; the
        // reference lets tests seek and set the video's length.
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

    // minDuration, not the fixed 2 s, sets the length of a cue added after the last one: it starts
    // at 2.0, where the first ends, and ends at 2.0 + 3.5 = 5.5.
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
    // Too little room before b, so the new cue takes the shortest length, 5.0 + 0.3 = 5.3, and
    // overlaps b rather than ending before b starts.
    EXPECT_DOUBLE_EQ(state->cues()[1].end, 5.3);

    player.seek(2.0); // room until 5.0 − minGap
    state->addCue();
    // With room to spare the cue keeps its default 2 s, ending at 4.0, well before 5.0 − 0.083.
    EXPECT_DOUBLE_EQ(state->cues()[1].start, 2.0);
    EXPECT_DOUBLE_EQ(state->cues()[1].end, 4.0);
    // The cue added at 3.0 sorts to index 2 and is cut to end a gap before the cue at 5.0, at
    // 4.917.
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
    // A copy starts a gap after its original, at 1 + 0.083, and keeps its 1 s length when there is
    // room (next at 3.0, end 2.083); with less it ends a gap before the next (1.5 − 0.083); at 1.2
    // that would leave under 0.3 s, so it keeps 0.3 s and overlaps.
    const Case cases[] = {{3.0, 2.083}, {1.5, 1.5 - 0.083}, {1.2, 1.083 + 0.3}};
    for (const Case& c : cases) {
        // Seeding again for each case resets the list, so the copy is always at index 1.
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

TEST_F(CueEditing, TimeEditsKeepTheListSortedAndStartsNeverGoBelowZero) {
    seed({cue(1, 2, "a"), cue(3, 4, "b")});
    const Uuid a = state->cues()[0].id;
    const Uuid b = state->cues()[1].id;

    // −3 is clamped to 0 without a dialog; the later check for no alerts covers this.
    state->updateCueStart(a, -3);
    EXPECT_EQ(state->cues()[0].start, 0.0);
    state->updateCueEnd(a, 9);
    state->updateCueStart(a, 5); // now after b: re-sorted
    EXPECT_EQ(state->cues()[0].id, b);
    EXPECT_EQ(state->cues()[1].id, a);
    state->updateCueEnd(b, 8); // ends are not re-sorted
    EXPECT_EQ(state->cues()[0].id, b);
    // Four steps: the clamped start, a's end, the re-sorting start and b's end.
    EXPECT_EQ(undo.count(), 4);
    EXPECT_TRUE(user.alerts.empty());

    state->updateCueStart(Uuid::random(), 1); // no such cue: nothing, no step
    EXPECT_EQ(undo.count(), 4);
}

// A time that would leave a cue shorter than 0.1 s, or past the video's end, is never clamped
// silently: the user is asked, and only a yes changes the cue.
TEST_F(CueEditing, TimesThatCannotBeMeantAskBeforeAnythingChanges) {
    struct Case {
        const char* what;
        bool start;   // which time is typed
        double typed; // seconds
        std::optional<int> answer;
        double startAfter; // the cue [10, 12] afterwards
        double endAfter;
    };
    // An answer is a button index, 0 accepting and 1 cancelling, while nullopt closes the dialog.
    // A moved cue keeps its 2 s: a start of 30 gives [30, 32] and an end of 5 gives [3, 5]; an end
    // past 60 is set to 60, and a start of 59 can only reach 60.
    const Case cases[] = {
        {"start after the end, moved", true, 30, 0, 30, 32},
        {"start after the end, cancelled", true, 30, 1, 10, 12},
        {"start a hair before the end, moved", true, 11.95, 0, 11.95, 13.95},
        {"end before the start, moved", false, 5, 0, 3, 5},
        {"end before the start, closed", false, 5, std::nullopt, 10, 12},
        {"end past the video, ended at its end", false, 300, 0, 10, 60},
        {"end past the video, cancelled", false, 300, 1, 10, 12},
        {"start past the end near the video's end, moved up to it", true, 59, 0, 59, 60},
    };
    for (const Case& c : cases) {
        seed({cue(10, 12, "a")});
        testing::FakePlayer& player = openPlayerKeepingCues();
        player.setLength(60);
        user.alerts.clear();
        // Opening the player asks about the seeded cues, so alerts and undo are cleared afterwards
        // to count only what the typed time causes.
        undo.clear();
        user.alertAnswers.push_back(c.answer);
        const Uuid id = state->cues()[0].id;
        if (c.start) {
            state->updateCueStart(id, c.typed);
        } else {
            state->updateCueEnd(id, c.typed);
        }
        ASSERT_EQ(user.alerts.size(), 1u) << c.what;
        EXPECT_DOUBLE_EQ(state->cues()[0].start, c.startAfter) << c.what;
        EXPECT_DOUBLE_EQ(state->cues()[0].end, c.endAfter) << c.what;
        // Only an accepted change records an undo step; cancelling or closing leaves both the cue
        // and the history as they were.
        EXPECT_EQ(undo.count(), c.answer == 0 ? 1 : 0) << c.what;
    }

    // A start at or after the video's end cannot be meant: refused with a reason, nothing asked.
    seed({cue(10, 12, "a")});
    openPlayerKeepingCues().setLength(60);
    user.alerts.clear();
    const Uuid id = state->cues()[0].id;
    // 75 is past the 60 s video, so the start is refused with one OK button and a message naming
    // the video's length in SRT time form.
    state->updateCueStart(id, 75);
    ASSERT_EQ(user.alerts.size(), 1u);
    EXPECT_EQ(user.alerts[0].buttons, QStringList{"OK"});
    EXPECT_TRUE(user.alerts[0].message.contains("00:01:00,000"))
        << user.alerts[0].message.toStdString();
    EXPECT_DOUBLE_EQ(state->cues()[0].start, 10);
}

TEST_F(CueEditing, PlayheadEditsNeedAPlayerAndAskWhenPastTheOtherEnd) {
    seed({cue(1, 2, "a"), cue(3, 4, "b")});
    state->setSelectedCueID(state->cues()[1].id);
    // With no player open there is no playhead, so both calls change nothing and record no step.
    state->setSelectedStartToPlayhead();
    state->setSelectedEndToPlayhead();
    EXPECT_EQ(undo.count(), 0);
    EXPECT_FALSE(state->hasUnsavedChanges());

    testing::FakePlayer& player = openPlayerKeepingCues();
    user.alerts.clear();
    state->setSelectedCueID(state->cues()[1].id);
    player.seek(0.5);
    state->setSelectedStartToPlayhead(); // b starts before a now
    // b's new start of 0.5 puts it before a, so the list re-sorts and b becomes index 0; no dialog
    // is needed, since 0.5 is still before b's end of 4.
    EXPECT_EQ(state->cues()[0].lines[0], "b");
    EXPECT_EQ(state->cues()[0].start, 0.5);
    EXPECT_TRUE(user.alerts.empty());

    player.seek(0.2);
    user.alertAnswers.push_back(1); // before the start: not moved
    state->setSelectedEndToPlayhead();
    EXPECT_EQ(state->cues()[0].end, 4.0);
    player.seek(10);
    user.alertAnswers.push_back(0); // after the end: moved, keeping its 3.5 s
    state->setSelectedStartToPlayhead();
    // Two alerts: the refused end and the accepted start.
    EXPECT_EQ(user.alerts.size(), 2u);
    // Moved to 10, b sorts after a again, at index 1.
    EXPECT_EQ(state->cues()[1].lines[0], "b");
    EXPECT_DOUBLE_EQ(state->cues()[1].start, 10);
    EXPECT_DOUBLE_EQ(state->cues()[1].end, 13.5);
}

TEST_F(CueEditing, TypedLineBreaksAreKeptInTheProjectAndTheSrt) {
    seed({cue(1, 4, "a")});
    const Uuid id = state->cues()[0].id;
    state->updateCueText(id, "Krátký\nřádek");
    EXPECT_EQ(state->cues()[0].lines, (std::vector<std::string>{"Krátký", "řádek"}));
    // Lines are trimmed and empty ones dropped: the blank line, the outer spaces and the final
    // break all vanish.
    state->updateCueText(id, "  jeden \n\n dva  \n");
    EXPECT_EQ(state->cues()[0].lines, (std::vector<std::string>{"jeden", "dva"}));

    // Without a typed break the rules break a long text.
    const std::string longText =
        "Tohle je dlouhý titulek, který se nevejde na jeden řádek titulků.";
    state->updateCueText(id, longText);
    // A text without typed breaks is split by SubtitleSegmenter with the state's current settings,
    // here into two lines.
    EXPECT_EQ(state->cues()[0].lines,
              SubtitleSegmenter(state->settings()).breakIntoLines(longText));
    EXPECT_EQ(state->cues()[0].lines.size(), 2u);

    state->updateCueText(id, "první\ndruhý");
    const std::string srt = SRTExporter::exportCues(state->cues());
    EXPECT_NE(srt.find("první\ndruhý\n"), std::string::npos) << srt;
    user.saveAnswers.push_back(path("lines.vendra"));
    state->saveProjectAs();
    // Emptying the list before reopening shows that the lines come from the saved project file.
    seed({});
    state->openProjectFile(path("lines.vendra"));
    ASSERT_EQ(state->cues().size(), 1u);
    EXPECT_EQ(state->cues()[0].lines, (std::vector<std::string>{"první", "druhý"}));
}

TEST_F(CueEditing, ImportedCuesAreResegmentedByTheRulesInOneUndoStep) {
    const std::string longLine =
        "Tohle je velmi dlouhý importovaný řádek, který pravidla rozhodně nedovolují, a ještě "
        "o kus delší";
    seed({cue(0, 2, "Krátký."), cue(2.5, 9.5, longLine)});
    const std::vector<SubtitleCue> imported = state->cues();
    // These cues have no word times, so resegmentCues splits their text by the rules in a single
    // undo step.
    state->resegmentCues();
    EXPECT_EQ(undo.count(), 1);
    EXPECT_TRUE(state->hasUnsavedChanges());
    ASSERT_GE(state->cues().size(), 3u);
    std::string words;
    for (const SubtitleCue& made : state->cues()) {
        // The segmenter balances two lines, which may leave one a word past the length.
        EXPECT_LE(made.lines.size(), 2u);
        for (const std::string& line : made.lines) {
            EXPECT_LT(characterCount(line), 50) << line;
        }
        EXPECT_GE(made.start, 0.0);
        for (const std::string& line : made.lines) {
            words += line + " ";
        }
    }
    // Joining every line with spaces gives back the original text word for word, so re-segmenting
    // only moves breaks and never drops or changes a word.
    EXPECT_EQ(words, "Krátký. " + longLine + " ");
    undo.undo();
    // One undo restores the list exactly as it was.
    EXPECT_EQ(state->cues(), imported);

    // Transcribed words are re-segmented by rule changes instead.
    seed({cue(0, 1, "edited")}, {{"slovo", 0, 0.5}, {"další", 0.6, 1.0}});
    state->resegmentCues();
    // With transcribed words present, resegmentCues records no step and the edited text stays.
    EXPECT_EQ(undo.count(), 0);
    EXPECT_EQ(state->cues()[0].lines, std::vector<std::string>{"edited"});
}

TEST_F(CueEditing, DeleteRemovesTheSelectedCueAndTheSelection) {
    seed({cue(1, 2, "a"), cue(3, 4, "b")});
    // Nothing is selected yet, so this delete removes nothing.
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
    // Undoing past the save marks the project unsaved again.
    EXPECT_TRUE(state->hasUnsavedChanges());
    undo.undo();
    EXPECT_EQ(state->cues(), original);
    EXPECT_EQ(state->selectedCueID(), original[0].id);
    undo.redo();
    EXPECT_EQ(state->cues(), afterAdd);
    EXPECT_EQ(state->selectedCueID(), addedSelection);
    undo.redo();
    EXPECT_EQ(state->cues()[1].lines, std::vector<std::string>{"nový"});
    // The two redos reach the end of the history.
    EXPECT_FALSE(undo.canRedo());
}

TEST_F(CueEditing, RedoReturnsToWhatWasCurrentWhenUndoing) {
    transcribe(writeFile("clip.mp4"), sentence());
    state->updateCueText(state->cues()[0].id, "upraveno");
    SegmentationSettings rules;
    rules.pauseBreak = 5; // one cue now
    state->setSettings(rules);
    const std::vector<SubtitleCue> resegmented = state->cues();
    undo.undo(); // back to before the re-segmentation
    EXPECT_EQ(state->cues()[0].lines[0], "upraveno");
    undo.undo(); // back to before the edit
    EXPECT_NE(state->cues()[0].lines[0], "upraveno");
    undo.redo();
    undo.redo(); // to the re-segmented list that was current, not to the edit
    EXPECT_EQ(state->cues(), resegmented);
}

TEST_F(CueEditing, ChangedRulesResegmentTheWordsInAStepThatUndoBringsTheEditsBackFrom) {
    transcribe(writeFile("clip.mp4"), sentence());
    const std::vector<SubtitleCue> before = state->cues();
    ASSERT_EQ(before.size(), 2u); // split at the 1.5 s pause
    state->updateCueText(before[0].id, "upraveno");

    testing::SignalCounter changes(state.get(), &AppState::cuesChanged);
    SegmentationSettings rules = state->settings();
    // A 2.0 s pause break is longer than the sentence's 1.5 s pause, so its words make one cue and
    // the text edit is replaced.
    rules.pauseBreak = 2.0;
    state->setSettings(rules);
    EXPECT_EQ(state->cues().size(), 1u);
    EXPECT_EQ(state->cues()[0].lines, SubtitleSegmenter(rules).segment(sentence())[0].lines);
    // The re-segmentation emits cuesChanged once.
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(undo.count(), 2); // the text edit and the re-segmentation
    undo.undo();
    EXPECT_EQ(state->cues()[0].lines, std::vector<std::string>{"upraveno"});
    undo.redo();
    EXPECT_EQ(state->cues().size(), 1u);

    // 0.8 s is under the 1.5 s pause, so the words split again into the two cues they first made.
    rules.pauseBreak = 0.8;
    state->setSettings(rules);
    EXPECT_EQ(firstLines(), (std::vector<std::string>{before[0].lines[0], before[1].lines[0]}));

    state->setSettings(rules); // equal rules: nothing
    // Four signals: the re-segmentation, the undo, the redo and the 0.8 s rules; the equal
    // settings add none.
    EXPECT_EQ(changes.count(), 4);
}

TEST_F(CueEditing, ChangedRulesWithoutWordsOnlyMarkUnsavedChanges) {
    seed({cue(1, 2, "a")});
    SegmentationSettings rules;
    rules.maxLineLength = 30;
    // Without transcribed words a rule change leaves the lines as they are but still marks the
    // project unsaved.
    state->setSettings(rules);
    EXPECT_TRUE(state->hasUnsavedChanges());
    EXPECT_EQ(firstLines(), std::vector<std::string>{"a"});
}

} // namespace
} // namespace vendra
