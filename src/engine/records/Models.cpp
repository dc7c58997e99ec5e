/*
 * Implements the behaviour behind the transcription records. It gives text names for the enums and
 * turns clip timestamps into sample ranges. For TranscriptionResult it supplies the constructors,
 * a plain copy, word collection and the debug and timing reports. It also provides std::hash for
 * words and segments. TranscriptionResult's getters each take their own property lock and return a
 * copy, so the methods here read each property once into a local before working on it.
 */
#include "engine/records/Models.h"

#include "engine/core/Logging.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace parlet {

namespace {

// Sample rate in hertz used to turn clip seconds into sample indexes.
constexpr float sampleRate = 16000;

// Seconds to the nearest sample index, halves away from zero; values beyond the index range are
// clamped rather than overflowing.
int64_t sampleIndex(float seconds) {
    // Rounding happens in float, so 1.5 s gives 24000 and 0.00003 s gives round(0.48) = 0.
    float samples = std::round(seconds * sampleRate);
    // NaN maps to 0. The 9.2e18 limit sits just below the int64 maximum, so the cast stays
    // defined, and infinities clamp to plus or minus 9.2e18.
    if (std::isnan(samples)) {
        return 0;
    }
    constexpr float limit = 9.2e18f;
    return static_cast<int64_t>(std::clamp(samples, -limit, limit));
}

std::string formatted(const char* format, double value) {
    char buffer[64];
    // snprintf truncates at 63 characters and always terminates the buffer.
    std::snprintf(buffer, sizeof(buffer), format, value);
    return buffer;
}

// Appends a report line whose value starts after `width` characters of padded label.
void appendLine(std::string& report, std::string_view label, size_t width, std::string_view value) {
    report += '\n';
    report += label;
    // A label at least as long as the width gets no padding, and its value follows directly.
    if (label.size() < width) {
        report.append(width - label.size(), ' ');
    }
    report += value;
}

} // namespace

// Any value other than transcribe yields "translate".
std::string_view description(DecodingTask task) {
    return task == DecodingTask::transcribe ? "transcribe" : "translate";
}

std::string_view rawValue(ChunkingStrategy strategy) {
    return strategy == ChunkingStrategy::none ? "none" : "vad";
}

// Exact, case-sensitive comparison against each strategy's raw value.
std::optional<ChunkingStrategy> chunkingStrategyFromRawValue(std::string_view text) {
    for (ChunkingStrategy strategy : allChunkingStrategies) {
        if (rawValue(strategy) == text) {
            return strategy;
        }
    }
    return std::nullopt;
}

std::string_view description(TranscriptionState state) {
    switch (state) {
    case TranscriptionState::convertingAudio:
        return "Converting Audio";
    case TranscriptionState::transcribing:
        return "Transcribing";
    case TranscriptionState::finished:
        return "Finished";
    }
    // Only reachable for a value outside the three enumerators.
    return "";
}

// With clipTimestamps {1.0, 2.5, 4.0} and contentFrames 100000, the indexes are 16000, 40000 and
// 64000. An odd count appends 100000, giving clips (16000, 40000) and (64000, 100000). An empty
// list becomes {0, 100000}. Order and range are not checked.
std::vector<SeekClip> DecodingOptions::prepareSeekClips(int64_t contentFrames) const {
    std::vector<int64_t> indexes;
    // The extra slot holds the contentFrames that an odd count appends.
    indexes.reserve(clipTimestamps.size() + 1);
    for (float seconds : clipTimestamps) {
        indexes.push_back(sampleIndex(seconds));
    }
    if (indexes.empty()) {
        indexes.push_back(0);
    }
    if (indexes.size() % 2 == 1) {
        indexes.push_back(contentFrames);
    }
    std::vector<SeekClip> clips;
    clips.reserve(indexes.size() / 2);
    for (size_t i = 0; i < indexes.size(); i += 2) {
        clips.emplace_back(indexes[i], indexes[i + 1]);
    }
    return clips;
}

TranscriptionResult::TranscriptionResult(std::string text,
                                         std::vector<TranscriptionSegment> segments,
                                         std::string language, TranscriptionTimings timings,
                                         std::optional<float> seekTime)
    : text_(std::move(text)), segments_(std::move(segments)), language_(std::move(language)),
      timings_(timings), seekTime_(seekTime) {}

TranscriptionResult::TranscriptionResult(const TranscriptionResultStruct& values)
    : TranscriptionResult(values.text, values.segments, values.language, values.timings,
                          values.seekTime) {}

TranscriptionResultStruct TranscriptionResult::values() const {
    // Each getter locks separately, so under concurrent writers the five values may come from
    // different moments.
    return {text(), segments(), language(), timings(), seekTime()};
}

// segments() is read once as a copy, so the words come from one consistent segment list.
std::vector<WordTiming> TranscriptionResult::allWords() const {
    std::vector<WordTiming> words;
    for (const TranscriptionSegment& segment : segments()) {
        if (segment.words) {
            words.insert(words.end(), segment.words->begin(), segment.words->end());
        }
    }
    return words;
}

void TranscriptionResult::logSegments() const {
    // Returns before any string is built when debug logging is off.
    if (!korvan::Logging::isEnabled(korvan::LogLevel::debug)) {
        return;
    }
    std::vector<TranscriptionSegment> all = segments();
    for (size_t i = 0; i < all.size(); ++i) {
        korvan::Logging::debug("[Segment " + std::to_string(i) + "] [" +
                               formatted("%.2f", all[i].start) + " --> " +
                               formatted("%.2f", all[i].end) + "] " + all[i].text);
    }
}

void TranscriptionResult::logTimings() const {
    if (korvan::Logging::isEnabled(korvan::LogLevel::info)) {
        korvan::Logging::info(timingsReport());
    }
}

std::string TranscriptionResult::timingsReport() const {
    const TranscriptionTimings t = timings();
    // Stage percentages are taken against the larger of the decoding loop and the full pipeline,
    // in milliseconds.
    const double totalMilliseconds = std::max(t.decodingLoop, t.fullPipeline) * 1000;

    std::string report = "---- Transcription Timings ----";
    // Stage labels are padded to 21 characters; the summary below uses 31.
    auto stage = [&](std::string_view label, double seconds, double runs) {
        appendLine(report, label, 21,
                   korvan::Logging::formatTimeWithPercentage(seconds, runs, totalMilliseconds));
    };
    stage("Audio Load:", t.audioLoading, 1);
    stage("Audio Processing:", t.audioProcessing, t.totalAudioProcessingRuns);
    stage("Mels:", t.logmels, t.totalLogmelRuns);
    stage("Encoding:", t.encoding, t.totalEncodingRuns);
    stage("Matrices Init:", t.decodingInit, 1);
    stage("Prefill:", t.prefill, 1);
    stage("Decoding:", t.decodingPredictions, t.totalDecodingLoops);
    stage("Non-inference:", t.decodingNonPrediction, t.totalDecodingLoops);
    stage("- Logit Filtering:", t.decodingFiltering, t.totalDecodingLoops);
    stage("- Sampling:", t.decodingSampling, t.totalDecodingLoops);
    stage("- Kv Caching:", t.decodingKvCaching, t.totalKVUpdateRuns);
    stage("- Word Timestamps:", t.decodingWordTimestamps, t.totalTimestampAlignmentRuns);
    // Windowing is shown net of the word-timestamp time listed on the line above.
    stage("- Windowing:", t.decodingWindowing - t.decodingWordTimestamps, t.totalDecodingWindows);
    stage("Fallbacks:", t.decodingFallback, t.totalDecodingFallbacks);
    stage("Decoding Full Loop:", t.decodingLoop, t.totalDecodingLoops);

    report += '\n';
    report.append(31, '-');
    auto summary = [&](std::string_view label, const std::string& value) {
        appendLine(report, label, 31, value);
    };
    auto seconds = [](double value) { return formatted("%.2f", value) + " seconds"; };
    size_t totalTokens = 0;
    for (const TranscriptionSegment& segment : segments()) {
        totalTokens += segment.tokens.size();
    }
    summary("Model Load Time:", seconds(t.modelLoading));
    summary("- Prewarm:", seconds(t.prewarmLoadTime));
    summary("- Encoder:", seconds(t.encoderLoadTime));
    summary("- Decoder:", seconds(t.decoderLoadTime));
    summary("- Tokenizer:", seconds(t.tokenizerLoadTime));
    summary("Inference Duration (Global):", seconds(t.fullPipeline));
    // The loop time is averaged over the audio processing runs, which the next line reports as the
    // window count.
    summary("- Decoding Loop (Avg/window):", seconds(t.decodingLoop / t.totalAudioProcessingRuns));
    summary("- Audio Windows:", formatted("%.2f", t.totalAudioProcessingRuns));
    // Both fields default to DBL_MAX, so when neither was set the difference is 0.
    summary("Time to first token:", seconds(t.firstTokenTime - t.pipelineStart));
    summary("Total Tokens:", std::to_string(totalTokens));
    summary("Tokens per Second:", formatted("%.2f", t.tokensPerSecond()) + " tok/s");
    summary("Real Time Factor:", formatted("%.3f", t.realTimeFactor()));
    // The reciprocal of the real-time factor; for example, a fullPipeline of 5 s on 20 s of audio
    // gives 0.250 and 4.000.
    summary("Speed Factor:", formatted("%.3f", 1 / t.realTimeFactor()));
    summary("Fallbacks:", korvan::describe(t.totalDecodingFallbacks));
    return report;
}

} // namespace parlet

namespace {

// Mixes a value's hash into the running seed with shifts of the seed, so the order of combination
// changes the result.
size_t combine(size_t seed, size_t value) {
    return seed ^ (value + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2));
}

size_t hashTokens(size_t seed, const std::vector<int>& tokens) {
    for (int token : tokens) {
        seed = combine(seed, std::hash<int>{}(token));
    }
    return seed;
}

} // namespace

// Combines word, tokens, start, end and probability in that order, so words that compare equal
// under the defaulted == hash equally.
size_t std::hash<parlet::WordTiming>::operator()(const parlet::WordTiming& word) const noexcept {
    size_t seed = std::hash<std::string>{}(word.word);
    seed = hashTokens(seed, word.tokens);
    seed = combine(seed, std::hash<float>{}(word.start));
    seed = combine(seed, std::hash<float>{}(word.end));
    return combine(seed, std::hash<float>{}(word.probability));
}

// Hashes the identifying fields; equal segments agree on them, so equal segments hash equally.
size_t std::hash<parlet::TranscriptionSegment>::operator()(
    const parlet::TranscriptionSegment& segment) const noexcept {
    // Token log-probabilities, temperature, the scores and the words are left out of the hash.
    size_t seed = std::hash<int64_t>{}(segment.id);
    seed = combine(seed, std::hash<int64_t>{}(segment.seek));
    seed = combine(seed, std::hash<float>{}(segment.start));
    seed = combine(seed, std::hash<float>{}(segment.end));
    seed = combine(seed, std::hash<std::string>{}(segment.text));
    return hashTokens(seed, segment.tokens);
}
