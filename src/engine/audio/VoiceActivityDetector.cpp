/*
 * Holds the base-class logic that every detector shares. The constructor rejects invalid sizes.
 * The remaining helpers run the subclass's voiceActivity on another thread, merge its speech flags
 * into sample ranges, convert frame indices to samples or seconds, and find the longest silent run
 * of frames.
 */
#include "engine/audio/VoiceActivityDetector.h"

#include <algorithm>
#include <stdexcept>

namespace parlet {

VoiceActivityDetector::VoiceActivityDetector(int64_t sampleRate, int64_t frameLengthSamples,
                                             int64_t frameOverlapSamples)
    : sampleRate_(sampleRate), frameLengthSamples_(frameLengthSamples),
      frameOverlapSamples_(frameOverlapSamples) {
    // A zero frame length is refused here because subclasses divide by it when they count frames.
    if (sampleRate <= 0 || frameLengthSamples <= 0 || frameOverlapSamples < 0) {
        throw std::invalid_argument("a voice activity detector needs a positive rate and frame "
                                    "length and no negative overlap");
    }
}

std::future<std::vector<bool>>
VoiceActivityDetector::voiceActivityAsync(std::span<const float> in) const {
    // Captures `this` and the span, which is only a view, so the detector and the samples it views
    // must outlive the future's result.
    return std::async(std::launch::async, [this, in] { return voiceActivity(in); });
}

std::vector<SampleRange>
VoiceActivityDetector::calculateActiveChunks(std::span<const float> in) const {
    const std::vector<bool> activity = voiceActivity(in);
    const auto count = static_cast<int64_t>(in.size());
    std::vector<SampleRange> ranges;
    bool previousWasSpeech = false;
    for (std::size_t i = 0; i < activity.size(); ++i) {
        if (!activity[i]) {
            previousWasSpeech = false;
            continue;
        }
        // Frame i covers samples [i × L, min((i + 1) × L, count)), so with L = 1 600 and 2 000
        // samples, frame 1 is [1 600, 2 000). The overlap plays no part here.
        const int64_t start = static_cast<int64_t>(i) * frameLengthSamples_;
        const int64_t end = std::min(start + frameLengthSamples_, count);
        // A speech frame right after another one extends the open range, so flags [1, 1, 0, 1]
        // with L = 1 600 give the ranges [0, 3 200) and [4 800, …).
        if (previousWasSpeech) {
            ranges.back().second = end;
        } else {
            ranges.emplace_back(start, end);
        }
        previousWasSpeech = true;
    }
    return ranges;
}

int64_t VoiceActivityDetector::voiceActivityIndexToAudioSampleIndex(int64_t index) const {
    return index * frameLengthSamples_;
}

float VoiceActivityDetector::voiceActivityIndexToSeconds(int64_t index) const {
    return static_cast<float>(voiceActivityIndexToAudioSampleIndex(index)) /
           static_cast<float>(sampleRate_);
}

std::optional<SampleRange>
VoiceActivityDetector::findLongestSilence(const std::vector<bool>& in) const {
    std::optional<SampleRange> longest;
    int64_t bestLength = 0;
    int64_t runStart = -1; // no run open
    const auto size = static_cast<int64_t>(in.size());
    // Runs one step past the end, where `silent` is false, so a silence that reaches the last
    // frame is still closed and measured.
    for (int64_t i = 0; i <= size; ++i) {
        const bool silent = i < size && !in[static_cast<std::size_t>(i)];
        if (silent && runStart < 0) {
            runStart = i;
        } else if (!silent && runStart >= 0) {
            // Only a strictly longer run replaces the first longest one.
            if (i - runStart > bestLength) {
                bestLength = i - runStart;
                longest = SampleRange{runStart, i};
            }
            runStart = -1;
        }
    }
    return longest;
}

} // namespace parlet
