#pragma once

#include "app/state/CueTiming.h"
#include "localization/TextKey.h"

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QAction;
class QWidget;

namespace vendra {

class AppState;
class CueTableView;
class FindReplaceDialog;
class ShiftTimesDialog;

// The window's keyboard timing and editing aids on the cues: playback (Space plays and pauses
// from anywhere but a text field, whose own keys come first), playing the selected cue, moving
// between cues, setting and nudging times, splitting, merging, shifting the selected rows and
// find and replace. Each is an action named for the menus and the table's context menu; what is
// refused beeps and says why in the table's notice.
class CueCommands : public QObject {
    Q_OBJECT

public:
    CueCommands(AppState& state, CueTableView& table, QWidget& window);

    // Every action, each with its object name.
    const QList<QAction*>& actions() const { return actions_; }
    // The dialogs, made on first use.
    ShiftTimesDialog& shiftDialog();
    FindReplaceDialog& findDialog();

    void retranslate();

private:
    // Greys out what cannot apply now: commands on the selected cue without one, playback and
    // the playhead's commands without a player, moving and searching without cues.
    void refresh();
    QAction* add(const char* name, TextKey label, QKeySequence shortcut, std::function<void()> run);
    QAction& action(const char* name) const;
    void addNudges(const char* prefix, CueEdge edge);
    void refuse(TextKey reason);

    AppState& state_;
    CueTableView& table_;
    QWidget& window_;
    QList<QAction*> actions_;
    QHash<QAction*, TextKey> labels_;
    QPointer<ShiftTimesDialog> shift_;
    QPointer<FindReplaceDialog> find_;
};

} // namespace vendra
