#include "ui/preview/SubtitleOverlay.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace vendra {
namespace {

constexpr qreal horizontalPadding = 10;
constexpr qreal verticalPadding = 4;
constexpr qreal cornerRadius = 6;
constexpr int textFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

} // namespace

const SubtitleCue* currentCue(const std::vector<SubtitleCue>& cues, double seconds) {
    for (const SubtitleCue& cue : cues) {
        if (cue.start <= seconds && seconds < cue.end) {
            return &cue;
        }
    }
    return nullptr;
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

void SubtitleOverlayItem::setMaximumWidth(qreal pixels) {
    if (pixels == maximumWidth_) {
        return;
    }
    prepareGeometryChange();
    maximumWidth_ = pixels;
    measure();
    update();
}

void SubtitleOverlayItem::measure() {
    const QFontMetricsF metrics(font_);
    const qreal lineWidth = std::max<qreal>(1, maximumWidth_ - 2 * horizontalPadding);
    const QRectF text = metrics.boundingRect(QRectF(0, 0, lineWidth, 100000), textFlags, text_);
    textRect_ = QRectF(horizontalPadding, verticalPadding, std::min(text.width(), lineWidth),
                       text.height());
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
    painter->fillPath(shape, QColor(0, 0, 0, qRound(255 * 0.55)));
    painter->setFont(font_);
    painter->setPen(Qt::white);
    painter->drawText(textRect_, textFlags, text_);
}

} // namespace vendra
