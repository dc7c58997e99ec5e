#pragma once

#include "ui/timeline/CueDrag.h"
#include "ui/timeline/TimelineScale.h"

#include <QPointer>
#include <QWidget>
#include <optional>

namespace vendra {

class AppState;
class PlayerModel;

// The recording along time, under the table and the preview: its waveform, the cues as blocks
// with their number and first words (overlapping ones in rows of their own, the overlap
// tinted), the selected cue highlighted and the playhead. A click seeks there and selects the
// cue under it; the wheel scrolls, Ctrl with the wheel zooms around the pointer; while the
// player moves, the view keeps the playhead in sight. Dragging a block's edge changes that
// time and dragging its middle moves the cue, as one undo step: edges snap to the playhead,
// to the other cues' edges and to where speech begins or ends; Shift (or Alt) drags without
// snapping, and Ctrl lets the cue run over its neighbours, which otherwise stop it.
class TimelineView : public QWidget {
    Q_OBJECT

public:
    explicit TimelineView(AppState& state, QWidget* parent = nullptr);

    // Shows the whole recording.
    void fitWholeRecording();

    const TimelineScale& scale() const { return scale_; }
    // Where the cue at this position of the list is drawn (empty when it is not in view).
    QRectF blockRect(std::size_t index) const;
    // The horizontal position of a time.
    double xOf(double seconds) const { return scale_.xOf(seconds); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Hit {
        std::size_t index;
        CuePart part;
    };
    struct Press {
        QPointF at;
        std::optional<Hit> hit;
        bool dragging = false;
    };

    double totalSeconds() const;
    void refreshTotal();
    void attachPlayer();
    void followPlayhead(double seconds);
    QRectF waveformArea() const;
    QRectF cueArea() const;
    QRectF blockRect(const SubtitleCue& cue, int lane) const;
    std::optional<Hit> hitAt(QPointF point) const;
    CueDrag makeDrag(const Hit& hit) const;
    CueTimes dragTimes(QPointF point, Qt::KeyboardModifiers modifiers) const;
    void drawRuler(QPainter& painter) const;
    void drawWaveform(QPainter& painter) const;
    void drawCues(QPainter& painter) const;
    void drawPlayhead(QPainter& painter) const;

    AppState& state_;
    QPointer<PlayerModel> player_;
    TimelineScale scale_;
    std::optional<Press> press_;
    std::optional<CueDrag> drag_;
    std::optional<CueTimes> dragShown_;
    // Until the user zooms or scrolls, the view keeps showing the whole recording as its
    // length becomes known.
    bool fitted_ = true;
};

} // namespace vendra
