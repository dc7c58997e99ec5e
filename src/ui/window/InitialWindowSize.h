#pragma once

#include <QRect>
#include <QSize>

namespace vendra {

// The size a new main window opens at: roomy for the table beside the preview, but never larger
// than the screen's free area, so that a window opened on a small screen shows its edges and
// its close button.
QSize initialWindowSize(const QRect& availableScreenArea);

} // namespace vendra
