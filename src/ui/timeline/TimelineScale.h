#pragma once

namespace vendra {

// Which stretch of the recording the timeline shows and how many seconds a pixel is: the
// conversions between time and position, scrolling, zooming and fitting, kept within the
// recording.
class TimelineScale {
public:
    // The closest zoom: a millisecond per pixel.
    static constexpr double finestSecondsPerPixel = 0.001;

    void setWidth(int pixels);
    // The recording's length; the view never starts past its end.
    void setTotalSeconds(double seconds);

    int width() const { return width_; }
    double totalSeconds() const { return totalSeconds_; }
    double startSeconds() const { return startSeconds_; }
    double secondsPerPixel() const { return secondsPerPixel_; }
    double visibleSeconds() const { return width_ * secondsPerPixel_; }
    double endSeconds() const { return startSeconds_ + visibleSeconds(); }

    double xOf(double seconds) const;
    double secondsAt(double x) const;

    // The whole recording in the width.
    void fit();
    // Multiplies the seconds per pixel by `factor` (below 1 zooms in), keeping the time under
    // `x` where it is.
    void zoomAround(double x, double factor);
    void scrollByPixels(double pixels);
    // Scrolls so that the time is in view, a little in from the left edge, when it is not.
    void reveal(double seconds);

private:
    double coarsestSecondsPerPixel() const;
    void keepInRange();

    int width_ = 1;
    double totalSeconds_ = 60;
    double startSeconds_ = 0;
    double secondsPerPixel_ = 0.1;
};

} // namespace vendra
