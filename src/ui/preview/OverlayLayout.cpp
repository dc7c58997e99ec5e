#include "ui/preview/OverlayLayout.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace vendra {
namespace {

// The picture height at which the chosen sizes (15, 21, 28 px) apply as they are.
constexpr qreal referencePictureHeight = 360;
// Room kept free left and right of the box, and the box's own padding, in pixels.
constexpr qreal sideMargin = 12;
constexpr qreal boxPadding = 10;
// The box's distance from the picture's bottom, as a share of the picture's height.
constexpr qreal bottomShare = 0.05;
constexpr qreal controlBarGap = 6;
constexpr int smallestFont = 8;

} // namespace

QRectF pictureRect(const QSizeF& area, const QSizeF& videoSize) {
    if (videoSize.isEmpty() || area.isEmpty()) {
        return {QPointF(0, 0), area};
    }
    const QSizeF fitted = videoSize.scaled(area, Qt::KeepAspectRatio);
    return {QPointF((area.width() - fitted.width()) / 2, (area.height() - fitted.height()) / 2),
            fitted};
}

int overlayFontPixels(int chosenPixels, const QRectF& picture, const QStringList& lines,
                      QFont font) {
    const auto widestAt = [&](int pixels) {
        font.setPixelSize(pixels);
        const QFontMetricsF metrics(font);
        qreal widest = 0;
        for (const QString& line : lines) {
            widest = std::max(widest, metrics.horizontalAdvance(line));
        }
        return widest;
    };
    int pixels = std::max(
        smallestFont, int(std::lround(chosenPixels * picture.height() / referencePictureHeight)));
    const qreal room = picture.width() - 2 * (sideMargin + boxPadding);
    const qreal widest = widestAt(pixels);
    if (widest > room && widest > 0) {
        // Text widths do not scale exactly with the size (hinting): estimate, then step down.
        pixels =
            std::max(smallestFont, int(std::floor(pixels * std::max<qreal>(room, 0) / widest)));
        while (pixels > smallestFont && widestAt(pixels) > room) {
            --pixels;
        }
    }
    return pixels;
}

qreal overlayBottom(const QRectF& picture, qreal areaHeight, qreal controlBarHeight) {
    return std::min(picture.bottom() - picture.height() * bottomShare,
                    areaHeight - controlBarHeight - controlBarGap);
}

} // namespace vendra
