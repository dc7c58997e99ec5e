/*
 * Draws the timeline, with a time ruler at the top, the waveform in the middle and the cue blocks
 * in two lanes at the bottom. It turns pointer input into seeks, zooms, scrolls and cue-time
 * changes. A TimelineScale maps time to x. Pressing on a block snapshots a CueDrag from the
 * current cues; moves preview its result in dragShown_, and release writes it to AppState with
 * setCueTimes. fitted_ tracks whether the view should keep fitting the whole recording as its
 * known length grows. Wheel scrolling or zooming and playhead-following scrolls clear it, and
 * attaching a player sets it again.
 */
#include "ui/timeline/TimelineView.h"

#include "app/state/AppState.h"
#include "ui/timeline/CueLanes.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace vendra {
namespace {

constexpr int rulerHeight = 18;
constexpr int laneCount = 2;
constexpr int laneHeight = 24;
constexpr int cueAreaPadding = 4;
// How near a block's edge the pointer grabs the edge rather than the middle, in pixels.
constexpr double edgeGrip = 6;
// How near an edge must come to a target to snap to it, in pixels.
constexpr double snapPixels = 8;
// A press that moves less than this is a click.
constexpr double dragThreshold = 3;
// The least room between two labels of the ruler, in pixels.
constexpr double labelSpacing = 90;
// One notch of the wheel zooms by this factor.
constexpr double zoomStep = 1.25;
// One notch of the wheel scrolls by this share of the width.
constexpr double scrollStep = 0.125;

// Example: 3725.4 s with tenths gives "1:02:05.4"; under an hour the hours are dropped, as in
// "2:05".
QString clockText(double seconds, bool tenths) {
    const int whole = int(seconds);
    const int hours = whole / 3600;
    const int minutes = whole / 60 % 60;
    QString text =
        hours > 0 ? QStringLiteral("%1:%2:%3")
                        .arg(hours)
                        .arg(minutes, 2, 10, QLatin1Char('0'))
                        .arg(whole % 60, 2, 10, QLatin1Char('0'))
                  : QStringLiteral("%1:%2").arg(minutes).arg(whole % 60, 2, 10, QLatin1Char('0'));
    if (tenths) {
        text += QStringLiteral(".%1").arg(int(std::round((seconds - whole) * 10)) % 10);
    }
    return text;
}

// The ruler's step: the shortest of the usual intervals that leaves room for its labels.
double rulerStep(double secondsPerPixel) {
    // Example: at 0.05 s per pixel, 2 s spans 40 px and 5 s spans 100 px, so 5 s is used. Past the
    // last entry, 7200 s is returned even if its labels crowd.
    static constexpr double steps[] = {0.1, 0.2, 0.5, 1,   2,   5,    10,   15,  30,
                                       60,  120, 300, 600, 900, 1800, 3600, 7200};
    for (double step : steps) {
        if (step / secondsPerPixel >= labelSpacing) {
            return step;
        }
    }
    return steps[std::size(steps) - 1];
}

QString blockLabel(std::size_t index, const SubtitleCue& cue) {
    QString words;
    for (const std::string& line : cue.lines) {
        if (!words.isEmpty()) {
            words += QLatin1Char(' ');
        }
        words += QString::fromStdString(line);
    }
    // The one-based cue number, two spaces, then the cue's lines joined by single spaces, e.g. "3
    // Hello there".
    return QStringLiteral("%1  %2").arg(index + 1).arg(words);
}

} // namespace

TimelineView::TimelineView(AppState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setObjectName(QStringLiteral("timeline"));
    // Tracking delivers moves without a pressed button, which mouseMoveEvent uses to set the hover
    // cursor.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    // The widget may skip clearing its background because paintEvent fills the whole rect first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&state_, &AppState::cuesChanged, this, [this] {
        refreshTotal();
        update();
    });
    connect(&state_, &AppState::selectedCueIDChanged, this, qOverload<>(&QWidget::update));
    connect(&state_, &AppState::playerChanged, this, &TimelineView::attachPlayer);
    connect(&state_.waveform(), &AudioWaveform::peaksChanged, this, [this] {
        refreshTotal();
        update();
    });
    attachPlayer();
}

QSize TimelineView::sizeHint() const {
    return {760, 150};
}

QSize TimelineView::minimumSizeHint() const {
    // 18 + 40 + 2 × 24 + 2 × 4 = 114 pixels, so the waveform keeps at least 40 pixels.
    return {200, rulerHeight + 40 + laneCount * laneHeight + 2 * cueAreaPadding};
}

void TimelineView::fitWholeRecording() {
    fitted_ = true;
    refreshTotal();
    scale_.fit();
    update();
}

// The longest of the waveform's expected length, the player's duration and the last cue end, and
// at least 1 second. A cue placed past the media's end therefore still fits in the view.
double TimelineView::totalSeconds() const {
    double total = state_.waveform().expectedSeconds();
    if (state_.player()) {
        total = std::max(total, state_.player()->duration());
    }
    for (const SubtitleCue& cue : state_.cues()) {
        total = std::max(total, cue.end);
    }
    return std::max(total, 1.0);
}

// While fitted, a longer recording or cue list rescales the view so it stays whole.
void TimelineView::refreshTotal() {
    scale_.setTotalSeconds(totalSeconds());
    if (fitted_) {
        scale_.fit();
    }
}

void TimelineView::attachPlayer() {
    if (player_ == state_.player()) {
        return;
    }
    if (player_) {
        // Drops every connection from the old player to this view, so its time updates no longer
        // move the playhead.
        disconnect(player_, nullptr, this, nullptr);
    }
    player_ = state_.player();
    if (player_) {
        connect(player_, &PlayerModel::currentTimeChanged, this, &TimelineView::followPlayhead);
        connect(player_, &PlayerModel::durationChanged, this, [this] {
            refreshTotal();
            update();
        });
    }
    // Another recording starts out whole in view.
    fitWholeRecording();
}

void TimelineView::followPlayhead(double seconds) {
    // A drag in progress keeps its view, or the block would slide away under the pointer.
    if (!press_) {
        const double before = scale_.startSeconds();
        scale_.reveal(seconds);
        if (scale_.startSeconds() != before) {
            // Once the playhead has scrolled the view, later length changes no longer refit it.
            fitted_ = false;
        }
    }
    update();
}

// The strip at the bottom of the widget: two lanes plus padding, 2 × 24 + 2 × 4 = 56 pixels high.
QRectF TimelineView::cueArea() const {
    const double height = laneCount * laneHeight + 2 * cueAreaPadding;
    return QRectF(0, this->height() - height, width(), height);
}

QRectF TimelineView::waveformArea() const {
    return QRectF(0, rulerHeight, width(), cueArea().top() - rulerHeight);
}

QRectF TimelineView::blockRect(std::size_t index) const {
    const std::vector<SubtitleCue>& cues = state_.cues();
    if (index >= cues.size()) {
        return {};
    }
    // Recomputes the lanes of all cues to place one block. An index past the end, or a block
    // outside the view, gives an empty rect.
    return blockRect(cues[index], cueLanes(cues, laneCount)[index]);
}

QRectF TimelineView::blockRect(const SubtitleCue& cue, int lane) const {
    const double left = scale_.xOf(cue.start);
    const double right = scale_.xOf(cue.end);
    if (right < 0 || left > width()) {
        return {};
    }
    const double top = cueArea().top() + cueAreaPadding + lane * laneHeight;
    // The block is at least 1 pixel wide and is inset 1 pixel from its lane's top and bottom.
    return QRectF(QPointF(left, top + 1), QPointF(std::max(right, left + 1), top + laneHeight - 1));
}

// The first cue in list order whose block (widened by 3 pixels on each side) contains the point is
// the one hit. Its left or right grip grabs that edge, and the rest moves the whole cue.
std::optional<TimelineView::Hit> TimelineView::hitAt(QPointF point) const {
    const std::vector<SubtitleCue>& cues = state_.cues();
    const std::vector<int> lanes = cueLanes(cues, laneCount);
    for (std::size_t index = 0; index < cues.size(); ++index) {
        const QRectF block = blockRect(cues[index], lanes[index]);
        if (block.isEmpty() || point.y() < block.top() || point.y() > block.bottom() ||
            point.x() < block.left() - edgeGrip / 2 || point.x() > block.right() + edgeGrip / 2) {
            continue;
        }
        // Narrow blocks keep a middle to move them by.
        const double grip = std::min(edgeGrip, block.width() / 3);
        if (point.x() <= block.left() + grip) {
            return Hit{index, CuePart::start};
        }
        if (point.x() >= block.right() - grip) {
            return Hit{index, CuePart::end};
        }
        return Hit{index, CuePart::whole};
    }
    return std::nullopt;
}

// The drag keeps a copy of the cues, so later changes in the state do not alter it mid-drag. The
// snap reach is 8 pixels in seconds at the current zoom, e.g. 0.4 s at 0.05 s per pixel.
CueDrag TimelineView::makeDrag(const Hit& hit) const {
    CueDrag drag;
    drag.cues = state_.cues();
    drag.index = hit.index;
    drag.part = hit.part;
    drag.snapDistance = snapPixels * scale_.secondsPerPixel();
    if (state_.player()) {
        drag.snapTargets.push_back(state_.player()->currentTime());
        drag.videoLength = state_.player()->duration();
    }
    // Pauses out of reach of the view cannot be snapped to; leaving them out keeps the list
    // short on long recordings.
    const std::vector<double>& edges = state_.waveform().speechEdges();
    const double reach = scale_.visibleSeconds();
    // lower_bound and upper_bound require the speech edges in ascending order. Edges within one
    // view width on either side of the visible stretch are kept.
    auto first = std::lower_bound(edges.begin(), edges.end(), scale_.startSeconds() - reach);
    auto last = std::upper_bound(first, edges.end(), scale_.endSeconds() + reach);
    drag.snapTargets.insert(drag.snapTargets.end(), first, last);
    return drag;
}

CueTimes TimelineView::dragTimes(QPointF point, Qt::KeyboardModifiers modifiers) const {
    // Needs press_ and drag_ to be set. The shift in seconds comes from the pointer's horizontal
    // travel since the press. Shift or Alt turns snapping off, and Control lets the cue cross its
    // neighbours.
    const double delta = (point.x() - press_->at.x()) * scale_.secondsPerPixel();
    const bool snapping = !(modifiers & (Qt::ShiftModifier | Qt::AltModifier));
    return drag_->timesAfter(delta, snapping, modifiers & Qt::ControlModifier);
}

void TimelineView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Every left press is recorded. Only a press on a block snapshots a drag, and it selects that
    // cue at once, before any movement.
    press_ = Press{event->position(), hitAt(event->position())};
    if (press_->hit) {
        drag_ = makeDrag(*press_->hit);
        state_.setSelectedCueID(state_.cues()[press_->hit->index].id);
    }
}

void TimelineView::mouseMoveEvent(QMouseEvent* event) {
    if (!press_) {
        const std::optional<Hit> hover = hitAt(event->position());
        if (!hover) {
            unsetCursor();
        } else {
            setCursor(hover->part == CuePart::whole ? Qt::OpenHandCursor : Qt::SizeHorCursor);
        }
        return;
    }
    if (!drag_) {
        return;
    }
    // The 3-pixel threshold only applies before the drag starts. Once dragging, small moves back
    // toward the press point still update the preview.
    if (!press_->dragging && std::abs(event->position().x() - press_->at.x()) < dragThreshold) {
        return;
    }
    press_->dragging = true;
    // Only the preview changes while dragging; the state is written on release.
    dragShown_ = dragTimes(event->position(), event->modifiers());
    update();
}

void TimelineView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !press_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Copied because press_ is reset below before the state is changed.
    const Press press = *press_;
    // The release point also counts, so a quick drag with no move events in between is still a
    // drag.
    const bool moved =
        press.dragging || std::abs(event->position().x() - press.at.x()) >= dragThreshold;
    if (drag_ && moved) {
        const CueTimes times = dragTimes(event->position(), event->modifiers());
        const SubtitleCue& original = drag_->cues[drag_->index];
        // press_ is cleared before the state changes, so handlers reached through setCueTimes see
        // no press in progress. Unchanged times write nothing.
        press_.reset();
        if (times != CueTimes{original.start, original.end}) {
            state_.setCueTimes(original.id, times.start, times.end);
        }
    } else {
        press_.reset();
        if (state_.player()) {
            // A click without a drag seeks, including a click on a block, which also selected it
            // on press. The target is clamped to [0, totalSeconds()].
            state_.player()->seek(
                std::clamp(scale_.secondsAt(event->position().x()), 0.0, totalSeconds()));
        }
    }
    drag_.reset();
    dragShown_.reset();
    update();
}

void TimelineView::wheelEvent(QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    // 120 angle units make one notch. Vertical wheel motion is preferred, and a purely horizontal
    // one, as from a trackpad, is used otherwise.
    const double notches = (delta.y() != 0 ? delta.y() : delta.x()) / 120.0;
    if (notches == 0) {
        return;
    }
    if (event->modifiers() & Qt::ControlModifier) {
        // One notch up gives a factor of 1/1.25, which zooms in around the pointer; one notch down
        // zooms out by 1.25.
        scale_.zoomAround(event->position().x(), std::pow(zoomStep, -notches));
    } else {
        // At 800 pixels wide, one notch scrolls 100 pixels, and rolling forward moves back toward
        // the start.
        scale_.scrollByPixels(-notches * scrollStep * width());
    }
    fitted_ = false;
    event->accept();
    update();
}

void TimelineView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The width is set before refreshTotal(), so a fitted view refits to the new width.
    scale_.setWidth(width());
    refreshTotal();
}

void TimelineView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    drawRuler(painter);
    drawWaveform(painter);
    drawCues(painter);
    // The playhead is drawn last so it lies over the waveform and blocks.
    drawPlayhead(painter);
}

void TimelineView::drawRuler(QPainter& painter) const {
    painter.fillRect(QRectF(0, 0, width(), rulerHeight), palette().window());
    const double step = rulerStep(scale_.secondsPerPixel());
    painter.setPen(palette().color(QPalette::Text));
    QFont small = font();
    small.setPointSizeF(font().pointSizeF() * 0.85);
    painter.setFont(small);
    // The first tick may sit left of the view, so a label starting just off-screen still shows its
    // tail. Sub-second steps show tenths.
    for (double tick = std::floor(scale_.startSeconds() / step) * step; tick <= scale_.endSeconds();
         tick += step) {
        // Rounding and adding half a pixel puts the 1-pixel line on a pixel centre, so it is drawn
        // sharp.
        const double x = std::round(scale_.xOf(tick)) + 0.5;
        painter.drawLine(QPointF(x, rulerHeight - 5), QPointF(x, rulerHeight));
        painter.drawText(QPointF(x + 3, rulerHeight - 6), clockText(tick, step < 1));
    }
}

void TimelineView::drawWaveform(QPainter& painter) const {
    const QRectF area = waveformArea();
    const WaveformPeaks& peaks = state_.waveform().peaks();
    const double middle = area.center().y();
    const double half = area.height() / 2 - 2;
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(QPointF(0, middle), QPointF(width(), middle));
    const double secondsPerPixel = scale_.secondsPerPixel();
    // The peak level suited to the zoom. Each column then takes the extremes over its own pixel's
    // time span.
    const int level = peaks.levelFor(secondsPerPixel);
    QVector<QLineF> columns;
    columns.reserve(width());
    for (int x = 0; x < width(); ++x) {
        const double from = scale_.secondsAt(x);
        const std::optional<PeakPair> pair = peaks.extremes(level, from, from + secondsPerPixel);
        if (!pair) {
            // Peaks are filled from the start, so the first missing column ends the drawing. The
            // columns after it stay as the midline only.
            break; // not computed yet
        }
        const double high = std::clamp(double(pair->high), -1.0, 1.0);
        const double low = std::clamp(double(pair->low), -1.0, 1.0);
        // Values are clamped to [−1, 1], and y grows downward, so a positive peak is drawn above
        // the midline.
        columns.append(QLineF(x + 0.5, middle - high * half, x + 0.5, middle - low * half));
    }
    painter.setPen(palette().color(QPalette::Highlight).darker(110));
    painter.drawLines(columns);
}

void TimelineView::drawCues(QPainter& painter) const {
    const QRectF area = cueArea();
    painter.fillRect(area, palette().alternateBase());
    // A copy, so the dragged cue can show its previewed times, with lanes worked out again for
    // them.
    std::vector<SubtitleCue> cues = state_.cues();
    if (drag_ && dragShown_) {
        cues[drag_->index].start = dragShown_->start;
        cues[drag_->index].end = dragShown_->end;
    }
    const std::vector<int> lanes = cueLanes(cues, laneCount);
    const QColor overlap(220, 40, 40, 90);
    const QColor block = palette().color(QPalette::Button);
    const QColor selected = palette().color(QPalette::Highlight);
    double latestEnd = -1;
    for (std::size_t index = 0; index < cues.size(); ++index) {
        const SubtitleCue& cue = cues[index];
        // Where this cue runs over an earlier one, the whole band is tinted.
        if (cue.start < latestEnd) {
            const double left = scale_.xOf(cue.start);
            const double right = scale_.xOf(std::min(latestEnd, cue.end));
            painter.fillRect(QRectF(QPointF(left, area.top()), QPointF(right, area.bottom())),
                             overlap);
        }
        latestEnd = std::max(latestEnd, cue.end);
        const QRectF box = blockRect(cue, lanes[index]);
        if (box.isEmpty()) {
            continue;
        }
        const bool isSelected = state_.selectedCueID() == cue.id;
        painter.setPen(isSelected ? selected.darker(130) : palette().color(QPalette::Mid));
        painter.setBrush(isSelected ? selected : block);
        painter.drawRoundedRect(box, 3, 3);
        painter.setPen(
            palette().color(isSelected ? QPalette::HighlightedText : QPalette::ButtonText));
        const QRectF inside = box.adjusted(4, 0, -3, 0);
        // Blocks with 8 pixels or less inside get no label. Longer labels are cut with an ellipsis
        // to fit.
        if (inside.width() > 8) {
            painter.drawText(inside, Qt::AlignVCenter | Qt::AlignLeft,
                             fontMetrics().elidedText(blockLabel(index, cue), Qt::ElideRight,
                                                      int(inside.width())));
        }
    }
    painter.setBrush(Qt::NoBrush);
}

void TimelineView::drawPlayhead(QPainter& painter) const {
    if (!state_.player()) {
        return;
    }
    // The same half-pixel alignment as the ruler ticks; with no player there is no playhead.
    const double x = std::round(scale_.xOf(state_.player()->currentTime())) + 0.5;
    painter.setPen(QPen(QColor(230, 50, 50), 1));
    painter.drawLine(QPointF(x, 0), QPointF(x, height()));
}

} // namespace vendra
