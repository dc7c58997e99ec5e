/*
 * Drives the cue table of a real window through its editors. A helper opens the in-place editor of
 * a cell as a double click would, QTest types into it, and Return or moving the focus away
 * commits. Results are read back from the application state, the undo stack and the model's
 * display, foreground and tooltip roles. Time fields, text fields, overlap and rule markings,
 * selection and the control bar are covered in turn, and seed() from WindowTest sets the cues for
 * each scenario.
 */
#include "WindowTest.h"
#include "ui/Symbols.h"
#include "ui/cues/CueFields.h"
#include "ui/cues/CueTableModel.h"
#include "ui/cues/CueTableView.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace vendra::testing {
namespace {

// Fixture adding accessors for the window's cue table view, its model and single cells on top of
// WindowTest.
class CueTableTest : public WindowTest {
protected:
    QTableView& table() { return window->cueTable().table(); }
    CueTableModel& model() { return window->cueTable().model(); }

    QModelIndex cell(int row, CueTableModel::Column column) { return model().index(row, column); }

    // Opens the in-place editor of a cell, as a double click does.
    template <typename Editor>
    Editor* edit(int row, CueTableModel::Column column) {
        // The view is focused and the cell made current before edit(). The widget found through
        // indexWidget is then cast to the expected editor type, so a null result means no editor
        // of that type opened.
        table().setFocus();
        table().setCurrentIndex(cell(row, column));
        table().edit(cell(row, column));
        auto* editor = qobject_cast<Editor*>(table().indexWidget(cell(row, column)));
        if (editor) {
            editor->setFocus();
            // Runs the event loop once so the focus change reaches the editor before the caller
            // types into it.
            QApplication::processEvents();
        }
        return editor;
    }

    // Leaves the editor by moving the focus to another control.
    void leave() {
        window->modelPicker().setFocus();
        // A condition that never holds makes waitUntil keep the event loop running for the whole
        // 30 ms, giving the commit on focus loss time to reach the state.
        waitUntil([] { return false; }, std::chrono::milliseconds(30));
    }

    QString shown(int row, CueTableModel::Column column) {
        return cell(row, column).data(Qt::DisplayRole).toString();
    }
};

TEST_F(CueTableTest, AStartPastTheEndAsksBeforeMovingTheCueAndEveryCommitIsOneUndoStep) {
    seed({cue(1.0, 10.0, "jedna"), cue(12.0, 14.0, "dva")});

    auto* start = edit<TimeField>(0, CueTableModel::start);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->text(), "00:00:01,000");
    start->selectAll();
    // 1:00:00 is read as one hour, shown in the alert as 01:00:00,000, which lies past the cue's
    // end of 10 s.
    QTest::keyClicks(start, "1:00:00");
    answerNextAlert("Cancel");
    leave();

    // After the end: the user is asked, and cancelling leaves the cue as it was.
    ASSERT_TRUE(waitUntil([&] { return !alertButtons.isEmpty(); }));
    EXPECT_EQ(alertButtons, (QStringList{"Move Subtitle", "Cancel"}));
    EXPECT_TRUE(alertText.contains("01:00:00,000")) << alertText.toStdString();
    EXPECT_DOUBLE_EQ(state->cues()[0].start, 1.0);
    EXPECT_DOUBLE_EQ(state->cues()[0].end, 10.0);
    EXPECT_EQ(shown(0, CueTableModel::start), "00:00:01,000");
    EXPECT_EQ(window->undoStack().count(), 0);

    // Moving keeps its length of 9 s, as one undo step.
    start = edit<TimeField>(0, CueTableModel::start);
    ASSERT_NE(start, nullptr);
    start->selectAll();
    // A start of 20 s keeps the 9-s length, so the end becomes 29. The cue then sorts after the
    // one at 12 s, which is why it is looked for at index 1.
    QTest::keyClicks(start, "0:00:20");
    alertButtons.clear();
    answerNextAlert("Move Subtitle");
    QTest::keyClick(start, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return state->cues()[1].lines[0] == "jedna"; }));
    EXPECT_DOUBLE_EQ(state->cues()[1].start, 20.0);
    EXPECT_DOUBLE_EQ(state->cues()[1].end, 29.0);
    EXPECT_EQ(window->undoStack().count(), 1);
    EXPECT_TRUE(state->hasUnsavedChanges());
}

TEST_F(CueTableTest, EnteringAndLeavingATimeFieldCommitsTheShownTimeAgain) {
    // One undo step, and a time finer than a millisecond becomes whole milliseconds.
    seed({cue(1.23456, 3.0, "jedna")});
    ASSERT_NE(edit<TimeField>(0, CueTableModel::start), nullptr);
    leave();
    // 1.23456 is shown as 00:00:01,235, so committing the shown text rounds the start to 1.235.
    ASSERT_TRUE(waitUntil([&] { return std::abs(state->cues()[0].start - 1.235) < 1e-9; }));
    EXPECT_EQ(window->undoStack().count(), 1);
}

TEST_F(CueTableTest, TimeFieldCommitsOnReturnAndARowMovesWhenItsStartPassesAnother) {
    seed({cue(1.0, 9.0, "první"), cue(4.0, 6.0, "druhý")});
    auto* start = edit<TimeField>(0, CueTableModel::start);
    ASSERT_NE(start, nullptr);
    start->selectAll();
    // A dot before the fraction is read as well as the comma used for display. 5.5 passes the
    // other cue's start of 4, so the rows swap while the number column still counts rows from 1.
    QTest::keyClicks(start, "00:00:05.5");
    QTest::keyClick(start, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return state->cues()[1].lines[0] == "první"; }));
    EXPECT_DOUBLE_EQ(state->cues()[1].start, 5.5);
    EXPECT_EQ(shown(0, CueTableModel::number), "1");
    EXPECT_EQ(shown(1, CueTableModel::number), "2");
    EXPECT_EQ(shown(0, CueTableModel::text), "druhý");
}

TEST_F(CueTableTest, UnreadableTimeBeepsFlashesRedAndCommitsNothing) {
    seed({cue(1.0, 3.0, "jedna")});
    const std::vector<SubtitleCue> before = state->cues();

    // Return keeps the field open, red, and shows the time again after 0.8 s.
    auto* end = edit<TimeField>(0, CueTableModel::end);
    ASSERT_NE(end, nullptr);
    end->selectAll();
    QTest::keyClicks(end, "abc");
    QTest::keyClick(end, Qt::Key_Return);
    // While the flash lasts, the editor's text colour is the failure colour and the typed text
    // stays in place.
    EXPECT_TRUE(end->isFlashingInvalid());
    EXPECT_EQ(end->palette().color(QPalette::Text), SymbolColors::failure());
    EXPECT_EQ(end->text(), "abc");
    // The 3-s limit leaves room beyond the 0.8-s flash.
    ASSERT_TRUE(waitUntil([&] { return !end->isFlashingInvalid(); }, std::chrono::seconds(3)));
    EXPECT_EQ(end->text(), "00:00:03,000");

    // Leaving with an unreadable time shows it red in the cell for 0.8 s, then the time.
    end->selectAll();
    QTest::keyClicks(end, "12:xx");
    leave();
    // Right after leaving, the cell still shows the unreadable text in the failure colour, while
    // the state keeps the old end throughout.
    EXPECT_EQ(shown(0, CueTableModel::end), "12:xx");
    EXPECT_EQ(cell(0, CueTableModel::end).data(Qt::ForegroundRole).value<QBrush>().color(),
              SymbolColors::failure());
    ASSERT_TRUE(waitUntil([&] { return shown(0, CueTableModel::end) == "00:00:03,000"; },
                          std::chrono::seconds(3)));
    // The control bar says what a time looks like.
    EXPECT_EQ(window->cueTable().notice().toolTip(),
              "Type a time as hours:minutes:seconds,milliseconds — for example 00:01:05,250.");

    // Neither attempt reached the state: the cues, the undo stack and the unsaved flag are as
    // seeded.
    EXPECT_EQ(state->cues(), before);
    EXPECT_EQ(window->undoStack().count(), 0);
    EXPECT_FALSE(state->hasUnsavedChanges());
}

TEST_F(CueTableTest, TextFieldCommitsOnlyChangedTextAndKeepsTheTypedLines) {
    seed({cue(1.0, 3.0, "jedna")});

    // Opening and leaving the text editor without a change adds no undo step and does not mark the
    // project changed.
    ASSERT_NE(edit<CueTextField>(0, CueTableModel::text), nullptr);
    leave();
    EXPECT_EQ(window->undoStack().count(), 0);
    EXPECT_FALSE(state->hasUnsavedChanges());

    // Two lines typed stay two lines, even where one line would fit.
    auto* text = edit<CueTextField>(0, CueTableModel::text);
    ASSERT_NE(text, nullptr);
    text->selectAll();
    QTest::keyClicks(text, "ahoj");
    // Shift+Return inserts a line break inside the editor; a plain Return commits.
    QTest::keyClick(text, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(text, "lampa");
    EXPECT_EQ(text->text(), "ahoj\nlampa");
    QTest::keyClick(text, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return state->cues()[0].lines.size() == 2; }));
    EXPECT_EQ(state->cues()[0].lines, (std::vector<std::string>{"ahoj", "lampa"}));
    EXPECT_EQ(shown(0, CueTableModel::text), "ahoj\nlampa");
    EXPECT_EQ(window->undoStack().count(), 1);
}

TEST_F(CueTableTest, OverlapsAndOverlongLinesAreMarkedWithTheReason) {
    const std::string longLine(85, 'a');
    // Rows 1 and 2 ([14, 18] and [17, 21]) overlap by one second. Row 3 has an 85-character line
    // against the 42 allowed, and row 4 has three lines against two.
    seed({cue(10, 13, "čtyři"), cue(14, 18, "pět"), cue(17, 21, "šest"), cue(22, 25, longLine),
          cue(26, 29, "jeden\ndva\ntři")});
    state->updateCueText(state->cues()[4].id, "jeden\ndva\ntři");
    // True when a cell's foreground is the caution colour, which both the overlap and the text
    // markings use.
    const auto caution = [&](int row, CueTableModel::Column column) {
        return cell(row, column).data(Qt::ForegroundRole).value<QBrush>().color() ==
               SymbolColors::caution();
    };
    const auto tip = [&](int row, CueTableModel::Column column) {
        return cell(row, column).data(Qt::ToolTipRole).toString().toStdString();
    };
    for (CueTableModel::Column column :
         {CueTableModel::number, CueTableModel::start, CueTableModel::end}) {
        EXPECT_FALSE(caution(0, column));
        EXPECT_TRUE(caution(1, column));
        EXPECT_TRUE(caution(2, column));
        EXPECT_FALSE(caution(3, column));
    }
    // Each overlapping row's tooltip names the other subtitle by its 1-based number and its times.
    EXPECT_EQ(tip(1, CueTableModel::start), "On screen at the same time as subtitle 3 "
                                            "(00:00:17,000 – 00:00:21,000): their times overlap.");
    EXPECT_EQ(tip(2, CueTableModel::number), "On screen at the same time as subtitle 2 "
                                             "(00:00:14,000 – 00:00:18,000): their times overlap.");
    EXPECT_EQ(tip(0, CueTableModel::start), "");

    EXPECT_FALSE(caution(0, CueTableModel::text));
    EXPECT_TRUE(caution(3, CueTableModel::text));
    EXPECT_EQ(tip(3, CueTableModel::text), "Line 1 has 85 characters; the rules allow 42.");
    EXPECT_TRUE(caution(4, CueTableModel::text));
    EXPECT_EQ(tip(4, CueTableModel::text), "3 lines; the rules allow 2.");

    // Longer lines allowed by the rules: no longer marked, at once.
    SegmentationSettings rules = state->settings();
    rules.maxLineLength = 90;
    state->setSettings(rules);
    // Raising maxLineLength to 90 clears the mark on the 85-character line with no further call.
    EXPECT_FALSE(caution(3, CueTableModel::text));

    // Moving a cue apart ends its overlap.
    state->updateCueEnd(state->cues()[1].id, 16.5);
    EXPECT_FALSE(caution(1, CueTableModel::start));
    EXPECT_FALSE(caution(2, CueTableModel::start));
}

TEST_F(CueTableTest, LengthAndReadingSpeedAreColouredByTheRules) {
    seed({cue(0.0, 0.96, "a"), cue(1.0, 1.94, "b"), cue(2.0, 9.04, "c"), cue(10.0, 17.06, "d"),
          cue(20.0, 20.0, "zero"), cue(21.0, 22.0, "seventeen chars!!"),
          cue(23.0, 24.0, "eighteen chars!!!!")});
    auto colour = [&](int row, CueTableModel::Column column) {
        return cell(row, column).data(Qt::ForegroundRole).value<QBrush>().color();
    };
    auto coloured = [&](int row, CueTableModel::Column column) {
        return cell(row, column).data(Qt::ForegroundRole).isValid();
    };
    // Lengths of 0.96 and 7.04 s pass, while 0.94 and 7.06 s are marked against the minimum of 1.0
    // s and the maximum of 7.0 s named in the tooltips.
    EXPECT_FALSE(coloured(0, CueTableModel::duration)); // 0.96 s
    EXPECT_TRUE(coloured(1, CueTableModel::duration));  // 0.94 s
    EXPECT_FALSE(coloured(2, CueTableModel::duration)); // 7.04 s
    EXPECT_TRUE(coloured(3, CueTableModel::duration));  // 7.06 s
    EXPECT_EQ(shown(1, CueTableModel::duration), "0.9 s");
    // The orange says why.
    EXPECT_EQ(cell(1, CueTableModel::duration).data(Qt::ToolTipRole).toString().toStdString(),
              "Shorter than the rules’ minimum of 1.0 s — hard to read in time.");
    EXPECT_EQ(cell(3, CueTableModel::duration).data(Qt::ToolTipRole).toString().toStdString(),
              "Longer than the rules’ maximum of 7.0 s.");
    // A cell that is not marked has only the column's name as its tooltip.
    EXPECT_EQ(cell(0, CueTableModel::duration).data(Qt::ToolTipRole).toString(), "Length");

    // A zero-length cue has no finite reading speed, so it shows inf in the failure colour with
    // the help text for speeds that are too high.
    EXPECT_EQ(shown(4, CueTableModel::cps), "inf");
    EXPECT_EQ(colour(4, CueTableModel::cps), SymbolColors::failure());
    EXPECT_EQ(cell(4, CueTableModel::cps).data(Qt::ToolTipRole).toString(),
              text(TextKey::cpsHelpHigh));
    // 17 characters in 1 s is exactly 17 per second, at the limit and not marked. 18 characters in
    // 1 s goes over it, until maxCPS is raised to 20.
    EXPECT_FALSE(coloured(5, CueTableModel::cps)); // exactly maxCPS
    EXPECT_EQ(cell(5, CueTableModel::cps).data(Qt::ToolTipRole).toString(), text(TextKey::cpsHelp));
    EXPECT_TRUE(coloured(6, CueTableModel::cps));

    // A rule change recolours at once.
    SegmentationSettings rules = state->settings();
    rules.maxCPS = 20;
    state->setSettings(rules);
    EXPECT_FALSE(coloured(6, CueTableModel::cps));
}

TEST_F(CueTableTest, SelectionMovesThePreviewAndTheControlBarFollowsIt) {
    seed({cue(1.0, 3.0, "jedna"), cue(5.0, 7.0, "dva")});
    auto& bar = window->cueTable();
    auto buttons = bar.findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 2); // start here, end here
    for (QPushButton* button : buttons) {
        EXPECT_FALSE(button->isEnabled());
    }

    table().selectRow(1);
    ASSERT_TRUE(state->selectedCueID().has_value());
    EXPECT_EQ(*state->selectedCueID(), state->cues()[1].id);
    // Selecting the cue that starts at 5.0 moves the preview to 5.01, just inside the cue.
    EXPECT_DOUBLE_EQ(state->player()->currentTime(), 5.01);
    for (QPushButton* button : buttons) {
        EXPECT_TRUE(button->isEnabled());
    }

    // A selection made by the program moves the preview too; deleting leaves it.
    state->addCue();
    // addCue selects the new cue, so the view shows one selected row.
    EXPECT_EQ(table().selectionModel()->selectedRows().size(), 1);
    const double added = state->player()->currentTime();
    state->deleteSelectedCue();
    EXPECT_TRUE(table().selectionModel()->selectedRows().isEmpty());
    EXPECT_DOUBLE_EQ(state->player()->currentTime(), added);

    // Without a player the two playhead buttons stay disabled.
    seed({cue(1.0, 3.0, "jedna")}, false);
    table().selectRow(0);
    ASSERT_TRUE(state->selectedCueID().has_value());
    for (QPushButton* button : buttons) {
        EXPECT_FALSE(button->isEnabled());
    }
}

TEST_F(CueTableTest, ControlBarDropsItsButtonTextsOnlyWhenNarrow) {
    seed({cue(1.0, 3.0, "jedna")});
    auto* add = window->cueTable().findChild<QToolButton*>();
    ASSERT_NE(add, nullptr);
    // With the rules panel hidden at 1400 × 800, the button shows its text beside the icon. With
    // the panel shown at 400 × 300, it shows only the icon and keeps the text as its tooltip.
    // Widening the window again restores the text.
    state->setShowSettings(false);
    window->resize(1400, 800);
    QApplication::processEvents();
    EXPECT_EQ(add->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    state->setShowSettings(true);
    QApplication::processEvents();
    window->resize(400, 300); // the narrowest: the table at its minimum beside the panels
    QApplication::processEvents();
    EXPECT_EQ(add->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_EQ(add->toolTip(), text(TextKey::addCue));
    window->resize(1400, 800);
    QApplication::processEvents();
    EXPECT_EQ(add->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
}

} // namespace
} // namespace vendra::testing
