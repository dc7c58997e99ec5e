#pragma once

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

namespace vendra {

// Where the picture lies in the preview: the video's own size fitted into the area, keeping
// its shape, centred; the whole area while the video's size is unknown.
QRectF pictureRect(const QSizeF& area, const QSizeF& videoSize);

// The subtitle font's pixel size over a picture: the chosen size belongs to a picture 360
// pixels high and grows and shrinks with it, and shrinks further where the widest line would
// not fit between the picture's side margins, so lines are never wrapped or cut.
int overlayFontPixels(int chosenPixels, const QRectF& picture, const QStringList& lines,
                      QFont font);

// The y of the subtitle box's lower edge: a little above the picture's bottom, and never down
// in the control bar that lies over the bottom of the area.
qreal overlayBottom(const QRectF& picture, qreal areaHeight, qreal controlBarHeight);

} // namespace vendra
