#pragma once

#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QWidget>
#include <vector>

class QLabel;
class QToolButton;
class QPushButton;

namespace vendra {

class AppState;
struct Uuid;
class CueTableModel;

// The in-place editors of the cue table: a TimeField for starts and ends, a CueTextField for
// texts. Applying a time (Return, Tab, or leaving the field) commits every readable time, even
// an unchanged one, right after the editor has closed; an unreadable one beeps, flashes red and
// reports unreadableTime, committing nothing. Applying a text commits only a changed text,
// keeping the lines the user typed. The text field's split key cuts the cue at the cursor, with
// the edited text, and closes the editor; a refused split reports splitRefused and leaves the
// editor open.
class CueFieldDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    CueFieldDelegate(AppState& state, CueTableModel& model, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

signals:
    // A time field held text that is not a time.
    void unreadableTime();
    // The text cursor had no word on one side, or a part would be too short.
    void splitRefused();

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    AppState& state_;
    CueTableModel& model_;
};

// The cue table with its control bar: one row per cue, a selection of one or more rows whose
// current row is the application state's selection (selecting a cue moves the preview to 0.01 s
// after its start), in-place editing of start, end and text, and buttons to add, delete and
// duplicate cues and to set the selected cue's start or end to the preview position. While the
// preview plays, the table follows it: the cue under the playhead becomes the selected one.
class CueTableView : public QWidget {
    Q_OBJECT

public:
    explicit CueTableView(AppState& state, QWidget* parent = nullptr);

    QTableView& table() { return *table_; }
    CueTableModel& model() { return *model_; }
    // The control bar's notice: what an edit needs to know (the form of a time), shown for
    // noticeMilliseconds.
    QLabel& notice() { return *notice_; }
    static constexpr int noticeMilliseconds = 8000;
    void showNotice(const QString& notice);

    // The cues of the selected rows, in list order.
    std::vector<Uuid> selectedCueIds() const;
    // Selects the rows of these cues, keeping the state's selected cue as the current row.
    void selectCues(const std::vector<Uuid>& ids);

    bool event(QEvent* event) override;

private:
    void selectionFromTable();
    void selectionFromState(bool movePreview);
    void refreshButtons();
    void attachPlayer();
    void followPlayhead(double seconds);
    void retranslate();
    // The add, delete and duplicate buttons show their texts while the bar has room for them
    // and only their symbols (texts stay as tooltips) when the table is narrow.
    void fitControlBar();

    AppState& state_;
    CueTableModel* model_;
    QTableView* table_;
    QToolButton* addButton_;
    QToolButton* deleteButton_;
    QToolButton* duplicateButton_;
    QPushButton* startHereButton_;
    QPushButton* endHereButton_;
    QLabel* notice_;
    QTimer noticeTimer_;
    QWidget* controlBar_ = nullptr;
    QMetaObject::Connection playerConnection_;
    // Set while the selection follows the playhead, which must not seek the preview.
    bool following_ = false;
};

} // namespace vendra
