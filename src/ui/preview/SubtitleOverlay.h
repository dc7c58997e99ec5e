#pragma once

#include "subtitles/Models.h"

#include <QFont>
#include <QGraphicsItem>
#include <QString>
#include <vector>

namespace vendra {

// The cue on screen at `seconds`: the first in list order with start ≤ seconds < end; none
// when no cue qualifies (a linear scan, done about ten times a second while playing).
const SubtitleCue* currentCue(const std::vector<SubtitleCue>& cues, double seconds);

// The subtitle box drawn over the picture: the cue's lines centred on each other in white
// semibold type, on black at 55 % opacity with rounded corners. It takes no mouse input, so
// clicks and drags reach the player beneath.
class SubtitleOverlayItem : public QGraphicsItem {
public:
    SubtitleOverlayItem();

    // Lines joined with line feeds; empty hides nothing by itself (see setVisible).
    void setText(const QString& text);
    const QString& text() const { return text_; }
    // Font size in pixels (15, 21 or 28).
    void setFontPixelSize(int pixels);
    const QFont& font() const { return font_; }
    // The widest the box may be, in pixels: longer lines wrap at spaces inside it, so a narrow
    // preview or a large size never cuts the text off at the picture's edges.
    void setMaximumWidth(qreal pixels);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    void measure();

    QString text_;
    QFont font_;
    qreal maximumWidth_ = 100000;
    QRectF box_;
    QRectF textRect_;
};

} // namespace vendra
