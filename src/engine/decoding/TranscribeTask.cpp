/*
 * Runs a whole transcription: for every seek clip it cuts windows of 16 kHz samples at a moving
 * seek, pads them, computes log-mel features, encodes them, decodes text with a temperature
 * fallback, and lets the segment seeker turn the result into segments and the next seek. One
 * DecodingInputs, made once per run and optionally prefilled with the prompt, is reset to the
 * prefilled cache length after each window that yields segments and after each fallback. Timings,
 * the detected language and the window id seen by progress callbacks are task state updated along
 * the way; the collected tokens and segments become the final result.
 */
#include "engine/decoding/TranscribeTask.h"

#include "engine/core/Logging.h"
#include "engine/core/ml/Float16.h"
#include "engine/decoding/TokenSampler.h"
#include "engine/records/AbsoluteTime.h"
#include "engine/records/Constants.h"
#include "engine/records/Tracing.h"
#include "engine/records/WhisperError.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace parlet {
namespace {

using korvan::Logging;
using korvan::LogLevel;
using korvan::MLMultiArray;
using Clock = std::chrono::steady_clock;

// Seeks and sizes are sample counts at this rate, so seconds are samples ÷ 16000.
constexpr int64_t sampleRate = 16000;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string formatted(const char* format, double value) {
    char text[64];
    // Output longer than 63 characters is truncated by snprintf.
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The wall-clock time as "YYYY-MM-DD HH:MM:SS +0000".
std::string currentDate() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    // gmtime_r gives UTC, which is why the offset in the format is the fixed text +0000.
    gmtime_r(&now, &utc);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &utc);
    return text;
}

std::vector<std::string> promptTexts(const std::vector<int>& prompt,
                                     const WhisperTokenizer& tokenizer) {
    std::vector<std::string> texts;
    for (int token : prompt) {
        // Ids the tokenizer cannot map appear as empty strings, so the list keeps one entry per
        // prompt token.
        texts.push_back(tokenizer.convertIdToToken(token).value_or(""));
    }
    return texts;
}

std::string trimmedWhitespace(const std::string& text) {
    constexpr const char* whitespace = " \t\n\r\f\v";
    const auto begin = text.find_first_not_of(whitespace);
    // An empty text or one of only whitespace becomes empty.
    if (begin == std::string::npos) {
        return {};
    }
    const auto end = text.find_last_not_of(whitespace);
    return text.substr(begin, end - begin + 1);
}

} // namespace

// Builds temperatureFallbackCount + 1 temperatures, temperature + i × increment for i from 0, with
// each operand and result rounded to a 16-bit float. Example: 0 with increment 0.2 and count 2
// gives about 0, 0.2 and 0.4, where 0.2 is stored as about 0.19995. A negative count gives an
// empty list, on which decodeWithFallback throws.
std::vector<float> temperatureSchedule(const DecodingOptions& options) {
    using korvan::Float16;
    const Float16 temperature(options.temperature);
    const Float16 increment(options.temperatureIncrementOnFallback);
    std::vector<float> schedule;
    for (int64_t i = 0; i <= options.temperatureFallbackCount; ++i) {
        const Float16 step(static_cast<float>(Float16(static_cast<float>(i))) *
                           static_cast<float>(increment));
        schedule.push_back(Float16(static_cast<float>(temperature) + static_cast<float>(step)));
    }
    return schedule;
}

// A missing progress or audio processor is replaced by a fresh default one; the other
// collaborators are checked only when run starts.
TranscribeTask::TranscribeTask(TranscriptionTimings currentTimings,
                               std::shared_ptr<korvan::Progress> progress,
                               std::shared_ptr<AudioProcessing> audioProcessor,
                               std::shared_ptr<AudioEncoding> audioEncoder,
                               std::shared_ptr<FeatureExtracting> featureExtractor,
                               std::shared_ptr<SegmentSeeking> segmentSeeker,
                               std::shared_ptr<TextDecoding> textDecoder,
                               std::shared_ptr<const WhisperTokenizer> tokenizer)
    : timings_(currentTimings),
      progress_(progress ? std::move(progress) : std::make_shared<korvan::Progress>()),
      audioEncoder_(std::move(audioEncoder)), featureExtractor_(std::move(featureExtractor)),
      segmentSeeker_(std::move(segmentSeeker)), textDecoder_(std::move(textDecoder)),
      audioProcessor_(audioProcessor ? std::move(audioProcessor)
                                     : std::make_shared<AudioProcessor>()),
      tokenizer_(std::move(tokenizer)) {}

// Hook receiving each window's padded samples, seek and sample count before feature extraction;
// here it does nothing.
void TranscribeTask::windowPreprocess(const MLMultiArray&, int64_t, int64_t) {}

// Hook that may change a window's segments before they are reported and appended; here they pass
// through unchanged.
std::vector<TranscriptionSegment>
TranscribeTask::windowPostProcess(int64_t, int64_t,
                                  std::vector<TranscriptionSegment> originalSegments) {
    return originalSegments;
}

// Stores the id the decoder callback stamps on progress reports: decoded windows minus
// totalDecodingFallbacks, e.g. 4 and 1 give 3.
void TranscribeTask::publishWindowId() {
    callbackState_->windowId.store(
        static_cast<int64_t>(timings_.totalDecodingWindows - timings_.totalDecodingFallbacks));
}

TranscriptionCallback
TranscribeTask::makeDecoderCallback(const TranscriptionCallback& callback) const {
    // The state is held weakly, so a callback that outlives the task returns no answer instead of
    // touching freed state; without a user callback it also returns no answer.
    return [state = std::weak_ptr<CallbackState>(callbackState_),
            callback](const TranscriptionProgress& progress) -> std::optional<bool> {
        const std::shared_ptr<CallbackState> alive = state.lock();
        if (!alive || !callback) {
            return std::nullopt;
        }
        // The report is copied so the decoder's own value stays as it was; only windowId is
        // overwritten.
        TranscriptionProgress withWindow = progress;
        withWindow.windowId = alive->windowId.load();
        return callback(withWindow);
    };
}

// Folds one decode attempt's timings into the run's: the earliest first-token time is kept and the
// other counters are summed.
void TranscribeTask::addDecoderTimings(const TranscriptionTimings& decoder) {
    timings_.firstTokenTime = std::min(timings_.firstTokenTime, decoder.firstTokenTime);
    timings_.decodingPredictions += decoder.decodingPredictions;
    timings_.decodingFiltering += decoder.decodingFiltering;
    timings_.decodingSampling += decoder.decodingSampling;
    timings_.decodingKvCaching += decoder.decodingKvCaching;
    timings_.decodingNonPrediction += decoder.decodingNonPrediction;
    timings_.totalDecodingLoops += decoder.totalDecodingLoops;
    timings_.totalKVUpdateRuns += decoder.totalKVUpdateRuns;
}

std::shared_ptr<TranscriptionResult> TranscribeTask::run(
    std::span<const float> audioArray, const std::optional<DecodingOptions>& decodeOptions,
    const TranscriptionCallback& callback, const korvan::CancellationToken& cancellation) {
    // Both checks come before any work, and a missing tokenizer is reported ahead of missing
    // models.
    if (!tokenizer_) {
        throw WhisperError::tokenizerUnavailable();
    }
    if (!audioEncoder_ || !featureExtractor_ || !segmentSeeker_ || !textDecoder_) {
        throw WhisperError::modelsUnavailable();
    }
    korvan::SignpostScope interval("TranscribeAudio", engineSignposter("TranscribeTask"));
    // min keeps an earlier start already present in the timings the task was built with.
    timings_.pipelineStart = std::min(timings_.pipelineStart, absoluteTimeSeconds());
    Logging::debug("Starting pipeline at:", currentDate());

    DecodingOptions options = decodeOptions.value_or(DecodingOptions());
    // The caller's verbose flag is replaced: verbose output follows whether logging is enabled at
    // all.
    options.verbose = Logging::shared().logLevel.load() != LogLevel::none;
    const auto sampleCount = static_cast<int64_t>(audioArray.size());
    const double firstClipSeconds =
        options.clipTimestamps.empty() ? 0.0 : static_cast<double>(options.clipTimestamps.front());
    // Seconds of audio after the first clip start, e.g. 480000 samples with clip timestamps
    // starting at 5 give 30 − 5 = 25.
    timings_.inputAudioSeconds = static_cast<double>(sampleCount) / sampleRate - firstClipSeconds;

    const SpecialTokens& specialTokens = tokenizer_->specialTokens();
    const auto initStart = Clock::now();
    // Decoding starts from the start-of-transcript token alone; prefill may extend the prompt and
    // cache.
    const std::shared_ptr<DecodingInputs> inputs = textDecoder_->prepareDecoderInputs(
        {static_cast<int>(specialTokens.startOfTranscriptToken)});
    timings_.decodingInit += secondsSince(initStart);
    Logging::debug("Decoder init time:", secondsSince(initStart));

    const auto prefillStart = Clock::now();
    if (options.usePrefillPrompt) {
        textDecoder_->prefillDecoderInputs(*inputs, options, cancellation);
    }
    // Read after prefill, this is the cache length every window and fallback resets to, so each
    // decode starts from the same prompt.
    const int64_t prefilledCacheSize = inputs->currentCacheLength();
    timings_.prefill = secondsSince(prefillStart);
    Logging::debug("Prefill time:", timings_.prefill);
    if (Logging::isEnabled(LogLevel::debug)) {
        Logging::debug("Prefill prompt:",
                       korvan::describe(promptTexts(inputs->initialPrompt(), *tokenizer_)));
    }

    const std::vector<SeekClip> seekClips = options.prepareSeekClips(sampleCount);
    if (Logging::isEnabled(LogLevel::debug)) {
        Logging::debug("Decoding seek clips:", korvan::describe(seekClips));
    }
    // Progress is counted in samples: the total is the summed length of all clips.
    int64_t totalUnits = 0;
    for (const auto& [start, end] : seekClips) {
        totalUnits += end - start;
    }
    progress_->setTotalUnitCount(totalUnits);
    const auto loopStart = Clock::now();
    // No window starts within windowClipTime of a clip's end, e.g. 1 s gives 16000 samples, so a
    // clip ending at 480000 stops once seek reaches 464000.
    const auto windowClip = static_cast<int64_t>(options.windowClipTime * sampleRate);
    const TranscriptionCallback decoderCallback = makeDecoderCallback(callback);

    std::vector<TranscriptionSegment> allSegments;
    std::vector<int> allTokens;
    for (const auto& [clipStart, clipEnd] : seekClips) {
        int64_t seek = clipStart;
        // Progress completed before this clip, so this clip's progress is added on top of earlier
        // clips.
        const int64_t clipBase = progress_->completedUnitCount();
        while (seek < clipEnd - windowClip) {
            const auto windowStart = Clock::now();
            const int64_t windowSamples =
                featureExtractor_->windowSamples().value_or(Constants::defaultWindowSamples);
            // Limited by the clip end, the audio end and the model's window: seek 470000, clip end
            // 500000, 480000 samples and window 480000 give min(30000, 10000, 480000) = 10000.
            const int64_t segmentSize =
                std::min({clipEnd - seek, sampleCount - seek, windowSamples});
            Logging::debug("Decoding Seek:", seek,
                           formatted("(%.2fs)", static_cast<double>(seek) / sampleRate));
            Logging::debug("Decoding Window Size:", segmentSize,
                           formatted("(%.2fs)", static_cast<double>(segmentSize) / sampleRate));

            // Nothing to read when the window starts at or after the end of the samples.
            const std::span<const float> windowAudio = seek >= 0 && segmentSize > 0
                                                           ? audioArray.subspan(seek, segmentSize)
                                                           : std::span<const float>();
            // Short windows are padded to the full window length, so the feature extractor always
            // gets windowSamples values.
            const std::shared_ptr<MLMultiArray> audioSamples =
                audioProcessor_->padOrTrim(windowAudio, 0, windowSamples);
            if (!audioSamples) {
                throw WhisperError::transcriptionFailed("Audio samples are nil");
            }
            windowPreprocess(*audioSamples, seek, segmentSize);
            timings_.audioProcessing += secondsSince(windowStart);
            timings_.totalAudioProcessingRuns += 1;
            // Cancellation is checked between stages, so a cancelled run stops before the next
            // model call.
            cancellation.throwIfCancelled();

            const auto melStart = Clock::now();
            const std::shared_ptr<MLMultiArray> melOutput =
                featureExtractor_->logMelSpectrogram(audioSamples, cancellation);
            if (!melOutput) {
                throw WhisperError::transcriptionFailed("Mel output is nil");
            }
            timings_.logmels += secondsSince(melStart);
            timings_.totalLogmelRuns += 1;
            cancellation.throwIfCancelled();

            const auto encoderStart = Clock::now();
            const std::shared_ptr<MLMultiArray> encoderOutput =
                audioEncoder_->encodeFeatures(melOutput, cancellation);
            if (!encoderOutput) {
                throw WhisperError::transcriptionFailed("Encoder output is nil");
            }
            timings_.encoding += secondsSince(encoderStart);
            timings_.totalEncodingRuns += 1;

            Logging::info("Decoding", formatted("%.2fs", static_cast<double>(seek) / sampleRate),
                          "-",
                          formatted("%.2fs", static_cast<double>(seek + segmentSize) / sampleRate));

            cancellation.throwIfCancelled();
            const DecodingResult result = decodeWithFallback(
                encoderOutput, *inputs, options, decoderCallback, prefilledCacheSize, cancellation);

            const auto windowingStart = Clock::now();
            SeekPointAndSegments found = segmentSeeker_->findSeekPointAndSegments(
                result, options, static_cast<int64_t>(allSegments.size()), seek, segmentSize,
                sampleRate, specialTokens.timeTokenBegin, specialTokens.specialTokenBegin,
                *tokenizer_);
            // max keeps the seek from moving backwards when the seeker reports an earlier point.
            int64_t newSeek = std::max(seek, found.seekPoint);
            std::optional<std::vector<TranscriptionSegment>> windowSegments =
                std::move(found.segments);

            // Word timing needs the alignment weights gathered in the decoding cache; without them
            // the seeker's segments are used as they are.
            if (options.wordTimestamps && result.cache && result.cache->alignmentWeights) {
                const auto wordsStart = Clock::now();
                const auto timed = segmentSeeker_->addWordTimestamps(
                    windowSegments.value_or(std::vector<TranscriptionSegment>{}),
                    *result.cache->alignmentWeights, *tokenizer_, seek, segmentSize,
                    Constants::defaultPrependPunctuations, Constants::defaultAppendPunctuations,
                    static_cast<float>(seek) / static_cast<float>(sampleRate), options, timings_);
                timings_.decodingWordTimestamps += secondsSince(wordsStart);
                timings_.totalTimestampAlignmentRuns += 1;
                // Segments are rebuilt from the timed ones, dropping any whose start is not before
                // its end.
                windowSegments = std::vector<TranscriptionSegment>{};
                for (const TranscriptionSegment& segment :
                     timed.value_or(std::vector<TranscriptionSegment>{})) {
                    if (segment.start < segment.end) {
                        windowSegments->push_back(segment);
                    }
                }
                if (!windowSegments->empty()) {
                    // The seek moves at least to the last kept segment's end, e.g. an end of 12.5
                    // s gives 200000 samples.
                    const auto wordsEnd = static_cast<int64_t>(windowSegments->back().end *
                                                               static_cast<float>(sampleRate));
                    newSeek = std::max(newSeek, wordsEnd);
                }
                if (options.verbose && Logging::isEnabled(LogLevel::debug)) {
                    Logging::debug("Word timestamps:");
                    for (const TranscriptionSegment& segment : *windowSegments) {
                        for (const WordTiming& word :
                             segment.words.value_or(std::vector<WordTiming>{})) {
                            Logging::debug(korvan::LogSeparator{""}, "[",
                                           formatted("%.3g", word.start), " -> ",
                                           formatted("%.3g", word.end),
                                           "] prob: ", word.probability, ", word: ", word.word);
                        }
                    }
                }
            }

            if (options.maxWindowSeek) {
                // maxWindowSeek caps how far one window may move the seek.
                newSeek = std::min(newSeek, seek + *options.maxWindowSeek);
            }
            // A window that does not move the seek forward would be decoded again with the same
            // outcome for ever; go on after it instead.
            if (newSeek <= seek) {
                // A zero or negative segmentSize still moves the seek by one sample.
                newSeek = seek + std::max<int64_t>(segmentSize, 1);
            }

            if (windowSegments) {
                // Segments pass the post-process hook before they are logged, reported to
                // segmentDiscoveryCallback and appended.
                std::vector<TranscriptionSegment> kept =
                    windowPostProcess(seek, segmentSize, std::move(*windowSegments));
                if (options.verbose && Logging::isEnabled(LogLevel::debug)) {
                    Logging::debug("Segments for window:");
                    for (const TranscriptionSegment& segment : kept) {
                        Logging::debug(korvan::LogSeparator{""}, "[",
                                       formatted("%.2f", segment.start), " --> ",
                                       formatted("%.2f", segment.end), "] ", segment.text);
                    }
                }
                if (segmentDiscoveryCallback) {
                    segmentDiscoveryCallback(kept);
                }
                for (TranscriptionSegment& segment : kept) {
                    // Tokens of every kept segment are gathered in order for the final text.
                    allTokens.insert(allTokens.end(), segment.tokens.begin(), segment.tokens.end());
                    allSegments.push_back(std::move(segment));
                }
                timings_.decodingWindowing += secondsSince(windowingStart);
                timings_.totalDecodingWindows += 1;
                publishWindowId();
                // The decoder inputs go back to the prefilled prompt before the next window.
                inputs->reset(prefilledCacheSize, options.sampleLength);
                // This clip's progress is capped at its end, e.g. clip [160000, 480000) with
                // newSeek 640000 adds 320000.
                progress_->setCompletedUnitCount(clipBase + std::min(newSeek, clipEnd) - clipStart);
            }
            seek = newSeek;
        }
    }

    // Marks all units done, covering the tail left by windowClip and any seek that stopped short
    // of a clip end.
    progress_->setCompletedUnitCount(progress_->totalUnitCount());
    timings_.decodingLoop = secondsSince(loopStart);
    timings_.fullPipeline = absoluteTimeSeconds() - timings_.pipelineStart;
    return finalizeTranscriptionResult(allTokens, std::move(allSegments), detectedLanguage_,
                                       timings_);
}

DecodingResult TranscribeTask::decodeWithFallback(
    const std::shared_ptr<MLMultiArray>& encoderOutput, DecodingInputs& inputs,
    const DecodingOptions& options, const TranscriptionCallback& decoderCallback,
    int64_t prefilledCacheSize, const korvan::CancellationToken& cancellation) {
    korvan::SignpostScope interval("Decode", engineSignposter("TranscribeTask"));
    // One decode per temperature, in order, until a result does not ask for fallback.
    const std::vector<float> temperatures = temperatureSchedule(options);
    if (Logging::isEnabled(LogLevel::debug)) {
        Logging::debug("Decoding with temperatures", korvan::describe(temperatures));
    }
    const int eotToken = static_cast<int>(tokenizer_->specialTokens().endToken);
    std::optional<DecodingResult> kept;
    for (std::size_t i = 0; i < temperatures.size(); ++i) {
        const float temperature = temperatures[i];
        Logging::info("Decoding Temperature:", temperature);
        const auto attemptStart = Clock::now();
        // A fresh sampler per attempt gives each temperature its own generator and candidate
        // buffers.
        GreedyTokenSampler sampler(temperature, eotToken, options);
        DecodingOptions attemptOptions = options;

        // Language is detected on each attempt only for a multilingual model when no language was
        // given and detection is enabled.
        if (textDecoder_->isModelMultilingual() && !options.language && options.detectLanguage) {
            std::optional<TranscriptionTimings> detectionTimings;
            try {
                const DecodingResult detected = textDecoder_->detectLanguage(
                    encoderOutput, inputs, sampler, attemptOptions, temperature, cancellation);
                detectedLanguage_ = detected.language;
                attemptOptions.language = detected.language;
                detectionTimings = detected.timings;
            } catch (const korvan::CancellationError&) {
                throw;
            } catch (const std::exception& error) {
                // The window is then decoded without a language, which the prompt reads as "en".
                Logging::debug("Language detection failed:", error.what());
                detectedLanguage_.reset();
                attemptOptions.language.reset();
            }
            if (options.usePrefillPrompt) {
                // The prompt is rebuilt with the detected language so the decode below is
                // conditioned on it.
                textDecoder_->prefillDecoderInputs(inputs, attemptOptions, cancellation);
                if (Logging::isEnabled(LogLevel::debug)) {
                    Logging::debug(
                        "Prefill prompt updated to:",
                        korvan::describe(promptTexts(inputs.initialPrompt(), *tokenizer_)));
                }
            }
            if (detectionTimings) {
                // Only prediction and sampling times of detection are added; its other timings are
                // dropped.
                timings_.decodingPredictions += detectionTimings->decodingPredictions;
                timings_.decodingSampling += detectionTimings->decodingSampling;
            }
        }

        DecodingResult result = textDecoder_->decodeText(
            encoderOutput, inputs, sampler, attemptOptions, decoderCallback, cancellation);
        // Without detection, the first decoded result's language becomes the task's detected
        // language.
        if (!detectedLanguage_) {
            detectedLanguage_ = result.language;
        }
        if (result.timings) {
            addDecoderTimings(*result.timings);
        }

        const bool needsFallback = result.fallback && result.fallback->needsFallback;
        const std::string reason = result.fallback ? result.fallback->fallbackReason : "";
        // Each attempt replaces the kept result, so when every temperature asks for fallback the
        // last attempt's result is returned.
        kept = std::move(result);
        if (!needsFallback) {
            break;
        }
        timings_.decodingFallback += secondsSince(attemptStart);
        // The field is set to the attempt index, not incremented.
        timings_.totalDecodingFallbacks = static_cast<double>(i);
        publishWindowId();
        // The cache is reset so the next temperature decodes from the prefilled prompt again.
        inputs.reset(prefilledCacheSize, options.sampleLength);
        Logging::info(korvan::LogSeparator{""}, "Fallback #", i + 1, " (", reason, ")");
    }
    // Only reached without a result when the temperature list is empty.
    if (!kept) {
        throw WhisperError::decodingFailed("Decoding failed");
    }
    return std::move(*kept);
}

std::shared_ptr<TranscriptionResult> TranscribeTask::finalizeTranscriptionResult(
    const std::vector<int>& tokens, std::vector<TranscriptionSegment> segments,
    const std::optional<std::string>& language, const TranscriptionTimings& timings) const {
    const int64_t specialTokenBegin = tokenizer_->specialTokens().specialTokenBegin;
    std::vector<int64_t> textTokens;
    for (int token : tokens) {
        // Ids at or above specialTokenBegin are special tokens and are left out of the text.
        if (token < specialTokenBegin) {
            textTokens.push_back(token);
        }
    }
    const std::string text = trimmedWhitespace(tokenizer_->decode(textTokens));
    // With no language known, the result reports the default language code.
    return std::make_shared<TranscriptionResult>(
        text, std::move(segments), language.value_or(std::string(Constants::defaultLanguageCode)),
        timings);
}

} // namespace parlet
