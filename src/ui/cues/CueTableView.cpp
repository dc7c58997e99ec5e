/*
 * Shows the cue model in a table above a control bar, and keeps the table's selection and the
 * state's selected cue in step in both directions. Edits pass through a delegate that creates
 * TimeField and CueTextField editors, rejects unreadable times before they close, and forwards
 * times, texts and splits to the state. While the player runs, the view selects the cue under the
 * playhead. A selection made any other way seeks the player to just after that cue's start.
 * Notices from refused edits appear in the bar until a timer clears them, and the bar's buttons
 * drop their texts when the view gets too narrow.
 */
#include "ui/cues/CueTableView.h"

#include "app/state/AppState.h"
#include "ui/Symbols.h"
#include "ui/cues/CueFields.h"
#include "ui/cues/CueTableModel.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace vendra {
namespace {

// Gives none for an invalid index or text that does not parse as an identifier.
std::optional<Uuid> cueIdOf(const QModelIndex& index) {
    return Uuid::parse(index.data(CueTableModel::cueIdRole).toString().toStdString());
}

} // namespace

CueFieldDelegate::CueFieldDelegate(AppState& state, CueTableModel& model, QObject* parent)
    : QStyledItemDelegate(parent), state_(state), model_(model) {}

QWidget* CueFieldDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                        const QModelIndex& index) const {
    // Number, length and reading speed get no editor, which matches the model's flags.
    switch (index.column()) {
    case CueTableModel::start:
    case CueTableModel::end: {
        auto* field = new TimeField(parent);
        // Fills its background so that the cell's own text does not show through behind the
        // editor.
        field->setAutoFillBackground(true);
        return field;
    }
    case CueTableModel::text: {
        auto* field = new CueTextField(parent);
        connect(field, &CueTextField::submitted, this, [this, field] {
            // createEditor is const while signals are not, hence the const_cast; commit comes
            // before close so the text reaches setModelData.
            emit const_cast<CueFieldDelegate*>(this)->commitData(field);
            emit const_cast<CueFieldDelegate*>(this)->closeEditor(field);
        });
        connect(field, &CueTextField::splitRequested, this,
                [this, field, index = QPersistentModelIndex(index)](const QString& before,
                                                                    const QString& after) {
                    auto* self = const_cast<CueFieldDelegate*>(this);
                    const std::optional<Uuid> id = cueIdOf(index);
                    if (!id ||
                        !state_.splitCueAtText(*id, before.toStdString(), after.toStdString())) {
                        // On refusal the editor stays open with its text, so the user can move the
                        // cursor and try again.
                        emit self->splitRefused();
                        return;
                    }
                    // Closing without commitData leaves the text to the split itself, which
                    // receives both halves.
                    emit self->closeEditor(field);
                });
        return field;
    }
    default:
        return nullptr;
    }
}

void CueFieldDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    // A field that is not yet focused, or whose flash has just ended, takes the model's time; a
    // focused one keeps the typing in progress.
    if (auto* time = qobject_cast<TimeField*>(editor)) {
        // A field being edited keeps what the user typed.
        if (!time->hasFocus() || time->isFlashingInvalid()) {
            time->setValue(index.data(Qt::EditRole).toDouble());
        }
    } else if (auto* field = qobject_cast<CueTextField*>(editor)) {
        if (!field->hasFocus()) {
            field->setText(index.data(Qt::EditRole).toString());
        }
    }
}

void CueFieldDelegate::setModelData(QWidget* editor, QAbstractItemModel*,
                                    const QModelIndex& index) const {
    // Without an identifier nothing is written.
    const std::optional<Uuid> id = cueIdOf(index);
    if (!id) {
        return;
    }
    if (auto* time = qobject_cast<TimeField*>(editor)) {
        const std::optional<double> seconds = time->parsed();
        if (!seconds) {
            // Reached when a commit is not caught by the key filter, for example when focus leaves
            // the editor; the editor then closes and the cell shows the typed text in red.
            QApplication::beep();
            model_.flashInvalid(*id, CueTableModel::Column(index.column()), time->text());
            emit const_cast<CueFieldDelegate*>(this)->unreadableTime();
            return;
        }
        // The edit may ask the user (a start past the end): that question must not open while
        // the editor is being committed and closed, so it runs right after, from the event loop.
        const bool isStart = index.column() == CueTableModel::start;
        // The queued call captures only copies of the state pointer, identifier, column choice and
        // seconds, because the editor and index may be gone when it runs. Using the state as
        // context drops the call if the state is destroyed first.
        QMetaObject::invokeMethod(
            &state_,
            [state = &state_, id = *id, isStart, seconds = *seconds] {
                if (isStart) {
                    state->updateCueStart(id, seconds);
                } else {
                    state->updateCueEnd(id, seconds);
                }
            },
            Qt::QueuedConnection);
    } else if (auto* field = qobject_cast<CueTextField*>(editor)) {
        const QString typed = field->text();
        // An unchanged text makes no state call, so opening and leaving the editor records
        // nothing.
        if (typed == index.data(Qt::EditRole).toString()) {
            return;
        }
        state_.updateCueText(*id, typed.toStdString());
    }
}

void CueFieldDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex&) const {
    // The editor covers exactly the cell; rows are sized for two text lines, which fits the text
    // field's two-line hint.
    editor->setGeometry(option.rect);
}

bool CueFieldDelegate::eventFilter(QObject* object, QEvent* event) {
    if (auto* time = qobject_cast<TimeField*>(object); time && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Tab and Backtab count as submits because the base filter commits on them and moves to
        // the next cell.
        const bool submits = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                             key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (submits && !time->parsed()) {
            // Stays open, red, and shows its time again after the flash.
            time->flashInvalid();
            emit unreadableTime();
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

CueTableView::CueTableView(AppState& state, QWidget* parent)
    : QWidget(parent), state_(state), model_(new CueTableModel(state, this)),
      table_(new QTableView), addButton_(new QToolButton), deleteButton_(new QToolButton),
      duplicateButton_(new QToolButton), startHereButton_(new QPushButton),
      endHereButton_(new QPushButton), notice_(new QLabel) {
    // The table, buttons and notice are created without parents and are owned through the layouts
    // below.
    table_->setModel(model_);
    // The delegate is owned by the table and writes to the same state and model as the view.
    auto* delegate = new CueFieldDelegate(state_, *model_, table_);
    table_->setItemDelegate(delegate);
    connect(delegate, &CueFieldDelegate::unreadableTime, this,
            [this] { showNotice(text(TextKey::timeFormatHint)); });
    connect(delegate, &CueFieldDelegate::splitRefused, this, [this] {
        QApplication::beep();
        showNotice(text(TextKey::splitAtCursorRefused));
    });
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // AnyKeyPressed lets typing on a selected row start editing its current cell straight away.
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                            QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    table_->setSortingEnabled(false);
    table_->setAlternatingRowColors(true);
    table_->setShowGrid(false);
    table_->setWordWrap(false);
    table_->setTextElideMode(Qt::ElideRight);
    table_->setFrameShape(QFrame::NoFrame);
    table_->verticalHeader()->setVisible(false);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed row height of two lines plus 12 px, for example 16 × 2 + 12 = 44 px, so the two-line
    // text editor fits.
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().lineSpacing() * 2 + 12);
    table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QHeaderView* header = table_->horizontalHeader();
    header->setSectionsMovable(false);
    header->setHighlightSections(false);
    header->setSectionResizeMode(QHeaderView::Fixed);
    // Only the text column stretches; the other columns keep these pixel widths.
    header->setSectionResizeMode(CueTableModel::text, QHeaderView::Stretch);
    header->resizeSection(CueTableModel::number, 36);
    header->resizeSection(CueTableModel::start, 104);
    header->resizeSection(CueTableModel::end, 104);
    header->resizeSection(CueTableModel::duration, 56);
    header->resizeSection(CueTableModel::cps, 40);
    header->setMinimumSectionSize(30);

    auto* bar = new QWidget;
    // Kept so that fitControlBar can compare the bar's width with the view's.
    controlBar_ = bar;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(8);
    for (QToolButton* button : {addButton_, deleteButton_, duplicateButton_}) {
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        button->setIconSize(QSize(16, 16));
        row->addWidget(button);
    }
    addButton_->setIcon(symbolIcon(Symbol::plus));
    deleteButton_->setIcon(symbolIcon(Symbol::trash));
    duplicateButton_->setIcon(symbolIcon(Symbol::duplicate));
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    divider->setFixedHeight(16);
    row->addWidget(divider);
    row->addWidget(startHereButton_);
    row->addWidget(endHereButton_);
    row->addWidget(notice_, 1);
    bar->setMinimumHeight(0);

    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(table_, 1);
    layout->addWidget(line);
    layout->addWidget(bar);

    connect(addButton_, &QToolButton::clicked, &state_, &AppState::addCue);
    // Delete acts on every selected row, in list order; duplicate and the time buttons act only on
    // the state's single selected cue.
    connect(deleteButton_, &QToolButton::clicked, this,
            [this] { state_.deleteCues(selectedCueIds()); });
    connect(duplicateButton_, &QToolButton::clicked, &state_, &AppState::duplicateSelectedCue);
    connect(startHereButton_, &QPushButton::clicked, &state_,
            &AppState::setSelectedStartToPlayhead);
    connect(endHereButton_, &QPushButton::clicked, &state_, &AppState::setSelectedEndToPlayhead);

    // selectionFromState and selectCues block these signals while they change the selection, so a
    // selection set from the state is not sent back to it.
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CueTableView::selectionFromTable);
    // A reset has cleared the selection; it is set again from the state without moving the player.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { selectionFromState(false); });
    notice_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    notice_->setStyleSheet(QStringLiteral("color: #e87b0c;"));
    noticeTimer_.setSingleShot(true);
    noticeTimer_.setInterval(noticeMilliseconds);
    connect(&noticeTimer_, &QTimer::timeout, this, [this] { showNotice(QString()); });
    // Both connections to this signal run in the order they are made: the selection first, then
    // the buttons.
    connect(&state_, &AppState::selectedCueIDChanged, this, [this] { selectionFromState(true); });
    connect(&state_, &AppState::selectedCueIDChanged, this, &CueTableView::refreshButtons);
    connect(&state_, &AppState::playerChanged, this, &CueTableView::refreshButtons);
    connect(&state_, &AppState::cuesChanged, this, &CueTableView::refreshButtons);
    // A replaced player needs its time signal connected again.
    connect(&state_, &AppState::playerChanged, this, &CueTableView::attachPlayer);

    attachPlayer();
    selectionFromState(false);
    retranslate();
}

void CueTableView::selectionFromTable() {
    QItemSelectionModel* selection = table_->selectionModel();
    const QModelIndexList rows = selection->selectedRows();
    if (rows.isEmpty()) {
        state_.setSelectedCueID(std::nullopt);
        return;
    }
    // The row last clicked or moved to is the one the single-cue commands act on.
    const QModelIndex current = selection->currentIndex();
    // The current row is used when it is selected, otherwise the first entry of selectedRows,
    // which need not be the top row.
    state_.setSelectedCueID(cueIdOf(
        current.isValid() && selection->isRowSelected(current.row()) ? current : rows.front()));
}

std::vector<Uuid> CueTableView::selectedCueIds() const {
    QModelIndexList rows = table_->selectionModel()->selectedRows();
    // Sorting by row gives identifiers in list order, whatever order the rows were selected in.
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::vector<Uuid> ids;
    for (const QModelIndex& row : rows) {
        if (const std::optional<Uuid> id = cueIdOf(row)) {
            ids.push_back(*id);
        }
    }
    return ids;
}

void CueTableView::selectCues(const std::vector<Uuid>& ids) {
    QItemSelection rows;
    for (const Uuid& id : ids) {
        // Identifiers with no row are skipped.
        if (const std::optional<int> row = model_->rowOf(id)) {
            rows.select(model_->index(*row, 0),
                        model_->index(*row, CueTableModel::columnCount_ - 1));
        }
    }
    // With signals blocked the view does not repaint by itself and the state is not told, so the
    // viewport is updated by hand.
    const QSignalBlocker quiet(table_->selectionModel());
    table_->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
    table_->viewport()->update();
}

void CueTableView::attachPlayer() {
    // Disconnecting an empty connection, as on the first call, does nothing.
    disconnect(playerConnection_);
    if (PlayerModel* player = state_.player()) {
        playerConnection_ =
            connect(player, &PlayerModel::currentTimeChanged, this, &CueTableView::followPlayhead);
    }
}

void CueTableView::followPlayhead(double seconds) {
    PlayerModel* player = state_.player();
    // An open cell editor keeps its row.
    const QWidget* focus = QApplication::focusWidget();
    // Nothing follows while paused, without a player, or while an editor in the table holds focus.
    if (!player || !player->isPlaying() || (focus && table_->viewport()->isAncestorOf(focus))) {
        return;
    }
    // In a gap between cues there is no index, and the previous selection stays.
    const std::optional<std::size_t> index = cueIndexAt(state_.cues(), seconds);
    if (!index || state_.selectedCueID() == state_.cues()[*index].id) {
        return;
    }
    // following_ stops selectionFromState from seeking back to the cue's start during playback;
    // this relies on the state's signal being delivered within this call.
    following_ = true;
    state_.setSelectedCueID(state_.cues()[*index].id);
    following_ = false;
}

void CueTableView::selectionFromState(bool movePreview) {
    const std::optional<Uuid>& id = state_.selectedCueID();
    // An identifier whose cue has no row, such as a cue just deleted, is treated like no
    // selection.
    const std::optional<int> row = id ? model_->rowOf(*id) : std::nullopt;
    QItemSelectionModel* selection = table_->selectionModel();
    if (!row) {
        if (selection->hasSelection()) {
            const QSignalBlocker quiet(selection);
            selection->clearSelection();
            table_->viewport()->update();
        }
        return;
    }
    const QModelIndex first = model_->index(*row, 0);
    // An already selected row keeps the whole multi-row selection untouched.
    if (!selection->isRowSelected(*row)) {
        const QSignalBlocker quiet(selection);
        selection->select(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        selection->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
        table_->viewport()->update();
    }
    table_->scrollTo(first);
    if (movePreview && !following_ && state_.player()) {
        // Seeks 0.01 s past the start, for example to 12.51 for a cue starting at 12.5, so the
        // position lies inside the cue rather than on its boundary.
        state_.player()->seek(state_.cues()[size_t(*row)].start + 0.01);
    }
}

void CueTableView::showNotice(const QString& notice) {
    notice_->setToolTip(notice);
    // Elided to the label's current width, at least 40 px; the full notice stays in the tooltip.
    notice_->setText(
        notice_->fontMetrics().elidedText(notice, Qt::ElideRight, std::max(40, notice_->width())));
    // An empty notice clears the bar and stops the timer; any other notice restarts the full wait.
    if (notice.isEmpty()) {
        noticeTimer_.stop();
    } else {
        noticeTimer_.start();
    }
}

void CueTableView::refreshButtons() {
    // A selection counts only if the cue still has a row; the time buttons also need a player.
    const bool selected =
        state_.selectedCueID() && model_->rowOf(*state_.selectedCueID()).has_value();
    deleteButton_->setEnabled(selected);
    duplicateButton_->setEnabled(selected);
    startHereButton_->setEnabled(selected && state_.player());
    endHereButton_->setEnabled(selected && state_.player());
}

void CueTableView::retranslate() {
    addButton_->setText(text(TextKey::addCue));
    addButton_->setToolTip(text(TextKey::addCue));
    deleteButton_->setText(text(TextKey::deleteCue));
    deleteButton_->setToolTip(text(TextKey::deleteCue));
    duplicateButton_->setText(text(TextKey::duplicateCue));
    duplicateButton_->setToolTip(text(TextKey::duplicateCue));
    startHereButton_->setText(text(TextKey::setStartHere));
    startHereButton_->setToolTip(text(TextKey::setStartHereHelp));
    endHereButton_->setText(text(TextKey::setEndHere));
    endHereButton_->setToolTip(text(TextKey::setEndHereHelp));
    // The header texts come from the text lookup, so the header is told that all columns changed.
    emit model_->headerDataChanged(Qt::Horizontal, 0, CueTableModel::columnCount_ - 1);
    refreshButtons();
}

void CueTableView::fitControlBar() {
    const std::array buttons = {addButton_, deleteButton_, duplicateButton_};
    // The full text style is set first so that the bar's size hint measures the widest layout
    // before falling back to icons only.
    for (QToolButton* button : buttons) {
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    if (controlBar_->sizeHint().width() > width()) {
        for (QToolButton* button : buttons) {
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        }
    }
}

bool CueTableView::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        // A language change alters the button texts and so their widths, hence the refit after
        // retranslating.
        retranslate();
        fitControlBar();
    } else if (event->type() == QEvent::Resize) {
        fitControlBar();
    }
    return QWidget::event(event);
}

} // namespace vendra
