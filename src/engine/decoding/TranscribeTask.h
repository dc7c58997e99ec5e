#pragma once

// Transcribes one array of 16 kHz mono samples: walks it in windows, decodes each window under a
// rising temperature until the result passes the quality tests, and collects timed segments.

#include "engine/audio/AudioProcessor.h"
#include "engine/core/Cancellation.h"
#include "engine/core/Progress.h"
#include "engine/core/ml/MLMultiArray.h"
#include "engine/decoding/SegmentSeeker.h"
#include "engine/decoding/TextDecoder.h"
#include "engine/encoding/AudioEncoder.h"
#include "engine/encoding/FeatureExtractor.h"
#include "engine/records/Models.h"
#include "engine/tokenizer/WhisperTokenizer.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace parlet {

// Called with each window's segments, in window order.
using SegmentDiscoveryCallback = std::function<void(const std::vector<TranscriptionSegment>&)>;

class TranscribeTask {
public:
    // `progress` and `audioProcessor` may be null: a new progress and a default processor are
    // made then.
    TranscribeTask(TranscriptionTimings currentTimings, std::shared_ptr<korvan::Progress> progress,
                   std::shared_ptr<AudioProcessing> audioProcessor,
                   std::shared_ptr<AudioEncoding> audioEncoder,
                   std::shared_ptr<FeatureExtracting> featureExtractor,
                   std::shared_ptr<SegmentSeeking> segmentSeeker,
                   std::shared_ptr<TextDecoding> textDecoder,
                   std::shared_ptr<const WhisperTokenizer> tokenizer);
    virtual ~TranscribeTask() = default;
    TranscribeTask(const TranscribeTask&) = delete;
    TranscribeTask& operator=(const TranscribeTask&) = delete;

    // Transcribes the samples once. `callback` sees every decoding step and may answer false to
    // end the current window early. Throws WhisperError (tokenizerUnavailable or
    // modelsUnavailable when a component is missing), korvan::CancellationError, or the errors
    // of the models.
    std::shared_ptr<TranscriptionResult>
    run(std::span<const float> audioArray,
        const std::optional<DecodingOptions>& decodeOptions = std::nullopt,
        const TranscriptionCallback& callback = {},
        const korvan::CancellationToken& cancellation = {});

    // Called for every window with its padded samples, before the mel spectrogram.
    virtual void windowPreprocess(const korvan::MLMultiArray& window, int64_t seek,
                                  int64_t segmentSize);
    // Called for every window that has a segment list; returns the segments to keep.
    virtual std::vector<TranscriptionSegment>
    windowPostProcess(int64_t seek, int64_t segmentSize,
                      std::vector<TranscriptionSegment> originalSegments);

    // The text of all tokens below `specialTokenBegin`, trimmed; "en" when no language is known.
    std::shared_ptr<TranscriptionResult> finalizeTranscriptionResult(
        const std::vector<int>& tokens, std::vector<TranscriptionSegment> segments,
        const std::optional<std::string>& language, const TranscriptionTimings& timings) const;

    const TranscriptionTimings& timings() const { return timings_; }
    const std::shared_ptr<korvan::Progress>& progress() const { return progress_; }
    const std::shared_ptr<AudioEncoding>& audioEncoder() const { return audioEncoder_; }
    const std::shared_ptr<FeatureExtracting>& featureExtractor() const { return featureExtractor_; }
    const std::shared_ptr<SegmentSeeking>& segmentSeeker() const { return segmentSeeker_; }
    const std::shared_ptr<TextDecoding>& textDecoder() const { return textDecoder_; }
    const std::shared_ptr<AudioProcessing>& audioProcessor() const { return audioProcessor_; }
    const std::shared_ptr<const WhisperTokenizer>& tokenizer() const { return tokenizer_; }
    void setTokenizer(std::shared_ptr<const WhisperTokenizer> tokenizer) {
        tokenizer_ = std::move(tokenizer);
    }

    SegmentDiscoveryCallback segmentDiscoveryCallback;

private:
    // What the decoder's progress callback may read while the run goes on, possibly after the
    // task is gone (it holds this weakly).
    struct CallbackState {
        std::atomic<int64_t> windowId{0};
    };

    DecodingResult decodeWithFallback(const std::shared_ptr<korvan::MLMultiArray>& encoderOutput,
                                      DecodingInputs& inputs, const DecodingOptions& options,
                                      const TranscriptionCallback& decoderCallback,
                                      int64_t prefilledCacheSize,
                                      const korvan::CancellationToken& cancellation);
    TranscriptionCallback makeDecoderCallback(const TranscriptionCallback& callback) const;
    void publishWindowId();
    void addDecoderTimings(const TranscriptionTimings& decoderTimings);

    TranscriptionTimings timings_;
    std::shared_ptr<korvan::Progress> progress_;
    std::shared_ptr<AudioEncoding> audioEncoder_;
    std::shared_ptr<FeatureExtracting> featureExtractor_;
    std::shared_ptr<SegmentSeeking> segmentSeeker_;
    std::shared_ptr<TextDecoding> textDecoder_;
    std::shared_ptr<AudioProcessing> audioProcessor_;
    std::shared_ptr<const WhisperTokenizer> tokenizer_;
    std::shared_ptr<CallbackState> callbackState_ = std::make_shared<CallbackState>();
    std::optional<std::string> detectedLanguage_;
};

// The temperatures of one window's attempts: temperature + i × increment for i = 0 … fallback
// count, each operation rounded to a 16-bit float.
std::vector<float> temperatureSchedule(const DecodingOptions& options);

} // namespace parlet
