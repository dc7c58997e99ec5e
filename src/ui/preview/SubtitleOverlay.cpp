/*
 * Picks the cues active at a given time and draws their lines as one padded, rounded box of
 * centred text in the preview scene. measure computes the text and box rectangles once per text or
 * font change, and boundingRect and paint reuse them. Both setters call prepareGeometryChange
 * before changing anything, so the scene drops the old bounds.
 */
#include "ui/preview/SubtitleOverlay.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace vendra {
namespace {

// Space in pixels between the text and the box edge, horizontally and vertically.
constexpr qreal horizontalPadding = 10;
constexpr qreal verticalPadding = 4;
constexpr qreal cornerRadius = 6;
constexpr int textFlags = Qt::AlignHCenter | Qt::AlignTop;

} // namespace

std::vector<const SubtitleCue*> cuesOnScreen(const std::vector<SubtitleCue>& cues, double seconds) {
    std::vector<const SubtitleCue*> shown;
    for (const SubtitleCue& cue : cues) {
        // Half-open interval: a cue ending at 5.0 is gone at 5.0, while one starting at 5.0 is
        // shown.
        if (cue.start <= seconds && seconds < cue.end) {
            shown.push_back(&cue);
        }
    }
    return shown;
}

SubtitleOverlayItem::SubtitleOverlayItem() {
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setFlag(QGraphicsItem::ItemIsFocusable, false);
    font_.setWeight(QFont::DemiBold);
    font_.setPixelSize(21);
    measure();
}

void SubtitleOverlayItem::setText(const QString& text) {
    // Unchanged text returns early, sparing a geometry change and repaint on every playback tick.
    if (text == text_) {
        return;
    }
    prepareGeometryChange();
    text_ = text;
    measure();
    update();
}

void SubtitleOverlayItem::setFontPixelSize(int pixels) {
    if (font_.pixelSize() == pixels) {
        return;
    }
    prepareGeometryChange();
    font_.setPixelSize(pixels);
    measure();
    update();
}

void SubtitleOverlayItem::measure() {
    const QFontMetricsF metrics(font_);
    // A huge layout rectangle keeps lines from wrapping, so the measured size is that of the given
    // lines.
    const QRectF text = metrics.boundingRect(QRectF(0, 0, 100000, 100000), textFlags, text_);
    textRect_ = QRectF(horizontalPadding, verticalPadding, text.width(), text.height());
    box_ = QRectF(0, 0, textRect_.width() + 2 * horizontalPadding,
                  textRect_.height() + 2 * verticalPadding);
}

QRectF SubtitleOverlayItem::boundingRect() const {
    return box_;
}

void SubtitleOverlayItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(box_, cornerRadius, cornerRadius);
    // 255 × 0.55 = 140.25, rounded to alpha 140.
    painter->fillPath(shape, QColor(0, 0, 0, qRound(255 * 0.55)));
    painter->setFont(font_);
    painter->setPen(Qt::white);
    painter->drawText(textRect_, textFlags, text_);
}

} // namespace vendra
