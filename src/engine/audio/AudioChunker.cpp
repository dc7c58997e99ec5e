/*
 * Splits a sample buffer into chunks for separate transcription, then moves each chunk's
 * transcription times from chunk-relative to buffer-relative. chunkAll walks each seek clip of the
 * decoding options. When the rest of a clip is longer than one window, it asks the voice activity
 * detector about the window's second half and cuts there. updateSeekOffsetsForResults pairs
 * per-chunk outcomes with the chunk list from chunkAll by index, so both lists must be in the same
 * order.
 */
#include "engine/audio/AudioChunker.h"

#include "engine/audio/EnergyVAD.h"
#include "engine/core/Logging.h"
#include "engine/records/WhisperError.h"

#include <cstdio>

namespace parlet {
namespace {

// Divides a sample count by 16000 and prints two decimals for the debug log, so 24000 prints
// "1.50".
std::string seconds(int64_t samples) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(samples) / 16000);
    return text;
}

} // namespace

TranscriptionResults
AudioChunking::updateSeekOffsetsForResults(const std::vector<TranscriptionOutcome>& chunkedResults,
                                           const std::vector<AudioChunk>& audioChunks) const {
    TranscriptionResults shifted;
    // Outcomes and chunks are paired by index; entries past the end of the shorter list are
    // ignored.
    const std::size_t count = std::min(chunkedResults.size(), audioChunks.size());
    for (std::size_t i = 0; i < count; ++i) {
        const TranscriptionOutcome& outcome = chunkedResults[i];
        if (!outcome.isSuccess()) {
            korvan::Logging::debug(korvan::LogSeparator{""}, "Error transcribing chunk ", i, ": ",
                                   describeError(outcome.error()));
            continue;
        }
        // E.g. offset 480000 gives offsetSeconds 30.0: a segment at 2.5–4.0 s becomes 32.5–34.0 s
        // and its seek grows by 480000.
        const int64_t offset = audioChunks[i].seekOffsetIndex;
        const float offsetSeconds = static_cast<float>(offset) / 16000.0f;
        for (const std::shared_ptr<TranscriptionResult>& result : outcome.value()) {
            // The segments are copied out, shifted and stored back. The result objects are shared,
            // so the caller's outcomes see the shift too.
            std::vector<TranscriptionSegment> segments = result->segments();
            for (TranscriptionSegment& segment : segments) {
                segment.seek += offset;
                segment.start += offsetSeconds;
                segment.end += offsetSeconds;
                if (segment.words) {
                    for (WordTiming& word : *segment.words) {
                        word.start += offsetSeconds;
                        word.end += offsetSeconds;
                    }
                }
            }
            result->setSegments(std::move(segments));
            result->setSeekTime(offsetSeconds);
            shifted.push_back(result);
        }
    }
    return shifted;
}

VADAudioChunker::VADAudioChunker(int64_t windowPadding,
                                 std::shared_ptr<const VoiceActivityDetector> vad)
    : windowPadding_(windowPadding),
      vad_(vad ? std::move(vad) : std::make_shared<const EnergyVAD>()) {}

std::vector<AudioChunk>
VADAudioChunker::chunkAll(std::span<const float> audioArray, int64_t maxChunkLength,
                          const std::optional<DecodingOptions>& decodeOptions) {
    const auto sampleCount = static_cast<int64_t>(audioArray.size());
    // Input no longer than one window comes back whole as a single chunk at offset 0, and the
    // clips of the options are not consulted; an empty buffer gives one empty chunk.
    if (sampleCount <= maxChunkLength) {
        return {AudioChunk{0, audioArray}};
    }
    const DecodingOptions options = decodeOptions.value_or(DecodingOptions());
    std::vector<AudioChunk> chunks;
    for (const auto& [clipStart, clipEnd] : options.prepareSeekClips(sampleCount)) {
        int64_t position = clipStart;
        // With padding 16000 and clipEnd 1000000, no chunk starts at or after 984000.
        while (position < clipEnd - windowPadding_) {
            if (position < 0 || position >= sampleCount) {
                throw WhisperError::audioProcessingFailed("startIndex is outside the buffer size");
            }
            int64_t end = clipEnd;
            // E.g. position 0, maxChunkLength 480000: endBound is 480000, middle is 240000, and
            // only samples 240000..480000 go to the detector.
            if (position + maxChunkLength < clipEnd) {
                const int64_t endBound = std::min(position + maxChunkLength, sampleCount);
                const int64_t middle = position + (endBound - position) / 2;
                const std::vector<bool> activity =
                    vad_->voiceActivity(audioArray.subspan(middle, endBound - middle));
                if (const auto silence = vad_->findLongestSilence(activity)) {
                    const int64_t pauseMiddle =
                        silence->first + (silence->second - silence->first) / 2;
                    // The detector's index is relative to the analysed slice, so it is mapped to
                    // samples and added to middle.
                    end = middle + vad_->voiceActivityIndexToAudioSampleIndex(pauseMiddle);
                } else {
                    end = endBound;
                }
            }
            // A clip reaching past the samples ends with them.
            end = std::min(end, sampleCount);
            // A zero-length chunk would leave position unchanged and loop forever.
            if (end <= position) {
                break;
            }
            korvan::Logging::debug("Found chunk from", seconds(position), "to", seconds(end));
            chunks.push_back(AudioChunk{position, audioArray.subspan(position, end - position)});
            position = end;
        }
    }
    return chunks;
}

} // namespace parlet
