#pragma once

#include "engine/core/ConcurrencyUtilities.h"
#include "engine/core/ml/MLMultiArray.h"

#include <array>
#include <cfloat>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace parlet {

enum class DecodingTask { transcribe, translate };
inline constexpr std::array<DecodingTask, 2> allDecodingTasks = {DecodingTask::transcribe,
                                                                 DecodingTask::translate};
// "transcribe" or "translate".
std::string_view description(DecodingTask task);

enum class ChunkingStrategy { none, vad };
inline constexpr std::array<ChunkingStrategy, 2> allChunkingStrategies = {ChunkingStrategy::none,
                                                                          ChunkingStrategy::vad};
// "none" or "vad".
std::string_view rawValue(ChunkingStrategy strategy);
// The strategy named "none" or "vad"; nothing for any other text.
std::optional<ChunkingStrategy> chunkingStrategyFromRawValue(std::string_view text);

// Token id → log-probability; one single-entry map per token.
using TokenLogProbs = std::map<int, float>;

// (start, end) sample indexes of a stretch of the input to transcribe.
using SeekClip = std::pair<int64_t, int64_t>;

// Everything that steers one transcription. Every field may be left out and takes the default
// shown; `detectLanguage` left out becomes the negation of `usePrefillPrompt`.
struct DecodingOptions {
    bool verbose = false;
    DecodingTask task = DecodingTask::transcribe;
    std::optional<std::string> language{};
    float temperature = 0.0f;
    float temperatureIncrementOnFallback = 0.2f;
    int64_t temperatureFallbackCount = 5;
    int64_t sampleLength = 224;
    int64_t topK = 5;
    bool usePrefillPrompt = true;
    bool usePrefillCache = true;
    bool detectLanguage = !usePrefillPrompt;
    bool skipSpecialTokens = false;
    bool withoutTimestamps = false;
    bool wordTimestamps = false;
    std::optional<float> maxInitialTimestamp{};
    std::optional<int64_t> maxWindowSeek{};
    std::vector<float> clipTimestamps{};
    float windowClipTime = 1.0f;
    std::optional<std::vector<int>> promptTokens{};
    std::optional<std::vector<int>> prefixTokens{};
    bool suppressBlank = false;
    std::vector<int> supressTokens{};
    std::optional<float> compressionRatioThreshold = 2.4f;
    std::optional<float> logProbThreshold = -1.0f;
    std::optional<float> firstTokenLogProbThreshold = -1.5f;
    std::optional<float> noSpeechThreshold = 0.6f;
    int64_t concurrentWorkerCount = 16;
    std::optional<ChunkingStrategy> chunkingStrategy{};

    // The sample ranges to transcribe: `clipTimestamps` in samples at 16 kHz, taken in pairs,
    // with `contentFrames` closing an odd list and 0 standing in for an empty one.
    std::vector<SeekClip> prepareSeekClips(int64_t contentFrames) const;

    bool operator==(const DecodingOptions&) const = default;
};

// Stage timings of a run, in seconds; the `total…` fields are counts held as doubles.
struct TranscriptionTimings {
    double pipelineStart = DBL_MAX;
    double firstTokenTime = DBL_MAX;
    double inputAudioSeconds = 0.001;
    double modelLoading = 0;
    double prewarmLoadTime = 0;
    double encoderLoadTime = 0;
    double decoderLoadTime = 0;
    double encoderSpecializationTime = 0;
    double decoderSpecializationTime = 0;
    double tokenizerLoadTime = 0;
    double audioLoading = 0;
    double audioProcessing = 0;
    double logmels = 0;
    double encoding = 0;
    double prefill = 0;
    double decodingInit = 0;
    double decodingLoop = 0;
    double decodingPredictions = 0;
    double decodingFiltering = 0;
    double decodingSampling = 0;
    double decodingFallback = 0;
    double decodingWindowing = 0;
    double decodingKvCaching = 0;
    double decodingWordTimestamps = 0;
    double decodingNonPrediction = 0;
    double totalAudioProcessingRuns = 0;
    double totalLogmelRuns = 0;
    double totalEncodingRuns = 0;
    double totalDecodingLoops = 0;
    double totalKVUpdateRuns = 0;
    double totalTimestampAlignmentRuns = 0;
    double totalDecodingFallbacks = 0;
    double totalDecodingWindows = 0;
    double fullPipeline = 0;

    double tokensPerSecond() const { return totalDecodingLoops / fullPipeline; }
    double realTimeFactor() const { return fullPipeline / inputAudioSeconds; }
    double speedFactor() const { return inputAudioSeconds / fullPipeline; }

    bool operator==(const TranscriptionTimings&) const = default;
};

// Key/value cache state after a window; what the arrays hold is the decoder's matter. An empty
// pointer is an absent array.
struct DecodingCache {
    std::shared_ptr<korvan::MLMultiArray> keyCache{};
    std::shared_ptr<korvan::MLMultiArray> valueCache{};
    std::shared_ptr<korvan::MLMultiArray> alignmentWeights{};
};

// Why a window must be decoded again.
struct DecodingFallback {
    bool needsFallback = false;
    std::string fallbackReason{};

    bool operator==(const DecodingFallback&) const = default;
};

// The outcome of decoding one window.
struct DecodingResult {
    std::string language{};
    std::map<std::string, float> languageProbs{};
    std::vector<int> tokens{};
    std::vector<TokenLogProbs> tokenLogProbs{};
    std::string text{};
    float avgLogProb = 0;
    float noSpeechProb = 0;
    float temperature = 0;
    float compressionRatio = 0;
    std::optional<DecodingCache> cache{};
    std::optional<TranscriptionTimings> timings{};
    std::optional<DecodingFallback> fallback{};

    // Empty texts, maps and lists, numbers 0, no cache, timings or fallback.
    static DecodingResult emptyResults() { return {}; }
};

// One word with its span in seconds from the start of the caller's audio.
struct WordTiming {
    std::string word{};
    std::vector<int> tokens{};
    float start = 0;
    float end = 0;
    float probability = 0;

    float duration() const { return end - start; }
    bool operator==(const WordTiming&) const = default;
};

// One timed piece of text.
struct TranscriptionSegment {
    int64_t id = 0;
    int64_t seek = 0;
    float start = 0;
    float end = 0;
    std::string text{};
    std::vector<int> tokens{};
    std::vector<TokenLogProbs> tokenLogProbs{};
    float temperature = 0;
    float avgLogprob = 0;
    float compressionRatio = 0;
    float noSpeechProb = 0;
    std::optional<std::vector<WordTiming>> words{};

    float duration() const { return end - start; }
    bool operator==(const TranscriptionSegment&) const = default;
};

// The five values of a `TranscriptionResult` as plain data, without locks.
struct TranscriptionResultStruct {
    std::string text{};
    std::vector<TranscriptionSegment> segments{};
    std::string language{};
    TranscriptionTimings timings{};
    std::optional<float> seekTime{};

    bool operator==(const TranscriptionResultStruct&) const = default;
};

// The result of transcribing one audio input or one chunk of it. A shared object (hold it by
// std::shared_ptr) whose properties each sit under their own lock, so that concurrent workers can
// read and rewrite them; a read followed by a write is not atomic.
class TranscriptionResult {
public:
    TranscriptionResult(std::string text, std::vector<TranscriptionSegment> segments,
                        std::string language, TranscriptionTimings timings,
                        std::optional<float> seekTime = std::nullopt);
    explicit TranscriptionResult(const TranscriptionResultStruct& values);
    TranscriptionResult(const TranscriptionResult&) = delete;
    TranscriptionResult& operator=(const TranscriptionResult&) = delete;

    std::string text() const { return text_.get(); }
    void setText(std::string text) { text_.set(std::move(text)); }
    std::vector<TranscriptionSegment> segments() const { return segments_.get(); }
    void setSegments(std::vector<TranscriptionSegment> segments) {
        segments_.set(std::move(segments));
    }
    std::string language() const { return language_.get(); }
    void setLanguage(std::string language) { language_.set(std::move(language)); }
    TranscriptionTimings timings() const { return timings_.get(); }
    void setTimings(TranscriptionTimings timings) { timings_.set(std::move(timings)); }
    std::optional<float> seekTime() const { return seekTime_.get(); }
    void setSeekTime(std::optional<float> seekTime) { seekTime_.set(seekTime); }

    // A plain copy of the five values.
    TranscriptionResultStruct values() const;

    // The words of all segments that have them, in segment order.
    std::vector<WordTiming> allWords() const;

    // One debug line per segment: "[Segment i] [start --> end] text".
    void logSegments() const;
    // The timing report as one info-level message.
    void logTimings() const;
    // The text that `logTimings` writes.
    std::string timingsReport() const;

private:
    korvan::PropertyLock<std::string> text_{};
    korvan::PropertyLock<std::vector<TranscriptionSegment>> segments_{};
    korvan::PropertyLock<std::string> language_{};
    korvan::PropertyLock<TranscriptionTimings> timings_{};
    korvan::PropertyLock<std::optional<float>> seekTime_{};
};

// What a progress callback receives after each decoding step.
struct TranscriptionProgress {
    TranscriptionTimings timings{};
    std::string text{};
    std::vector<int> tokens{};
    std::optional<float> temperature{};
    std::optional<float> avgLogprob{};
    std::optional<float> compressionRatio{};
    int64_t windowId = 0;
};

// A progress callback's answer: false asks the decoder to stop the current window early; true or
// nothing lets it continue.
using TranscriptionCallback = std::function<std::optional<bool>(const TranscriptionProgress&)>;

enum class TranscriptionState { convertingAudio, transcribing, finished };
// "Converting Audio", "Transcribing", "Finished".
std::string_view description(TranscriptionState state);

// JSON forms: objects whose member names are the field names. Reading fails with a
// nlohmann::json exception when a non-optional member is missing or has the wrong type; optional
// members may be missing or null.
void to_json(nlohmann::json& json, DecodingTask task);
void from_json(const nlohmann::json& json, DecodingTask& task);
void to_json(nlohmann::json& json, ChunkingStrategy strategy);
void from_json(const nlohmann::json& json, ChunkingStrategy& strategy);
void to_json(nlohmann::json& json, const DecodingOptions& options);
void from_json(const nlohmann::json& json, DecodingOptions& options);
void to_json(nlohmann::json& json, const TranscriptionTimings& timings);
void from_json(const nlohmann::json& json, TranscriptionTimings& timings);
void to_json(nlohmann::json& json, const WordTiming& word);
void from_json(const nlohmann::json& json, WordTiming& word);
void to_json(nlohmann::json& json, const TranscriptionSegment& segment);
void from_json(const nlohmann::json& json, TranscriptionSegment& segment);
void to_json(nlohmann::json& json, const TranscriptionResultStruct& result);
void from_json(const nlohmann::json& json, TranscriptionResultStruct& result);
// A shared result is written as the plain values of its properties and read into a new result.
void to_json(nlohmann::json& json, const TranscriptionResult& result);
std::shared_ptr<TranscriptionResult> transcriptionResultFromJson(const nlohmann::json& json);

} // namespace parlet

template <>
struct std::hash<parlet::WordTiming> {
    size_t operator()(const parlet::WordTiming& word) const noexcept;
};

template <>
struct std::hash<parlet::TranscriptionSegment> {
    size_t operator()(const parlet::TranscriptionSegment& segment) const noexcept;
};
