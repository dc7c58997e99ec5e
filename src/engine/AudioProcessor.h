#pragma once

// Audio input of the engine. For now only the window padding that the transcribe task needs.

#include "engine/Constants.h"
#include "engine/core/ml/MLMultiArray.h"

#include <cstdint>
#include <memory>
#include <span>

namespace parlet {

class AudioProcessing {
public:
    virtual ~AudioProcessing() = default;

    // `toLength` samples from `startAt` on, zero-padded at the end; nothing when the start lies
    // outside the samples.
    virtual std::shared_ptr<korvan::MLMultiArray>
    padOrTrim(std::span<const float> fromArray, int64_t startAt, int64_t toLength) const = 0;
};

class AudioProcessor : public AudioProcessing {
public:
    // A float32 array [toLength] holding samples [startAt, startAt + toLength) of the input and
    // zeros where the input ends. Nothing (logged at error level) when `startAt` is negative or
    // not below the sample count, or `toLength` is negative. `saveSegment` has no effect.
    static std::shared_ptr<korvan::MLMultiArray>
    padOrTrimAudio(std::span<const float> fromArray, int64_t startAt = 0,
                   int64_t toLength = Constants::defaultWindowSamples, bool saveSegment = false);

    std::shared_ptr<korvan::MLMultiArray>
    padOrTrim(std::span<const float> fromArray, int64_t startAt, int64_t toLength) const override;
};

} // namespace parlet
