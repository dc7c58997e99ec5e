/*
 * Exercises the window's timing and editing commands through keys, menus and dialogs: nudging,
 * which commands are enabled, play/pause versus typing, playhead edits, splitting, merging,
 * shifting, deleting and find/replace. The TimingCommands fixture selects rows through the state
 * and focuses the cue table so key clicks reach the window's shortcuts. It reads refusals from the
 * tooltip of the table's notice, and it opens a text cell's editor to show that keys typed there
 * stay in the editor. Most tests count undo-stack entries, so each command must add exactly one
 * step and a refused one none.
 */
#include "WindowTest.h"
#include "ui/cues/CueFields.h"
#include "ui/cues/CueTableModel.h"
#include "ui/cues/CueTableView.h"
#include "ui/cues/FindReplaceDialog.h"
#include "ui/cues/ShiftTimesDialog.h"
#include "ui/window/CueCommands.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

namespace vendra::testing {
namespace {

class TimingCommands : public WindowTest {
protected:
    QTableView& table() { return window->cueTable().table(); }
    FakePlayer& player() { return dynamic_cast<FakePlayer&>(*state->player()); }

    // Selects the cue's row and gives the table the keyboard.
    void selectRow(std::size_t row) {
        // Selecting goes through the state, and the focused table follows it; the wait for an
        // active window lets key clicks reach the shortcuts.
        state->setSelectedCueID(state->cues()[row].id);
        table().setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&table(), key, modifiers);
    }

    std::vector<std::string> firstLines() const {
        std::vector<std::string> lines;
        for (const SubtitleCue& cue : state->cues()) {
            lines.push_back(cue.lines.front());
        }
        return lines;
    }

    QString notice() { return window->cueTable().notice().toolTip(); }

    // Opens the cell's text editor and gives it the keyboard; null when none opened.
    CueTextField* openTextEditor(const QModelIndex& textCell) {
        table().setCurrentIndex(textCell);
        table().edit(textCell);
        // The editor is the widget now in that cell; if none is there, or it is another kind, the
        // cast gives null.
        auto* field = qobject_cast<CueTextField*>(table().indexWidget(textCell));
        if (field) {
            field->setFocus();
        }
        return field;
    }
};

TEST_F(TimingCommands, NudgeKeysMoveTheSelectedCueOneUndoStepEachAndRefuseVisibly) {
    seed({cue(1, 2, "a"), cue(3, 3.15, "b")});
    selectRow(0);
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        double start;
        double end;
    };
    // Ctrl moves the start and Alt the end, by 0.1 s plain or by 0.04 s with Shift toward earlier;
    // Ctrl with PageDown or PageUp moves the whole cue. From 1–2: start 1.1, then 1.06; end 2.1,
    // then 2.06; the whole cue 1.16–2.16, then 1.12–2.12.
    const Step steps[] = {
        {Qt::Key_Right, Qt::ControlModifier, 1.1, 2.0},
        {Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, 1.06, 2.0},
        {Qt::Key_Right, Qt::AltModifier, 1.06, 2.1},
        {Qt::Key_Left, Qt::AltModifier | Qt::ShiftModifier, 1.06, 2.06},
        {Qt::Key_PageDown, Qt::ControlModifier, 1.16, 2.16},
        {Qt::Key_PageUp, Qt::ControlModifier | Qt::ShiftModifier, 1.12, 2.12},
    };
    int undoSteps = 0;
    for (const Step& step : steps) {
        press(step.key, step.modifiers);
        EXPECT_NEAR(state->cues()[0].start, step.start, 1e-9) << step.key << " " << step.modifiers;
        EXPECT_NEAR(state->cues()[0].end, step.end, 1e-9) << step.key << " " << step.modifiers;
        EXPECT_EQ(window->undoStack().count(), ++undoSteps);
    }
    EXPECT_TRUE(notice().isEmpty());

    selectRow(1); // 0.15 s long: 0.1 s less is too short
    press(Qt::Key_Left, Qt::AltModifier);
    // The refused nudge leaves the end, adds no undo step and shows the refusal notice.
    EXPECT_DOUBLE_EQ(state->cues()[1].end, 3.15);
    EXPECT_EQ(window->undoStack().count(), undoSteps);
    EXPECT_EQ(notice(), text(TextKey::moveRefused));
}

// What cannot apply is greyed out, so its key does nothing and the menu says so.
TEST_F(TimingCommands, CommandsAreGreyedOutWhereTheyCannotApply) {
    const auto enabled = [&](const char* name) { return window->action(name).isEnabled(); };
    // With false the cues are seeded without a video, as the messages below say.
    seed({}, false);
    for (const char* name : {"playPause", "nextCue", "findReplace", "startLater", "splitCue"}) {
        EXPECT_FALSE(enabled(name)) << name << " without cues or a video";
    }
    seed({cue(1, 2, "a"), cue(3, 4, "b")}, false);
    EXPECT_TRUE(enabled("nextCue"));
    EXPECT_TRUE(enabled("findReplace"));
    EXPECT_FALSE(enabled("mergeCues")) << "nothing selected";
    selectRow(0);
    EXPECT_TRUE(enabled("mergeCues"));
    EXPECT_TRUE(enabled("endFrameEarlier"));
    EXPECT_FALSE(enabled("playCue")) << "no video to play";
    EXPECT_FALSE(enabled("setStartHere")) << "no playhead";
    // The default seed has a video, so playing and the playhead commands are enabled.
    seed({cue(1, 2, "a")});
    EXPECT_TRUE(enabled("playPause"));
    selectRow(0);
    EXPECT_TRUE(enabled("splitCue"));
    EXPECT_TRUE(enabled("setEndHere"));
}

TEST_F(TimingCommands, SpacePlaysAndPausesButTypesASpaceInATextField) {
    seed({cue(1, 2, "a")});
    QAction& playPause = window->action("playPause");
    // Space is in the timing menu, so one shortcut serves both the menu and the table.
    EXPECT_TRUE(window->timingMenu().actions().contains(&playPause));
    EXPECT_EQ(playPause.shortcut(), QKeySequence(Qt::Key_Space));
    EXPECT_EQ(playPause.text(), text(TextKey::playPause));

    selectRow(0);
    press(Qt::Key_Space);
    EXPECT_TRUE(player().isPlaying());
    press(Qt::Key_Space);
    EXPECT_FALSE(player().isPlaying());

    const QModelIndex textCell = window->cueTable().model().index(0, CueTableModel::text);
    CueTextField* field = openTextEditor(textCell);
    ASSERT_NE(field, nullptr);
    // In the editor, space is typed as text and does not reach play/pause.
    QTest::keyClick(field, Qt::Key_Space);
    EXPECT_FALSE(player().isPlaying());
    EXPECT_TRUE(field->text().contains(QLatin1Char(' ')));
    // Nor do the nudge keys change the cue under an open editor.
    QTest::keyClick(field, Qt::Key_Left, Qt::AltModifier);
    EXPECT_DOUBLE_EQ(state->cues()[0].end, 2.0);
    EXPECT_EQ(window->undoStack().count(), 0);
}

TEST_F(TimingCommands, PlayheadKeysNeighbourCuesAndTheTableFollowingPlayback) {
    seed({cue(1, 2, "a"), cue(3, 4, "b"), cue(5, 6, "c")});
    selectRow(0);
    // Alt+Down selects the next cue and seeks to 3.01 s, just inside its start at 3.
    press(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(state->selectedCueID(), state->cues()[1].id);
    EXPECT_DOUBLE_EQ(player().currentTime(), 3.01);

    player().seek(2.5);
    // Alt+Home puts cue b's start at the playhead, 2.5 s, and Ctrl+Right nudges it on to 2.6.
    press(Qt::Key_Home, Qt::AltModifier);
    press(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(state->cues()[1].start, 2.6);
    player().seek(4.5);
    press(Qt::Key_End, Qt::AltModifier);
    EXPECT_DOUBLE_EQ(state->cues()[1].end, 4.5);
    // Each of the three edits is its own undo step.
    EXPECT_EQ(window->undoStack().count(), 3);

    // Paused, the selection stays; playing, it goes with the playhead without seeking back.
    player().seek(5.5);
    EXPECT_EQ(state->selectedCueID(), state->cues()[1].id);
    player().play();
    // While playing, 5.6 s falls inside cue c, 5–6 s, so the selection moves there and the table
    // row follows.
    player().seek(5.6);
    EXPECT_EQ(state->selectedCueID(), state->cues()[2].id);
    EXPECT_DOUBLE_EQ(player().currentTime(), 5.6);
    EXPECT_TRUE(table().selectionModel()->isRowSelected(2));

    // Playing the selected cue starts at its start and stops at its end.
    player().pause();
    selectRow(0);
    // Ctrl+P seeks to the cue's start, 1 s, and plays; passing its end at 2 s pauses.
    press(Qt::Key_P, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(player().currentTime(), 1.0);
    EXPECT_TRUE(player().isPlaying());
    player().seek(2.05);
    EXPECT_FALSE(player().isPlaying());
}

TEST_F(TimingCommands, SplitAtThePlayheadByWordTimesOrByCharacters) {
    const std::vector<WordToken> words = {
        {"one", 1.0, 1.3}, {"two", 1.3, 1.6}, {"three", 1.7, 2.2}, {"four", 2.3, 3.9}};
    struct Case {
        std::vector<WordToken> words;
        std::vector<std::string> expected;
    };
    // With word times the cut comes at a word boundary near the playhead; without them it is
    // placed by characters, giving different halves.
    const Case cases[] = {{words, {"one two three", "four"}}, {{}, {"one two", "three four"}}};
    for (const Case& c : cases) {
        // Each case seeds afresh, so the undo count starts from zero each time.
        seed({cue(1, 4, "one two three four")}, true, c.words);
        selectRow(0);
        // 0.5 s is before the cue, so the split is refused and the cue count stays one.
        player().seek(0.5);
        press(Qt::Key_K, Qt::ControlModifier);
        EXPECT_EQ(state->cues().size(), 1u);
        EXPECT_EQ(notice(), text(TextKey::splitRefused));

        player().seek(2.25);
        press(Qt::Key_K, Qt::ControlModifier);
        EXPECT_EQ(firstLines(), c.expected) << c.words.size();
        EXPECT_EQ(window->undoStack().count(), 1);
        // After the split, the second half is selected.
        EXPECT_EQ(state->selectedCueID(), state->cues()[1].id);
    }
}

TEST_F(TimingCommands, SplitKeyInTheTextEditorCutsAtTheCursor) {
    const std::vector<WordToken> words = {
        {"one", 1.0, 1.3}, {"two", 1.3, 1.6}, {"three", 1.7, 2.2}, {"four", 2.3, 3.9}};
    seed({cue(1, 4, "one two three four")}, true, words);
    selectRow(0);
    // The playhead is inside the cue: the window's split would cut there, after "three".
    player().seek(2.25);
    const QModelIndex textCell = window->cueTable().model().index(0, CueTableModel::text);
    CueTextField* field = openTextEditor(textCell);
    ASSERT_NE(field, nullptr);

    // At the very start, nothing is before the cursor: refused, the editor stays open.
    field->moveCursor(QTextCursor::Start);
    QTest::keyClick(field, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(state->cues().size(), 1u);
    EXPECT_EQ(notice(), text(TextKey::splitAtCursorRefused));
    EXPECT_EQ(table().indexWidget(textCell), field);
    EXPECT_EQ(field->text(), QStringLiteral("one two three four"));

    // After "two": the cut comes at the next word's start.
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(field, Qt::Key_Right);
    }
    QTest::keyClick(field, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(firstLines(), (std::vector<std::string>{"one two", "three four"}));
    // The first half ends at 1.7 s, the start of "three" in the word times.
    EXPECT_DOUBLE_EQ(state->cues()[0].end, 1.7);
    EXPECT_EQ(window->undoStack().count(), 1);
    EXPECT_EQ(state->selectedCueID(), state->cues()[1].id);
    // The editor closes through the event loop, so events run before the check.
    QApplication::processEvents();
    EXPECT_EQ(table().indexWidget(textCell), nullptr);
    // Closing the editor committed nothing more.
    EXPECT_EQ(window->undoStack().count(), 1);
    EXPECT_EQ(firstLines(), (std::vector<std::string>{"one two", "three four"}));
}

TEST_F(TimingCommands, ContextMenuMergesWithTheNextCue) {
    seed({cue(1, 2, "Hello"), cue(2.5, 3, "world"), cue(4, 5, "again")});
    QAction* merge = nullptr;
    // The menu entry is found by its object name, the same name the window's action uses.
    for (QAction* item : window->cueContextMenu().actions()) {
        if (item->objectName() == QStringLiteral("mergeCues")) {
            merge = item;
        }
    }
    ASSERT_NE(merge, nullptr);
    EXPECT_EQ(merge->text(), text(TextKey::mergeCues));
    selectRow(0);
    merge->trigger();
    // The texts are joined with a space and the merged cue spans 1–3 s.
    EXPECT_EQ(firstLines(), (std::vector<std::string>{"Hello world", "again"}));
    EXPECT_DOUBLE_EQ(state->cues()[0].start, 1.0);
    EXPECT_DOUBLE_EQ(state->cues()[0].end, 3.0);
    window->undoStack().undo();
    EXPECT_EQ(firstLines(), (std::vector<std::string>{"Hello", "world", "again"}));
}

TEST_F(TimingCommands, ASelectionOfRowsIsShiftedAndDeletedAsOneStepEach) {
    seed({cue(1, 2, "a"), cue(3, 4, "b"), cue(5, 6, "c")});
    const std::vector<SubtitleCue> original = state->cues();
    selectRow(0);
    const QRect third = table().visualRect(window->cueTable().model().index(2, 0));
    // Ctrl-clicking the third row adds it to the selection, leaving rows 0 and 2.
    QTest::mouseClick(table().viewport(), Qt::LeftButton, Qt::ControlModifier, third.center());
    ASSERT_EQ(window->cueTable().selectedCueIds(),
              (std::vector<Uuid>{original[0].id, original[2].id}));

    window->action("shiftTimes").trigger();
    ShiftTimesDialog& dialog = window->cueCommands().shiftDialog();
    ASSERT_TRUE(dialog.isVisible());
    // −1.5 s would move cue a to −0.5 s, so the shift is refused and the dialog stays open.
    dialog.offset().setValue(-1.5);
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.message().text(), text(TextKey::shiftRefused));
    EXPECT_EQ(state->cues(), original);

    // +0.5 s moves only the selected cues: a to 1.5 and c to 5.5, with b at 3.0.
    dialog.offset().setValue(0.5);
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_DOUBLE_EQ(state->cues()[0].start, 1.5);
    EXPECT_DOUBLE_EQ(state->cues()[1].start, 3.0);
    EXPECT_DOUBLE_EQ(state->cues()[2].start, 5.5);
    EXPECT_EQ(window->undoStack().count(), 1);
    EXPECT_EQ(window->cueTable().selectedCueIds(),
              (std::vector<Uuid>{original[0].id, original[2].id}));

    table().setFocus();
    // Delete removes both selected cues in one step, leaving only b; two undos restore all three.
    press(Qt::Key_Delete);
    EXPECT_EQ(firstLines(), std::vector<std::string>{"b"});
    EXPECT_EQ(window->undoStack().count(), 2);
    window->undoStack().undo();
    window->undoStack().undo();
    EXPECT_EQ(state->cues(), original);
}

TEST_F(TimingCommands, FindSelectsTheNextMatchAndReplaceAllIsOneUndoStep) {
    seed({cue(1, 2, "A dog"), cue(3, 4, "Cat and cat"), cue(5, 6, "scatter the cats")});
    window->action("findReplace").trigger();
    FindReplaceDialog& dialog = window->cueCommands().findDialog();
    ASSERT_TRUE(dialog.isVisible());
    dialog.findField().setText(QStringLiteral("cat"));
    dialog.replaceField().setText(QStringLiteral("bird"));
    // Whole words keeps "scatter" and "cats" from matching.
    dialog.wholeWords().setChecked(true);

    dialog.findNextButton().click();
    // Without match case, the first hit is "Cat" at the start of the second cue.
    EXPECT_EQ(state->selectedCueID(), state->cues()[1].id);
    EXPECT_EQ(dialog.match(), (TextMatch{{1, 0}, 3}));
    dialog.replaceButton().click(); // replaces "Cat", goes on to "cat"
    EXPECT_EQ(firstLines()[1], "bird and cat");
    EXPECT_EQ(dialog.match(), (TextMatch{{1, 9}, 3}));

    dialog.matchCase().setChecked(true);
    // With match case only the remaining lowercase "cat" is replaced, so the count is one.
    dialog.replaceAllButton().click();
    EXPECT_EQ(firstLines(),
              (std::vector<std::string>{"A dog", "bird and bird", "scatter the cats"}));
    EXPECT_EQ(dialog.status().text(), formatText(TextKey::replacedCountFmt, {1LL}));
    // One step for the single replace and one for the whole replace-all.
    EXPECT_EQ(window->undoStack().count(), 2);
    window->undoStack().undo();
    EXPECT_EQ(firstLines()[1], "bird and cat");

    dialog.findField().setText(QStringLiteral("horse"));
    dialog.findNextButton().click();
    EXPECT_EQ(dialog.status().text(), text(TextKey::notFound));
}

} // namespace
} // namespace vendra::testing
