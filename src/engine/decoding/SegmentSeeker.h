#pragma once

// Cuts a decoded window into timed segments, tells where the next window starts, and gives every
// word of the segments its own times by aligning tokens with encoder frames.

#include "engine/core/ml/MLMultiArray.h"
#include "engine/records/Models.h"
#include "engine/tokenizer/WhisperTokenizer.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace parlet {

// Where the next window starts and the window's segments; no segment list for a silent window.
struct SeekPointAndSegments {
    int64_t seekPoint = 0;
    std::optional<std::vector<TranscriptionSegment>> segments{};
};

// A monotonic path through a token × frame matrix: position k pairs token row textIndices[k]
// with frame timeIndices[k].
struct AlignmentPath {
    std::vector<int64_t> textIndices{};
    std::vector<int64_t> timeIndices{};
};

struct WordDurationConstraints {
    float median = 0;
    float max = 0;
};

class SegmentSeeking {
public:
    virtual ~SegmentSeeking() = default;

    // `allSegmentsCount`: segments collected so far (new ids continue from it); `currentSeek` and
    // `segmentSize`: the window's first sample and length; `timeToken`: the first timestamp id.
    // `specialToken` is not read: the text filter uses the tokenizer's `specialTokenBegin`.
    virtual SeekPointAndSegments
    findSeekPointAndSegments(const DecodingResult& decodingResult, const DecodingOptions& options,
                             int64_t allSegmentsCount, int64_t currentSeek, int64_t segmentSize,
                             int64_t sampleRate, int64_t timeToken, int64_t specialToken,
                             const WhisperTokenizer& tokenizer) const = 0;

    // The segments with their `words` filled. `alignmentWeights` is the decoder's [S, W] matrix
    // (row r: weights of the step that predicted the window's token r); `seek` the window's first
    // sample; `lastSpeechTimestamp` in seconds. `segmentSize`, `options` and `timings` are not
    // read. Throws WhisperError segmentingFailed.
    virtual std::optional<std::vector<TranscriptionSegment>>
    addWordTimestamps(const std::vector<TranscriptionSegment>& segments,
                      const korvan::MLMultiArray& alignmentWeights,
                      const WhisperTokenizer& tokenizer, int64_t seek, int64_t segmentSize,
                      std::string_view prependPunctuations, std::string_view appendPunctuations,
                      float lastSpeechTimestamp, const DecodingOptions& options,
                      const TranscriptionTimings& timings) const = 0;
};

// Stateless; one instance may serve any number of concurrent callers.
class SegmentSeeker : public SegmentSeeking {
public:
    SegmentSeeker() = default;

    SeekPointAndSegments findSeekPointAndSegments(const DecodingResult& decodingResult,
                                                  const DecodingOptions& options,
                                                  int64_t allSegmentsCount, int64_t currentSeek,
                                                  int64_t segmentSize, int64_t sampleRate,
                                                  int64_t timeToken, int64_t specialToken,
                                                  const WhisperTokenizer& tokenizer) const override;

    std::optional<std::vector<TranscriptionSegment>>
    addWordTimestamps(const std::vector<TranscriptionSegment>& segments,
                      const korvan::MLMultiArray& alignmentWeights,
                      const WhisperTokenizer& tokenizer, int64_t seek, int64_t segmentSize,
                      std::string_view prependPunctuations, std::string_view appendPunctuations,
                      float lastSpeechTimestamp, const DecodingOptions& options,
                      const TranscriptionTimings& timings) const override;

    // The path of largest summed weight through a two-dimensional [tokens, frames] matrix; on
    // ties the step from the left wins, then the one from above. Throws WhisperError
    // segmentingFailed "Invalid alignment matrix shape" for any other shape.
    AlignmentPath dynamicTimeWarping(const korvan::MLMultiArray& withMatrix) const;

    // Walks a trace (0 diagonal, 1 up, 2 left) back from its last cell. A value other than these
    // or a step leaving the matrix ends the walk.
    AlignmentPath backtrace(const std::vector<std::vector<int>>& fromTraceMatrix) const;

    // Words with times in seconds from the window start and the probability e^(mean token
    // log-probability); empty with fewer than two words. Throws like dynamicTimeWarping.
    std::vector<WordTiming> findAlignment(const std::vector<int>& wordTokenIds,
                                          const korvan::MLMultiArray& alignmentWeights,
                                          const std::vector<float>& tokenLogProbs,
                                          const WhisperTokenizer& tokenizer,
                                          const TranscriptionTimings& timings = {}) const;

    // Median of the positive word durations (upper middle, capped at 0.7 s) and twice that.
    WordDurationConstraints
    calculateWordDurationConstraints(const std::vector<WordTiming>& alignment) const;

    // Shortens words longer than `maxDuration` that are, or follow, a sentence end mark.
    std::vector<WordTiming> truncateLongWordsAtSentenceBoundaries(std::vector<WordTiming> alignment,
                                                                  float maxDuration) const;

    // Joins opening punctuation to the following word and closing punctuation to the preceding
    // one (a run of marks joins as a whole), then drops punctuation left on its own.
    std::vector<WordTiming> mergePunctuations(const std::vector<WordTiming>& alignment,
                                              std::string_view prepended,
                                              std::string_view appended) const;

    // Hands the words to the segments in order, shifted by the window start, and reconciles word
    // and segment times.
    std::vector<TranscriptionSegment>
    updateSegmentsWithWordTimings(std::vector<TranscriptionSegment> segments,
                                  const std::vector<WordTiming>& mergedAlignment, int64_t seek,
                                  float lastSpeechTimestamp, float constrainedMedianDuration,
                                  float maxDuration, const WhisperTokenizer& tokenizer) const;
};

} // namespace parlet
