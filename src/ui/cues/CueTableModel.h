#pragma once

#include "localization/TextKey.h"
#include "subtitles/Models.h"

#include <QAbstractTableModel>
#include <QHash>
#include <optional>

namespace vendra {

class AppState;

// The application state's cues as table rows, in list order: "#", start, end, length,
// reading speed and text. What breaks the rules is coloured, with a tooltip saying why: a length
// outside the rules, a reading speed above them, lines longer than the rules allow or more lines
// than they allow, and cues whose times overlap another's (number and times). The rules are read
// whenever a cell is drawn, so a rule change recolours at once. Times and texts are edited
// through the application state (CueTableView).
class CueTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { number, start, end, duration, cps, text, columnCount_ };
    // The cue's identifier as text, on every cell.
    static constexpr int cueIdRole = Qt::UserRole + 1;

    explicit CueTableModel(AppState& state, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const SubtitleCue* cueAt(int row) const;
    std::optional<int> rowOf(const Uuid& id) const;

    // Shows an unreadable entry in red in place of the cell's time for 0.8 s.
    void flashInvalid(const Uuid& id, Column column, const QString& typed);

    // Texts of the cells, also used by the tests.
    static QString durationText(const SubtitleCue& cue);
    static QString cpsText(const SubtitleCue& cue);

    // The row of a cue whose time this row's cue shares, if any.
    std::optional<std::size_t> overlapPartner(int row) const;

private:
    void takeCues();
    static std::optional<TextKey> durationProblem(const SubtitleCue& cue,
                                                  const SegmentationSettings& rules);
    QVariant toolTip(int row, Column column, const SubtitleCue& cue,
                     const SegmentationSettings& rules) const;
    static QString key(const Uuid& id, Column column);

    AppState& state_;
    std::vector<Uuid> rows_;
    std::vector<std::optional<std::size_t>> overlaps_;
    QHash<QString, QString> flashing_;
};

} // namespace vendra
