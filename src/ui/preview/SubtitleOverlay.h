#pragma once

#include "subtitles/Models.h"

#include <QFont>
#include <QGraphicsItem>
#include <QString>
#include <vector>

namespace vendra {

// The cues on screen at `seconds`, in list order: those with start ≤ seconds < end. More than
// one where cues overlap, and the preview shows them all (a linear scan, done about ten times a
// second while playing).
std::vector<const SubtitleCue*> cuesOnScreen(const std::vector<SubtitleCue>& cues, double seconds);

// The subtitle box drawn over the picture: the lines as given (never wrapped), centred on each
// other in white semibold type, on black at 55 % opacity with rounded corners. It takes no
// mouse input, so clicks and drags reach the player beneath.
class SubtitleOverlayItem : public QGraphicsItem {
public:
    SubtitleOverlayItem();

    // Lines joined with line feeds; empty hides nothing by itself (see setVisible).
    void setText(const QString& text);
    const QString& text() const { return text_; }
    // Font size in pixels.
    void setFontPixelSize(int pixels);
    const QFont& font() const { return font_; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    void measure();

    QString text_;
    QFont font_;
    QRectF box_;
    QRectF textRect_;
};

} // namespace vendra
