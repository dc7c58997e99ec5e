/*
 * Cuts a fixed-length float32 window out of a sample buffer; padOrTrim is the AudioProcessing
 * override and forwards to the static padOrTrimAudio, which returns null for out-of-range
 * arguments.
 */
#include "engine/AudioProcessor.h"

#include "engine/core/Logging.h"

#include <algorithm>
#include <cstring>

namespace parlet {

std::shared_ptr<korvan::MLMultiArray>
AudioProcessor::padOrTrimAudio(std::span<const float> fromArray, int64_t startAt, int64_t toLength,
                               bool) {
    const auto count = static_cast<int64_t>(fromArray.size());
    // An empty span fails here for every startAt, since no start lies below a count of 0.
    if (startAt < 0 || startAt >= count) {
        korvan::Logging::error("startIndex is outside the buffer size");
        return nullptr;
    }
    if (toLength < 0) {
        korvan::Logging::error("Invalid length for the audio window:", toLength);
        return nullptr;
    }
    auto window = korvan::MLMultiArray::make({toLength}, korvan::MLMultiArrayDataType::float32);
    // Only samples that exist are copied: with 100 samples, startAt 90 and toLength 30, 10 samples
    // go into the first 10 entries of the window.
    const int64_t copied = std::min(toLength, count - startAt);
    std::memcpy(window->data<float>(), fromArray.data() + startAt,
                static_cast<std::size_t>(copied) * sizeof(float));
    return window;
}

std::shared_ptr<korvan::MLMultiArray> AudioProcessor::padOrTrim(std::span<const float> fromArray,
                                                                int64_t startAt,
                                                                int64_t toLength) const {
    return padOrTrimAudio(fromArray, startAt, toLength);
}

} // namespace parlet
