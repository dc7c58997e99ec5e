/*
 * PeakAccumulator folds a sample stream into low and high pairs over fixed stretches and keeps a
 * part-filled stretch across calls. WaveformPeaks stores those pairs as level 0 and builds each
 * coarser level from the one below after every append. finish also closes the last short
 * stretches. levelFor and extremes answer draw queries from whatever has been computed so far.
 */
#include "app/WaveformPeaks.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vendra {

// Widens this pair to span both ranges.
void PeakPair::include(const PeakPair& other) {
    low = std::min(low, other.low);
    high = std::max(high, other.high);
}

// A non-positive length is rejected because add counts up to it with ++pending_ and could never
// complete a peak.
PeakAccumulator::PeakAccumulator(int64_t samplesPerPeak) : samplesPerPeak_(samplesPerPeak) {
    if (samplesPerPeak <= 0) {
        throw std::invalid_argument("samplesPerPeak must be positive");
    }
}

void PeakAccumulator::add(std::span<const float> samples, std::vector<PeakPair>& out) {
    for (float sample : samples) {
        // The first sample of a stretch starts both bounds at itself rather than at the zero
        // defaults, so a stretch of only positive samples keeps a positive low.
        if (pending_ == 0) {
            current_ = {sample, sample};
        } else {
            current_.low = std::min(current_.low, sample);
            current_.high = std::max(current_.high, sample);
        }
        // With 160 samples per peak, adding 400 samples pushes 2 peaks and leaves 80 pending for
        // the next call.
        if (++pending_ == samplesPerPeak_) {
            out.push_back(current_);
            pending_ = 0;
        }
    }
}

// Resetting pending_ makes the next add start a fresh stretch; current_ is overwritten by that
// stretch's first sample.
std::optional<PeakPair> PeakAccumulator::flush() {
    if (pending_ == 0) {
        return std::nullopt;
    }
    pending_ = 0;
    return current_;
}

// A levelCount below 1 still makes one level, so levels_.front() exists in coveredSeconds and
// appendBasePeaks.
WaveformPeaks::WaveformPeaks(int sampleRate, int64_t samplesPerBasePeak, int levelCount)
    : sampleRate_(sampleRate), samplesPerBasePeak_(samplesPerBasePeak),
      levels_(size_t(std::max(levelCount, 1))) {
    if (sampleRate <= 0 || samplesPerBasePeak <= 0) {
        throw std::invalid_argument("sample rate and peak length must be positive");
    }
}

// samplesPerBasePeak times 4 to the power of level; for example 160 at level 3 gives 10240. A
// level of 0 or less gives the base length.
int64_t WaveformPeaks::samplesPerPeak(int level) const {
    int64_t samples = samplesPerBasePeak_;
    for (int step = 0; step < level; ++step) {
        samples *= levelFactor;
    }
    return samples;
}

double WaveformPeaks::secondsPerPeak(int level) const {
    return double(samplesPerPeak(level)) / sampleRate_;
}

// 250 base pairs of 160 samples at 16000 Hz cover 2.5 s.
double WaveformPeaks::coveredSeconds() const {
    return double(levels_.front().size()) * secondsPerPeak(0);
}

void WaveformPeaks::appendBasePeaks(std::span<const PeakPair> peaks) {
    levels_.front().insert(levels_.front().end(), peaks.begin(), peaks.end());
    extendCoarserLevels(false);
}

void WaveformPeaks::finish() {
    extendCoarserLevels(true);
}

// Levels are extended from fine to coarse, so each level sees the pairs just added below it. The
// next coarser pair starts at coarser.size() × 4. With 10 finer pairs and an empty coarser level,
// pairs 0–3 and 4–7 are combined. Pairs 8–9 wait, unless the input is finished, in which case they
// become one short pair.
void WaveformPeaks::extendCoarserLevels(bool finished) {
    for (size_t index = 1; index < levels_.size(); ++index) {
        const std::vector<PeakPair>& finer = levels_[index - 1];
        std::vector<PeakPair>& coarser = levels_[index];
        // A finished input also closes the last, partly filled stretch.
        while (coarser.size() * levelFactor < finer.size()) {
            const size_t first = coarser.size() * levelFactor;
            const size_t last = std::min(first + levelFactor, finer.size());
            if (last - first < size_t(levelFactor) && !finished) {
                break;
            }
            PeakPair combined = finer[first];
            for (size_t part = first + 1; part < last; ++part) {
                combined.include(finer[part]);
            }
            coarser.push_back(combined);
        }
    }
}

// Stretch lengths grow with the level, so the last level that fits is the coarsest. With 0.01 s
// base pairs the levels are 0.01, 0.04, 0.16, 0.64, 2.56 and 10.24 s, and 0.5 s per pixel picks
// level 2.
int WaveformPeaks::levelFor(double secondsPerPixel) const {
    int chosen = 0;
    for (int level = 1; level < levelCount(); ++level) {
        if (secondsPerPeak(level) <= secondsPerPixel) {
            chosen = level;
        }
    }
    return chosen;
}

// from is clamped at 0, and floor and ceil widen the range to every pair it touches. At level 0
// with 0.01 s pairs, 0.015 to 0.032 s gives indexes 1 to 4, so pairs 1–3 are used. The end is cut
// to the pairs computed so far. level must be a valid index.
std::optional<PeakPair> WaveformPeaks::extremes(int level, double from, double to) const {
    const std::vector<PeakPair>& pairs = levels_[size_t(level)];
    const double length = secondsPerPeak(level);
    const double firstIndex = std::floor(std::max(from, 0.0) / length);
    const double endIndex = std::ceil(to / length);
    if (endIndex <= firstIndex || firstIndex >= double(pairs.size())) {
        return std::nullopt;
    }
    const size_t first = size_t(firstIndex);
    const size_t end = std::min(size_t(endIndex), pairs.size());
    PeakPair result = pairs[first];
    for (size_t index = first + 1; index < end; ++index) {
        result.include(pairs[index]);
    }
    return result;
}

// Counts reserved capacity rather than the pairs held, and leaves out the outer vector.
std::size_t WaveformPeaks::memoryBytes() const {
    std::size_t bytes = 0;
    for (const std::vector<PeakPair>& pairs : levels_) {
        bytes += pairs.capacity() * sizeof(PeakPair);
    }
    return bytes;
}

} // namespace vendra
