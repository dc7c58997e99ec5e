/*
 * Returns 1240 × 780 bounded to the free area, one side at a time: an area of 1024 × 900 gives
 * 1024 × 780. An empty area leaves the size as it is.
 */
#include "ui/window/InitialWindowSize.h"

namespace vendra {

QSize initialWindowSize(const QRect& availableScreenArea) {
    const QSize preferred(1240, 780);
    if (availableScreenArea.isEmpty()) {
        return preferred;
    }
    return preferred.boundedTo(availableScreenArea.size());
}

} // namespace vendra
