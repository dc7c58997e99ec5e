/*
 * Mirrors the state's cue order as a list of identifiers, plus one overlap partner per row, and
 * rebuilds both whenever the state reports changed cues. Cell contents are read straight from the
 * state's cue list by row number. The identifier list is used for finding a cue's row and for
 * choosing between a contents refresh and a full reset. Colours and tooltips are worked out on
 * every request from the current segmentation settings. Rejected time entries sit in a hash keyed
 * by identifier and column, and are shown in place of the time until a timer removes them.
 */
#include "ui/cues/CueTableModel.h"

#include "app/state/AppState.h"
#include "app/state/CueChecks.h"
#include "files/Exporters.h"
#include "ui/Symbols.h"
#include "ui/cues/CueFields.h"

#include <QApplication>
#include <QPalette>
#include <QTimer>
#include <cmath>
#include <cstdio>

namespace vendra {

CueTableModel::CueTableModel(AppState& state, QObject* parent)
    : QAbstractTableModel(parent), state_(state), overlaps_(overlapPartners(state_.cues())) {
    for (const SubtitleCue& cue : state_.cues()) {
        rows_.push_back(cue.id);
    }
    connect(&state_, &AppState::cuesChanged, this, &CueTableModel::takeCues);
    connect(&state_, &AppState::settingsChanged, this, [this] {
        if (!rows_.empty()) {
            // Only columns duration through text depend on the rules; number, start and end are
            // coloured by overlaps, which settings do not change.
            emit dataChanged(index(0, duration), index(int(rows_.size()) - 1, text));
        }
    });
}

void CueTableModel::takeCues() {
    // The overlap table is recomputed even when the rows stay, because changed times can create or
    // remove overlaps.
    overlaps_ = overlapPartners(state_.cues());
    std::vector<Uuid> ids;
    ids.reserve(state_.cues().size());
    for (const SubtitleCue& cue : state_.cues()) {
        ids.push_back(cue.id);
    }
    if (ids == rows_) {
        // The same cues in the same order: only their contents changed, and the rows (with an
        // editor that may be open in one of them) stay.
        if (!rows_.empty()) {
            emit dataChanged(index(0, 0), index(int(rows_.size()) - 1, columnCount_ - 1));
        }
        return;
    }
    // A reset closes any open editor and clears the view's selection; the view restores the
    // selection from the state when it sees modelReset.
    beginResetModel();
    rows_ = std::move(ids);
    endResetModel();
}

int CueTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int CueTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columnCount_;
}

const SubtitleCue* CueTableModel::cueAt(int row) const {
    // Indexes the state's list directly rather than rows_, so it relies on the two being in step
    // after takeCues.
    if (row < 0 || row >= int(state_.cues().size())) {
        return nullptr;
    }
    return &state_.cues()[size_t(row)];
}

std::optional<int> CueTableModel::rowOf(const Uuid& id) const {
    // Linear scan, so looking up a row costs time in proportion to the number of cues.
    for (size_t row = 0; row < rows_.size(); ++row) {
        if (rows_[row] == id) {
            return int(row);
        }
    }
    return std::nullopt;
}

QString CueTableModel::durationText(const SubtitleCue& cue) {
    char buffer[64];
    // A duration of 2.36 s shows as "2.4 s"; a reading speed of 17.6 shows as "18".
    std::snprintf(buffer, sizeof buffer, "%.1f s", cue.duration());
    return QString::fromLatin1(buffer);
}

QString CueTableModel::cpsText(const SubtitleCue& cue) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.0f", cue.cps());
    return QString::fromLatin1(buffer);
}

QString CueTableModel::key(const Uuid& id, Column column) {
    // The flash key is the identifier's text, a slash and the column number, so start and end of
    // one cue flash separately.
    return QString::fromStdString(id.toString()) + QLatin1Char('/') + QString::number(column);
}

void CueTableModel::flashInvalid(const Uuid& id, Column column, const QString& typed) {
    const QString cell = key(id, column);
    // Inserting again for the same cell replaces the earlier typed text.
    flashing_.insert(cell, typed);
    if (auto row = rowOf(id)) {
        emit dataChanged(index(*row, column), index(*row, column));
    }
    // The timer belongs to the model, so it never fires after the model is gone. The row is looked
    // up again at timeout because the cue may have moved or been deleted by then.
    QTimer::singleShot(TimeField::flashMilliseconds, this, [this, cell, id, column] {
        flashing_.remove(cell);
        if (auto row = rowOf(id)) {
            emit dataChanged(index(*row, column), index(*row, column));
        }
    });
}

QVariant CueTableModel::data(const QModelIndex& index, int role) const {
    const SubtitleCue* cue = cueAt(index.row());
    if (!cue) {
        return {};
    }
    const auto column = Column(index.column());
    const SegmentationSettings& rules = state_.settings();
    // Looked up for every role, because both the display text and the foreground colour depend on
    // a flash.
    const QString flash = flashing_.value(key(cue->id, column));
    switch (role) {
    case cueIdRole:
        return QString::fromStdString(cue->id.toString());
    case Qt::DisplayRole:
        switch (column) {
        case number:
            // The number is the 1-based row position, not stored with the cue.
            return index.row() + 1;
        case start:
            return flash.isEmpty() ? QString::fromStdString(SRTExporter::timestamp(cue->start))
                                   : flash;
        case end:
            return flash.isEmpty() ? QString::fromStdString(SRTExporter::timestamp(cue->end))
                                   : flash;
        case duration:
            return durationText(*cue);
        case cps:
            return cpsText(*cue);
        case text: {
            QStringList lines;
            for (const std::string& line : cue->lines) {
                lines << QString::fromStdString(line);
            }
            return lines.join(QLatin1Char('\n'));
        }
        default:
            return {};
        }
    // Times go to the editor as raw seconds for TimeField::setValue; text is the same
    // line-feed-joined text that is displayed.
    case Qt::EditRole:
        switch (column) {
        case start:
            return cue->start;
        case end:
            return cue->end;
        case text:
            return data(index, Qt::DisplayRole);
        default:
            return {};
        }
    case Qt::ForegroundRole:
        // The first matching rule wins: a flash is red, then overlaps colour number and times,
        // then the number is grey, then each rule column is checked on its own.
        if (!flash.isEmpty()) {
            return QBrush(SymbolColors::failure());
        }
        if (overlapPartner(index.row()) && (column == number || column == start || column == end)) {
            return QBrush(SymbolColors::caution());
        }
        if (column == number) {
            return QBrush(QApplication::palette().color(QPalette::PlaceholderText));
        }
        if (column == duration && durationProblem(*cue, rules)) {
            return QBrush(SymbolColors::caution());
        }
        if (column == cps && cue->cps() > rules.maxCPS) {
            return QBrush(SymbolColors::failure());
        }
        if (column == text && lineProblems(*cue, rules).any()) {
            return QBrush(SymbolColors::caution());
        }
        return {};
    case Qt::ToolTipRole:
        return toolTip(index.row(), column, *cue, rules);
    case Qt::FontRole:
        if (column != text) {
            return digitsFont(QApplication::font());
        }
        return {};
    case Qt::TextAlignmentRole:
        if (column == text) {
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
        if (column == number || column == duration || column == cps) {
            return int(Qt::AlignRight | Qt::AlignVCenter);
        }
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

std::optional<std::size_t> CueTableModel::overlapPartner(int row) const {
    // Rows outside the overlap table, such as during a reset, give none.
    return row >= 0 && std::size_t(row) < overlaps_.size() ? overlaps_[std::size_t(row)]
                                                           : std::nullopt;
}

std::optional<TextKey> CueTableModel::durationProblem(const SubtitleCue& cue,
                                                      const SegmentationSettings& rules) {
    // A 0.05 s tolerance applies on both sides: with a 1.0 s minimum, 0.96 s passes and 0.94 s is
    // flagged.
    if (cue.duration() < rules.minDuration - 0.05) {
        return TextKey::durationShortFmt;
    }
    if (cue.duration() > rules.maxDuration + 0.05) {
        return TextKey::durationLongFmt;
    }
    return std::nullopt;
}

QVariant CueTableModel::toolTip(int row, Column column, const SubtitleCue& cue,
                                const SegmentationSettings& rules) const {
    switch (column) {
    case number:
    case start:
    case end:
        if (const std::optional<std::size_t> partner = overlapPartner(row)) {
            const SubtitleCue& other = state_.cues()[*partner];
            // The partner is shown as its 1-based number together with its own start and end
            // times.
            return formatText(TextKey::overlapHelpFmt,
                              {static_cast<long long>(*partner + 1),
                               QString::fromStdString(SRTExporter::timestamp(other.start)),
                               QString::fromStdString(SRTExporter::timestamp(other.end))});
        }
        return {};
    case duration:
        if (const std::optional<TextKey> problem = durationProblem(cue, rules)) {
            return formatText(
                *problem,
                {*problem == TextKey::durationShortFmt ? rules.minDuration : rules.maxDuration});
        }
        return vendra::text(TextKey::durationHelp);
    case cps:
        // The reading-speed cell always has a tooltip, with a stronger text when the limit is
        // exceeded.
        return vendra::text(cue.cps() > rules.maxCPS ? TextKey::cpsHelpHigh : TextKey::cpsHelp);
    case text: {
        const LineProblems problems = lineProblems(cue, rules);
        QStringList notes;
        for (std::size_t line : problems.longLines) {
            // longLines holds 1-based line numbers, hence the lines[line - 1] lookup.
            notes << formatText(TextKey::lineTooLongFmt,
                                {static_cast<long long>(line),
                                 static_cast<long long>(characterCount(cue.lines[line - 1])),
                                 static_cast<long long>(rules.maxLineLength)});
        }
        if (problems.tooManyLines) {
            notes << formatText(TextKey::tooManyLinesFmt, {static_cast<long long>(cue.lines.size()),
                                                           static_cast<long long>(rules.maxLines)});
        }
        // A null value means that no tooltip is shown.
        return notes.isEmpty() ? QVariant() : QVariant(notes.join(QLatin1Char('\n')));
    }
    default:
        return {};
    }
}

QVariant CueTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headers get nothing.
    if (orientation != Qt::Horizontal) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        switch (Column(section)) {
        case number:
            return QStringLiteral("#");
        case start:
            return vendra::text(TextKey::colStart);
        case end:
            return vendra::text(TextKey::colEnd);
        case duration:
            return vendra::text(TextKey::colDuration);
        case cps:
            return QStringLiteral("CPS");
        case text:
            return vendra::text(TextKey::colText);
        default:
            return {};
        }
    }
    if (role == Qt::ToolTipRole && section == cps) {
        return vendra::text(TextKey::cpsHelp);
    }
    if (role == Qt::TextAlignmentRole) {
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return {};
}

Qt::ItemFlags CueTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Number, length and reading speed are computed from the cue, so only start, end and text can
    // be edited.
    if (index.column() == start || index.column() == end || index.column() == text) {
        flags |= Qt::ItemIsEditable;
    }
    return flags;
}

} // namespace vendra
