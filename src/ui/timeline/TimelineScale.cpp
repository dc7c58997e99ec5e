/*
 * Holds the timeline's horizontal mapping: a start time and a seconds-per-pixel zoom over a known
 * width and recording length. Every change passes through keepInRange(), which limits the zoom and
 * then limits the start so the view never runs past the recording's end.
 */
#include "ui/timeline/TimelineScale.h"

#include <algorithm>

namespace vendra {
namespace {

// Where a revealed time lands, as a share of the visible stretch.
constexpr double revealMargin = 0.05;

} // namespace

void TimelineScale::setWidth(int pixels) {
    // A width of at least 1 keeps the divisions in coarsestSecondsPerPixel() finite.
    width_ = std::max(pixels, 1);
    keepInRange();
}

void TimelineScale::setTotalSeconds(double seconds) {
    totalSeconds_ = std::max(seconds, 0.0);
    keepInRange();
}

double TimelineScale::xOf(double seconds) const {
    return (seconds - startSeconds_) / secondsPerPixel_;
}

double TimelineScale::secondsAt(double x) const {
    return startSeconds_ + x * secondsPerPixel_;
}

void TimelineScale::fit() {
    startSeconds_ = 0;
    secondsPerPixel_ = coarsestSecondsPerPixel();
}

// Example: spp 0.1, start 10, x = 200, so the anchor is 30 s. A factor of 0.8 gives spp 0.08 and
// start 30 − 16 = 14, leaving 30 s at x = 200 unless keepInRange() then clamps the start.
void TimelineScale::zoomAround(double x, double factor) {
    const double anchor = secondsAt(x);
    secondsPerPixel_ =
        std::clamp(secondsPerPixel_ * factor, finestSecondsPerPixel, coarsestSecondsPerPixel());
    startSeconds_ = anchor - x * secondsPerPixel_;
    keepInRange();
}

void TimelineScale::scrollByPixels(double pixels) {
    startSeconds_ += pixels * secondsPerPixel_;
    keepInRange();
}

// Times already in view leave the view alone. Otherwise, with 20 s visible, revealing 100 s sets
// the start to 99 before clamping.
void TimelineScale::reveal(double seconds) {
    if (seconds >= startSeconds_ && seconds < endSeconds()) {
        return;
    }
    startSeconds_ = seconds - revealMargin * visibleSeconds();
    keepInRange();
}

// The zoom at which the whole recording fills the width, but never finer than a millisecond per
// pixel.
double TimelineScale::coarsestSecondsPerPixel() const {
    return std::max(totalSeconds_ / width_, finestSecondsPerPixel);
}

void TimelineScale::keepInRange() {
    secondsPerPixel_ =
        std::clamp(secondsPerPixel_, finestSecondsPerPixel, coarsestSecondsPerPixel());
    // Zoom is clamped first, because the start's upper bound depends on the visible seconds. A
    // recording shorter than the view pins the start at 0.
    startSeconds_ = std::clamp(startSeconds_, 0.0, std::max(totalSeconds_ - visibleSeconds(), 0.0));
}

} // namespace vendra
