#pragma once

// Reads a recording's sound piece by piece for its waveform: base peaks and, per tenth of a
// second, whether the engine's voice-activity detector hears speech there.

#include "app/WaveformPeaks.h"
#include "engine/audio/AudioFileDecoder.h"
#include "engine/audio/EnergyVAD.h"
#include "engine/core/Cancellation.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace vendra {

// What one read delivers: the peaks and speech frames that follow those delivered before.
struct WaveformPiece {
    std::vector<PeakPair> basePeaks;
    std::vector<bool> speechFrames;
};

class WaveformReader {
public:
    // Mono at 16 kHz, as the engine hears it; a pair per 10 ms at the base level, six levels
    // up to about 10 s per pair.
    static constexpr int sampleRate = 16000;
    static constexpr int64_t samplesPerBasePeak = 160;
    static constexpr int levelCount = 6;
    // The detector's frame: 0.1 s.
    static constexpr int64_t samplesPerSpeechFrame = 1600;

    // Opens the file's first audio track. Throws parlet::AudioFileError.
    explicit WaveformReader(const std::filesystem::path& file);

    // The recording's length as its file declares it, when it does.
    std::optional<double> declaredSeconds() const;

    // Empty peaks at the end of the track; the last piece holds the shorter last stretches.
    // Reads `seconds` of sound (rounded to whole detector frames). Throws
    // parlet::AudioFileError or korvan::CancellationError.
    WaveformPiece read(double seconds, const korvan::CancellationToken& cancellation = {});

    // Empty peaks of the levels this reader fills.
    static WaveformPeaks emptyPeaks();

private:
    parlet::AudioFileDecoder decoder_;
    parlet::EnergyVAD detector_;
    PeakAccumulator accumulator_{samplesPerBasePeak};
    parlet::PlanarSamples buffer_;
    bool ended_ = false;
};

} // namespace vendra
