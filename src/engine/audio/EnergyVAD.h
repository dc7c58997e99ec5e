#pragma once

#include "engine/audio/VoiceActivityDetector.h"

namespace parlet {

// Speech is a frame whose root-mean-square level is above a fixed threshold (equal is silence).
// The engine's standard detector: 16 kHz, frames of 1 600 samples (0.1 s), no overlap,
// threshold 0.02.
class EnergyVAD : public VoiceActivityDetector {
public:
    explicit EnergyVAD(int64_t sampleRate = 16000, int64_t frameLengthSamples = 1600,
                       int64_t frameOverlapSamples = 0, float energyThreshold = 0.02f);
    // Frame length and overlap in seconds, stored as whole samples (rounded down).
    static EnergyVAD withSeconds(int64_t sampleRate, float frameLength, float frameOverlap,
                                 float energyThreshold);

    float energyThreshold() const { return energyThreshold_; }

    std::vector<bool> voiceActivity(std::span<const float> in) const override;

private:
    float energyThreshold_;
};

} // namespace parlet
