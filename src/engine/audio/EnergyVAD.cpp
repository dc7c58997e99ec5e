/*
 * Implements the energy detector. The constructor stores the threshold once the base class has
 * checked the rate, frame length and overlap. withSeconds turns sizes given in seconds into
 * samples. voiceActivity counts the frames and leaves the per-frame root-mean-square test to
 * AudioProcessor.
 */
#include "engine/audio/EnergyVAD.h"

#include "engine/audio/AudioProcessor.h"

#include <cmath>

namespace parlet {

EnergyVAD::EnergyVAD(int64_t sampleRate, int64_t frameLengthSamples, int64_t frameOverlapSamples,
                     float energyThreshold)
    : VoiceActivityDetector(sampleRate, frameLengthSamples, frameOverlapSamples),
      energyThreshold_(energyThreshold) {}

EnergyVAD EnergyVAD::withSeconds(int64_t sampleRate, float frameLength, float frameOverlap,
                                 float energyThreshold) {
    const auto samples = [&](float seconds) {
        // Rounds down, so 0.1 s at 16 000 Hz gives 1 600 samples and 0.025 s at 44 100 Hz gives
        // floor(1102.5) = 1 102.
        return static_cast<int64_t>(std::floor(seconds * static_cast<float>(sampleRate)));
    };
    return EnergyVAD(sampleRate, samples(frameLength), samples(frameOverlap), energyThreshold);
}

std::vector<bool> EnergyVAD::voiceActivity(std::span<const float> in) const {
    const auto count = static_cast<int64_t>(in.size());
    // Ceiling division gives a trailing partial frame its own flag: 3 300 samples with 1
    // 600-sample frames give (3 300 + 1 599) / 1 600 = 3 frames, and an empty span gives 0. The
    // base constructor guarantees the divisor is positive.
    const int64_t frames = (count + frameLengthSamples() - 1) / frameLengthSamples();
    return AudioProcessor::calculateVoiceActivityInChunks(in, frames, frameLengthSamples(),
                                                          frameOverlapSamples(), energyThreshold_);
}

} // namespace parlet
