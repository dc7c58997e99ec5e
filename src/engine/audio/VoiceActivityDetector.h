#pragma once

#include <cstdint>
#include <future>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace parlet {

// (startIndex, endIndex) of a stretch of samples or of detector frames, end exclusive.
using SampleRange = std::pair<int64_t, int64_t>;

// Tells speech from silence frame by frame. Specialisations supply `voiceActivity`; the
// helpers here turn its frames into sample ranges and find pauses.
class VoiceActivityDetector {
public:
    VoiceActivityDetector(int64_t sampleRate, int64_t frameLengthSamples,
                          int64_t frameOverlapSamples = 0);
    virtual ~VoiceActivityDetector() = default;

    int64_t sampleRate() const { return sampleRate_; }
    int64_t frameLengthSamples() const { return frameLengthSamples_; }
    int64_t frameOverlapSamples() const { return frameOverlapSamples_; }

    // One flag per frame of `frameLengthSamples` (the last one possibly shorter): true for
    // speech. Safe to call from several threads at once.
    virtual std::vector<bool> voiceActivity(std::span<const float> in) const = 0;
    // The same on another thread; `in` must stay alive until the result has been taken.
    std::future<std::vector<bool>> voiceActivityAsync(std::span<const float> in) const;

    // Sample ranges of speech: consecutive speech frames make one range.
    std::vector<SampleRange> calculateActiveChunks(std::span<const float> in) const;

    int64_t voiceActivityIndexToAudioSampleIndex(int64_t index) const;
    float voiceActivityIndexToSeconds(int64_t index) const;

    // The first longest run of silent frames as (first frame, one past its last); nothing when
    // every frame is speech.
    std::optional<SampleRange> findLongestSilence(const std::vector<bool>& in) const;

private:
    int64_t sampleRate_;
    int64_t frameLengthSamples_;
    int64_t frameOverlapSamples_;
};

} // namespace parlet
