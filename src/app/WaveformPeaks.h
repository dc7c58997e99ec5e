#pragma once

// The drawn outline of a recording: the lowest and highest sample of every stretch of samples,
// kept at several widths of stretch so that a view of any zoom combines only a few of them.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vendra {

// The lowest and highest sample of one stretch.
struct PeakPair {
    float low = 0;
    float high = 0;

    void include(const PeakPair& other);
    bool operator==(const PeakPair&) const = default;
};

// Turns a stream of samples into base peaks, one per `samplesPerPeak` samples.
class PeakAccumulator {
public:
    explicit PeakAccumulator(int64_t samplesPerPeak);

    // The peaks completed by these samples, appended to `out`.
    void add(std::span<const float> samples, std::vector<PeakPair>& out);
    // The peak of the samples left over after the last complete one, if any; resets.
    std::optional<PeakPair> flush();

private:
    int64_t samplesPerPeak_;
    int64_t pending_ = 0;
    PeakPair current_;
};

// Level 0 holds one pair per `samplesPerBasePeak` samples; each further level combines
// `levelFactor` pairs of the level below. Base peaks arrive in order, a batch at a time, so a
// view can draw the part that is ready; coarser levels follow as their stretches complete.
class WaveformPeaks {
public:
    static constexpr int levelFactor = 4;

    WaveformPeaks(int sampleRate, int64_t samplesPerBasePeak, int levelCount);

    int sampleRate() const { return sampleRate_; }
    int levelCount() const { return int(levels_.size()); }
    int64_t samplesPerPeak(int level) const;
    double secondsPerPeak(int level) const;
    const std::vector<PeakPair>& level(int level) const { return levels_[size_t(level)]; }
    // How far from the start the base level reaches.
    double coveredSeconds() const;

    void appendBasePeaks(std::span<const PeakPair> peaks);
    // The input has ended: the last, shorter stretches of the coarser levels are added too.
    void finish();

    // The coarsest level whose stretches are no longer than `secondsPerPixel`, so a pixel
    // column combines at least one whole pair (level 0 when even that is longer).
    int levelFor(double secondsPerPixel) const;
    // The extremes over [from, to) seconds at `level`, taking every pair that the span touches;
    // none when no such pair has been computed yet.
    std::optional<PeakPair> extremes(int level, double from, double to) const;

    std::size_t memoryBytes() const;

private:
    void extendCoarserLevels(bool finished);

    int sampleRate_;
    int64_t samplesPerBasePeak_;
    std::vector<std::vector<PeakPair>> levels_;
};

} // namespace vendra
