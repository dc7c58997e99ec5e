/*
 * Lets the label shrink below its text's width and draws the text itself, cut to the contents
 * width with a trailing ellipsis, while text() keeps the whole string.
 */
#include "ui/window/ElidedLabel.h"

#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace vendra {
namespace {

constexpr int shortestWidth = 60;

} // namespace

// The minimum width is capped at 60: text needing 200 pixels asks for 60, while a 40-pixel text
// keeps 40.
QSize ElidedLabel::minimumSizeHint() const {
    const QSize whole = QLabel::minimumSizeHint();
    return {std::min(whole.width(), shortestWidth), whole.height()};
}

bool ElidedLabel::isElided() const {
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    style()->drawItemText(&painter, area, int(Qt::AlignLeft | Qt::AlignVCenter), palette(),
                          isEnabled(), shown, foregroundRole());
}

} // namespace vendra
