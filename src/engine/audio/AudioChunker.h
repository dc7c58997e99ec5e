#pragma once

// Cuts long recordings at pauses into chunks of at most one model window, so that the chunks
// can be transcribed side by side, and shifts the chunks' results back onto the recording's
// time line.

#include "engine/audio/VoiceActivityDetector.h"
#include "engine/records/Models.h"
#include "engine/records/Outcome.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace parlet {

// One chunk: a view of the caller's samples (valid while they are) and the index of its first
// sample in them.
struct AudioChunk {
    int64_t seekOffsetIndex = 0;
    std::span<const float> audioSamples{};
};

using TranscriptionResults = std::vector<std::shared_ptr<TranscriptionResult>>;
// What transcribing one input or chunk gave: its results, or the error it failed with.
using TranscriptionOutcome = Outcome<TranscriptionResults>;

class AudioChunking {
public:
    virtual ~AudioChunking() = default;

    // Consecutive chunks of at most `maxChunkLength` samples covering the clips of the options
    // (the whole input by default). Throws WhisperError audioProcessingFailed.
    virtual std::vector<AudioChunk>
    chunkAll(std::span<const float> audioArray, int64_t maxChunkLength,
             const std::optional<DecodingOptions>& decodeOptions) = 0;

    // Shifts the results of each successful chunk by the chunk's start (segment seeks, segment
    // and word times, the results' seek time) and returns them in chunk order; failed chunks
    // are logged at debug level and left out. Rewrites the results in place.
    TranscriptionResults
    updateSeekOffsetsForResults(const std::vector<TranscriptionOutcome>& chunkedResults,
                                const std::vector<AudioChunk>& audioChunks) const;
};

// Cuts each window in the middle of the longest pause in its second half.
class VADAudioChunker : public AudioChunking {
public:
    // Remainders shorter than `windowPadding` samples after the last cut of a clip are left
    // out. Without a detector the engine's standard EnergyVAD is used.
    explicit VADAudioChunker(int64_t windowPadding = 16000,
                             std::shared_ptr<const VoiceActivityDetector> vad = nullptr);

    int64_t windowPadding() const { return windowPadding_; }
    const std::shared_ptr<const VoiceActivityDetector>& vad() const { return vad_; }

    std::vector<AudioChunk> chunkAll(std::span<const float> audioArray, int64_t maxChunkLength,
                                     const std::optional<DecodingOptions>& decodeOptions) override;

private:
    int64_t windowPadding_;
    std::shared_ptr<const VoiceActivityDetector> vad_;
};

} // namespace parlet
