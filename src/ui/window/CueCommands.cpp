/*
 * Builds the window's cue commands as QActions parented to the window. Each is registered through
 * add with an object name, a label key and a shortcut, and kept in actions_ so the menus can pick
 * it up by name. The constructor adds them all, labels them through retranslate, then ties refresh
 * to the state's cue, player and selection signals so that enabling follows the state. Nudge
 * actions come in sets of four per edge from addNudges. The two dialogs are made on first use and
 * held by QPointer, so a destroyed dialog is made again.
 */
#include "ui/window/CueCommands.h"

#include "app/state/AppState.h"
#include "ui/cues/CueTableView.h"
#include "ui/cues/FindReplaceDialog.h"
#include "ui/cues/ShiftTimesDialog.h"

#include <QAction>
#include <QApplication>
#include <QTableView>
#include <QWidget>
#include <stdexcept>
#include <string>

namespace vendra {

// Every action must be added before retranslate and refresh run, because refresh looks actions up
// by name and action throws on a name that was never added.
CueCommands::CueCommands(AppState& state, CueTableView& table, QWidget& window)
    : QObject(&window), state_(state), table_(table), window_(window) {
    // Does nothing while no player exists; refresh also greys the action out in that case.
    add("playPause", TextKey::playPause, QKeySequence(Qt::Key_Space), [this] {
        if (PlayerModel* player = state_.player()) {
            player->togglePlayback();
        }
    });
    add("playCue", TextKey::playCue, QKeySequence(Qt::CTRL | Qt::Key_P),
        [this] { state_.playSelectedCue(); });
    add("previousCue", TextKey::previousCue, QKeySequence(Qt::ALT | Qt::Key_Up),
        [this] { state_.selectNeighbourCue(-1); });
    add("nextCue", TextKey::nextCue, QKeySequence(Qt::ALT | Qt::Key_Down),
        [this] { state_.selectNeighbourCue(1); });
    add("setStartHere", TextKey::setStartHere, QKeySequence(Qt::ALT | Qt::Key_Home),
        [this] { state_.setSelectedStartToPlayhead(); });
    add("setEndHere", TextKey::setEndHere, QKeySequence(Qt::ALT | Qt::Key_End),
        [this] { state_.setSelectedEndToPlayhead(); });
    addNudges("start", CueEdge::start);
    addNudges("end", CueEdge::end);
    addNudges("cue", CueEdge::whole);
    // splitSelectedCue returns false when it cannot split; the refusal beeps and puts the reason
    // in the table's notice.
    add("splitCue", TextKey::splitCue, QKeySequence(Qt::CTRL | Qt::Key_K), [this] {
        if (!state_.splitSelectedCue()) {
            refuse(TextKey::splitRefused);
        }
    });
    add("mergeCues", TextKey::mergeCues, QKeySequence(Qt::CTRL | Qt::Key_M),
        [this] { state_.mergeSelectedCueWithNext(); });
    // Opens the dialog only when rows are selected; its callback reads the selection again when
    // the user confirms, not now.
    add("shiftTimes", TextKey::shiftTimes, QKeySequence(Qt::CTRL | Qt::Key_T), [this] {
        if (!table_.selectedCueIds().empty()) {
            shiftDialog().start();
        }
    });
    // show, raise and activateWindow bring a dialog that is already open to the front and give it
    // focus, as well as opening a new one.
    add("findReplace", TextKey::findReplace, QKeySequence::Find, [this] {
        FindReplaceDialog& dialog = findDialog();
        dialog.show();
        dialog.raise();
        dialog.activateWindow();
    });
    retranslate();
    for (auto signal :
         {&AppState::cuesChanged, &AppState::playerChanged, &AppState::selectedCueIDChanged}) {
        connect(&state_, signal, this, &CueCommands::refresh);
    }
    // Sets the first enabled states before any of the signals above has fired.
    refresh();
}

// A linear search by object name. Nudge names are built as prefix plus suffix, so "start" and
// "FrameLater" give "startFrameLater". An unknown name throws std::logic_error instead of
// returning a reference.
QAction& CueCommands::action(const char* name) const {
    for (QAction* action : actions_) {
        if (action->objectName() == QLatin1String(name)) {
            return *action;
        }
    }
    throw std::logic_error(std::string("no cue command named ") + name);
}

// Every action first takes the selection's state, then the ones that depend on something else are
// overridden. For example, with a cue selected but no player, mergeCues stays enabled while
// playCue and splitCue are disabled.
void CueCommands::refresh() {
    const bool player = state_.player() != nullptr;
    const bool selected = state_.selectedCueID().has_value();
    const bool cues = !state_.cues().empty();
    for (QAction* command : actions_) {
        command->setEnabled(selected);
    }
    action("playPause").setEnabled(player);
    for (const char* name : {"playCue", "setStartHere", "setEndHere", "splitCue"}) {
        action(name).setEnabled(player && selected);
    }
    for (const char* name : {"previousCue", "nextCue", "findReplace"}) {
        action(name).setEnabled(cues);
    }
}

// The action is parented to the window and lives as long as the window does. Its text stays empty
// until retranslate reads its key from labels_.
QAction* CueCommands::add(const char* name, TextKey label, QKeySequence shortcut,
                          std::function<void()> run) {
    auto* action = new QAction(&window_);
    labels_.insert(action, label);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    // Connecting with this object as context drops the call once this object is destroyed.
    connect(action, &QAction::triggered, this, std::move(run));
    actions_.append(action);
    return action;
}

// Adds four actions for one edge, named prefix plus suffix, e.g. "endFrameEarlier". MainWindow
// builds the same names to fill its move menus, so the suffixes have to stay in step with it.
void CueCommands::addNudges(const char* prefix, CueEdge edge) {
    // The modifier names the time moved (Ctrl the start, Alt the end) and Shift makes the step
    // one frame; left and right go earlier and later. The whole cue moves with Ctrl and Page Up
    // or Page Down, earlier being up the table.
    const bool whole = edge == CueEdge::whole;
    const Qt::KeyboardModifier modifier =
        edge == CueEdge::end ? Qt::AltModifier : Qt::ControlModifier;
    const Qt::Key earlier = whole ? Qt::Key_PageUp : Qt::Key_Left;
    const Qt::Key later = whole ? Qt::Key_PageDown : Qt::Key_Right;
    const struct {
        const char* suffix;
        TextKey label;
        Qt::Key key;
        double delta;
        bool fine;
    } steps[] = {{"Earlier", TextKey::stepEarlier, earlier, -nudgeStep, false},
                 {"Later", TextKey::stepLater, later, nudgeStep, false},
                 {"FrameEarlier", TextKey::frameEarlier, earlier, -frameStep, true},
                 {"FrameLater", TextKey::frameLater, later, frameStep, true}};
    for (const auto& step : steps) {
        // The fine steps add Shift to the edge's modifier. For the end, Alt+Shift+Left moves it
        // one frame earlier; for the whole cue, Ctrl+Shift+Page Up does.
        const QKeyCombination keys(step.fine ? modifier | Qt::ShiftModifier : modifier, step.key);
        // name is a temporary, but add copies it into the action's object name before it goes out
        // of scope.
        const std::string name = std::string(prefix) + step.suffix;
        add(name.c_str(), step.label, QKeySequence(keys), [this, edge, delta = step.delta] {
            // A cell being edited would lose what was typed when the list changes under it.
            const QWidget* focus = QApplication::focusWidget();
            // Any widget inside the table's viewport counts, which includes the cell editor.
            if (focus && table_.table().viewport()->isAncestorOf(focus)) {
                return;
            }
            // A refusal is reported only when a cue is selected; with nothing selected the nudge
            // does nothing and stays silent.
            if (!state_.nudgeSelectedCue(edge, delta) && state_.selectedCueID()) {
                refuse(TextKey::moveRefused);
            }
        });
    }
}

void CueCommands::refuse(TextKey reason) {
    QApplication::beep();
    table_.showNotice(text(reason));
}

ShiftTimesDialog& CueCommands::shiftDialog() {
    if (!shift_) {
        // The callback's result tells the dialog whether the shift applied. After a shift the same
        // ids are selected again, so the moved rows stay highlighted.
        shift_ = new ShiftTimesDialog(
            [this](double offset) {
                const std::vector<Uuid> ids = table_.selectedCueIds();
                if (!state_.shiftCues(ids, offset)) {
                    return false;
                }
                table_.selectCues(ids);
                return true;
            },
            &window_);
    }
    return *shift_;
}

FindReplaceDialog& CueCommands::findDialog() {
    if (!find_) {
        // Parented to the window, so it goes with it; the QPointer then reads null and the next
        // call makes a new one.
        find_ = new FindReplaceDialog(state_, &window_);
    }
    return *find_;
}

// Reads each action's key from labels_, so the texts follow the current interface language.
void CueCommands::retranslate() {
    for (QAction* action : actions_) {
        action->setText(text(labels_.value(action)));
    }
}

} // namespace vendra
