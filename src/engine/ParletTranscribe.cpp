// The transcribe operations of the facade: one array (chunked at pauses when long), several
// arrays in batches of concurrent workers, and audio files.

#include "engine/ChunkMemory.h"
#include "engine/Parlet.h"
#include "engine/audio/EnergyVAD.h"
#include "engine/core/FoundationExtensions.h"
#include "engine/records/WhisperError.h"

#include <chrono>
#include <numeric>
#include <thread>

namespace parlet {
namespace {

using korvan::Logging;
using Clock = std::chrono::steady_clock;

// Absent options count as not verbose.
bool isVerbose(const std::optional<DecodingOptions>& options) {
    return options && options->verbose;
}

// Rethrows the stored exception only to test its type; error must be non-null, since
// std::rethrow_exception on a null pointer is undefined.
bool isCancellation(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const korvan::CancellationError&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

// Chunks only when all three hold: the array is longer than one window, options are given, and
// chunkingStrategy is vad. With a window of 480000 samples, a 300000-sample array takes the
// single-task path even with vad set.
TranscriptionResults Parlet::transcribe(std::span<const float> audioArray,
                                        const std::optional<DecodingOptions>& decodeOptions,
                                        const TranscriptionCallback& callback,
                                        const SegmentDiscoveryCallback& segmentCallback,
                                        const korvan::CancellationToken& cancellation) {
    // The window length comes from the feature extractor when it reports one, otherwise from
    // Constants::defaultWindowSamples.
    const int64_t windowSamples =
        featureExtractor_->windowSamples().value_or(Constants::defaultWindowSamples);
    TranscriptionResults results;
    if (static_cast<int64_t>(audioArray.size()) > windowSamples && decodeOptions &&
        decodeOptions->chunkingStrategy == ChunkingStrategy::vad) {
        // Uses the configured detector when one is set, otherwise a new EnergyVAD for this call.
        const std::shared_ptr<const VoiceActivityDetector> detector =
            voiceActivityDetector_ ? voiceActivityDetector_ : std::make_shared<const EnergyVAD>();
        VADAudioChunker chunker(16000, detector);
        const std::vector<AudioChunk> chunks =
            chunker.chunkAll(audioArray, windowSamples, decodeOptions);
        Logging::debug("Found", chunks.size(), "VAD chunks");
        {
            // progress_ is shared with concurrent calls, so it is read and grown under mutex_; the
            // total only ever rises to at least the chunk count, never falls.
            std::lock_guard guard(mutex_);
            progress_->setTotalUnitCount(
                std::max(progress_->totalUnitCount(), static_cast<int64_t>(chunks.size())));
        }
        // Every chunk gets a copy of the caller's options with clipTimestamps emptied and its own
        // worker count.
        DecodingOptions chunkOptions = *decodeOptions;
        chunkOptions.clipTimestamps.clear();
        // The worker count is derived from the requested count, the number of chunks, the audio's
        // size in bytes, and the decoder's per-chunk byte figure when a text decoder exists.
        chunkOptions.concurrentWorkerCount = chunkWorkerCount(
            decodeOptions->concurrentWorkerCount, static_cast<int64_t>(chunks.size()),
            static_cast<int64_t>(audioArray.size_bytes()),
            textDecoder_ ? chunkDecodingBytes(*textDecoder_) : std::nullopt);
        Logging::debug("Decoding", chunkOptions.concurrentWorkerCount, "chunks at a time");
        std::vector<std::span<const float>> arrays;
        std::vector<int64_t> offsets;
        // arrays and offsets stay parallel, so chunk i's seekOffsetIndex travels as seek offset i
        // and shifts that chunk's discovered segments onto the whole array's timeline.
        for (const AudioChunk& chunk : chunks) {
            arrays.push_back(chunk.audioSamples);
            offsets.push_back(chunk.seekOffsetIndex);
        }
        // Each chunk goes back through transcribeWithOptions, which calls the span overload of
        // transcribe once per chunk with the copied options.
        const std::vector<TranscriptionOutcome> outcomes = transcribeWithOptions(
            arrays, std::vector<std::optional<DecodingOptions>>(chunks.size(), chunkOptions),
            offsets, callback, cancellation);
        // A cancelled run ends as cancelled, not with the chunks that happened to finish first.
        const bool cancelled =
            cancellation.isCancelled() ||
            std::any_of(outcomes.begin(), outcomes.end(), [](const TranscriptionOutcome& outcome) {
                return !outcome.isSuccess() && isCancellation(outcome.error());
            });
        if (cancelled) {
            replaceProgress();
            throw korvan::CancellationError();
        }
        // Maps the per-chunk outcomes back onto the whole array using the chunks' positions.
        results = chunker.updateSeekOffsetsForResults(outcomes, chunks);
    } else {
        // An explicit segment callback wins; otherwise the facade's segmentDiscoveryCallback is
        // handed to the task directly.
        results = runTranscribeTask(audioArray, decodeOptions, callback,
                                    segmentCallback ? segmentCallback : segmentDiscoveryCallback,
                                    cancellation);
    }

    // Verbose output logs the count once, then each result's segments under its index.
    if (isVerbose(decodeOptions)) {
        Logging::info("Total Transcription Results:", results.size());
        for (std::size_t i = 0; i < results.size(); ++i) {
            Logging::debug(korvan::LogSeparator{""}, "[Result ", i, "]");
            results[i]->logSegments();
        }
    }
    return results;
}

// Passes no segment callback, so the facade's own is used; an empty result list gives nullptr.
std::shared_ptr<TranscriptionResult> Parlet::transcribeFirstResult(
    std::span<const float> audioArray, const std::optional<DecodingOptions>& decodeOptions,
    const TranscriptionCallback& callback, const korvan::CancellationToken& cancellation) {
    const TranscriptionResults results =
        transcribe(audioArray, decodeOptions, callback, {}, cancellation);
    return results.empty() ? nullptr : results.front();
}

TranscriptionResults Parlet::runTranscribeTask(std::span<const float> audioArray,
                                               const std::optional<DecodingOptions>& decodeOptions,
                                               const TranscriptionCallback& callback,
                                               const SegmentDiscoveryCallback& segmentCallback,
                                               const korvan::CancellationToken& cancellation) {
    // Models are loaded on first use, so a call before loading pays the load cost here.
    if (modelState_ != korvan::ModelState::loaded) {
        loadModels();
    }
    if (!tokenizer_) {
        throw WhisperError::tokenizerUnavailable("Tokenizer is unavailable");
    }
    // Checked before any progress is attached, so a call cancelled up front leaves no child
    // behind.
    if (cancellation.isCancelled()) {
        replaceProgress();
        throw korvan::CancellationError();
    }
    // Each call adds one child worth one unit to the current parent; raising the parent's total to
    // at least 1 keeps a fresh parent from having zero units.
    const auto child = std::make_shared<korvan::Progress>();
    std::shared_ptr<korvan::Progress> parent;
    {
        std::lock_guard guard(mutex_);
        parent = progress_;
        parent->setTotalUnitCount(std::max<int64_t>(parent->totalUnitCount(), 1));
        parent->addChild(child, 1);
    }
    // The input's unit is done once its task ends, whatever the task counted (an empty input
    // counts nothing, a failed one stops half way).
    const auto finishChild = [&] {
        if (!child->isFinished()) {
            child->setTotalUnitCount(1);
            child->setCompletedUnitCount(1);
        }
    };

    // The task gets a snapshot of the current timings, the child progress and the shared
    // components.
    const std::unique_ptr<TranscribeTask> task =
        setupTranscribeTask(currentTimings(), child, audioProcessor_, audioEncoder_,
                            featureExtractor_, segmentSeeker_, textDecoder_, tokenizer_);
    // The segment callback is set before run so segments found during decoding are reported.
    task->segmentDiscoveryCallback = segmentCallback;
    std::shared_ptr<TranscriptionResult> result;
    try {
        result = task->run(audioArray, decodeOptions, callback, cancellation);
    } catch (const korvan::CancellationError&) {
        replaceProgress();
        throw;
    } catch (...) {
        finishChild();
        throw;
    }
    finishChild();
    if (isVerbose(decodeOptions)) {
        result->logTimings();
    }
    {
        std::lock_guard guard(mutex_);
        // A new Progress is installed only when the parent is still current and fully done; if
        // another call or replaceProgress swapped progress_, the newer one is left alone.
        if (progress_ == parent && parent->isFinished()) {
            progress_ = std::make_shared<korvan::Progress>();
        }
    }
    // The single-task path always yields exactly one result.
    return {result};
}

std::unique_ptr<TranscribeTask> Parlet::setupTranscribeTask(
    const TranscriptionTimings& currentTimings, std::shared_ptr<korvan::Progress> progress,
    std::shared_ptr<AudioProcessing> audioProcessor, std::shared_ptr<AudioEncoding> audioEncoder,
    std::shared_ptr<FeatureExtracting> featureExtractor,
    std::shared_ptr<SegmentSeeking> segmentSeeker, std::shared_ptr<TextDecoding> textDecoder,
    std::shared_ptr<const WhisperTokenizer> tokenizer) {
    return std::make_unique<TranscribeTask>(currentTimings, std::move(progress),
                                            std::move(audioProcessor), std::move(audioEncoder),
                                            std::move(featureExtractor), std::move(segmentSeeker),
                                            std::move(textDecoder), std::move(tokenizer));
}

std::vector<TranscriptionOutcome>
Parlet::transcribeWithOptions(const std::vector<std::span<const float>>& audioArrays,
                              const std::vector<std::optional<DecodingOptions>>& decodeOptionsArray,
                              const std::optional<std::vector<int64_t>>& seekOffsets,
                              const TranscriptionCallback& callback,
                              const korvan::CancellationToken& cancellation) {
    // A mismatch returns one failure outcome in total, not one per input: 3 arrays with 2 option
    // entries give a one-element vector.
    if (decodeOptionsArray.size() != audioArrays.size()) {
        return {TranscriptionOutcome::failure(std::make_exception_ptr(
            WhisperError::transcriptionFailed("The number of audio arrays and decoding options "
                                              "must be balanced.")))};
    }
    // Seek offsets are optional, but when given they must match the array count.
    if (seekOffsets && seekOffsets->size() != audioArrays.size()) {
        return {TranscriptionOutcome::failure(std::make_exception_ptr(
            WhisperError::transcriptionFailed("The number of audio arrays and seek offset "
                                              "indexes must be balanced.")))};
    }
    // The batch size is the largest concurrentWorkerCount among the options; entries 2, absent and
    // 4 give 4. If it stays 0, every input forms one batch.
    int64_t batchSize = 0;
    for (const auto& options : decodeOptionsArray) {
        batchSize = std::max<int64_t>(batchSize, options ? options->concurrentWorkerCount : 0);
    }
    std::vector<std::size_t> positions(audioArrays.size());
    std::iota(positions.begin(), positions.end(), std::size_t{0});
    const std::vector<std::vector<std::size_t>> batches =
        batchSize > 0 ? korvan::batched(positions, batchSize)
                      : std::vector<std::vector<std::size_t>>{positions};

    std::vector<std::optional<TranscriptionOutcome>> outcomes(audioArrays.size());
    // Each call writes only its own slot of outcomes, so workers need no lock; every exception
    // becomes a failure outcome, so none escapes a thread.
    const auto transcribeOne = [&](std::size_t position) {
        // Tags each progress report with the input's position as windowId before passing it on;
        // with no caller callback it returns nullopt.
        const TranscriptionCallback withWindow =
            [&callback, position](const TranscriptionProgress& progress) -> std::optional<bool> {
            if (!callback) {
                return std::nullopt;
            }
            TranscriptionProgress tagged = progress;
            tagged.windowId = static_cast<int64_t>(position);
            return callback(tagged);
        };
        // Without seek offsets segments keep their own seek; with an offset of 48000, a segment at
        // seek 100 is reported at 48100.
        const int64_t offset = seekOffsets ? (*seekOffsets)[position] : 0;
        const SegmentDiscoveryCallback shifted =
            [this, offset](const std::vector<TranscriptionSegment>& segments) {
                // The member callback is read when segments arrive, not when the lambda is built.
                if (!segmentDiscoveryCallback) {
                    return;
                }
                std::vector<TranscriptionSegment> moved = segments;
                for (TranscriptionSegment& segment : moved) {
                    segment.seek += offset;
                }
                segmentDiscoveryCallback(moved);
            };
        try {
            outcomes[position] = TranscriptionOutcome::success(
                transcribe(audioArrays[position], decodeOptionsArray[position], withWindow, shifted,
                           cancellation));
        } catch (...) {
            outcomes[position] = TranscriptionOutcome::failure(std::current_exception());
        }
    };

    // The first position of a batch runs on the calling thread and the rest on jthreads, whose
    // destructors join at the end of each pass, so one batch finishes before the next starts.
    for (const std::vector<std::size_t>& batch : batches) {
        // The workers mostly wait on the shared compute pool, which does the arithmetic; they
        // are plain threads that live for one batch.
        std::vector<std::jthread> workers;
        workers.reserve(batch.size());
        for (std::size_t i = 1; i < batch.size(); ++i) {
            workers.emplace_back(transcribeOne, batch[i]);
        }
        // An empty batch occurs when there are no inputs and no batch size; the guard skips it.
        if (!batch.empty()) {
            transcribeOne(batch.front());
        }
    }

    std::vector<TranscriptionOutcome> results;
    results.reserve(outcomes.size());
    // Every slot is filled by now because each position was handled in exactly one batch and all
    // workers have joined.
    for (auto& outcome : outcomes) {
        results.push_back(std::move(*outcome));
    }
    return results;
}

std::vector<TranscriptionOutcome>
Parlet::transcribeWithResults(const std::vector<std::span<const float>>& audioArrays,
                              const std::optional<DecodingOptions>& decodeOptions,
                              const TranscriptionCallback& callback,
                              const korvan::CancellationToken& cancellation) {
    // The same options are copied for every array and no seek offsets are passed.
    return transcribeWithOptions(
        audioArrays, std::vector<std::optional<DecodingOptions>>(audioArrays.size(), decodeOptions),
        std::nullopt, callback, cancellation);
}

std::vector<std::optional<TranscriptionResults>>
Parlet::transcribe(const std::vector<std::span<const float>>& audioArrays,
                   const std::optional<DecodingOptions>& decodeOptions,
                   const TranscriptionCallback& callback,
                   const korvan::CancellationToken& cancellation) {
    std::vector<std::optional<TranscriptionResults>> results;
    for (TranscriptionOutcome& outcome :
         transcribeWithResults(audioArrays, decodeOptions, callback, cancellation)) {
        // A failed input becomes nullopt and its error is dropped; use transcribeWithResults to
        // keep it.
        results.push_back(outcome.isSuccess() ? std::optional(std::move(outcome.value()))
                                              : std::nullopt);
    }
    return results;
}

// --- Files

TranscriptionResults Parlet::transcribe(const std::filesystem::path& audioPath,
                                        const std::optional<DecodingOptions>& decodeOptions,
                                        const TranscriptionCallback& callback,
                                        const korvan::CancellationToken& cancellation) {
    // Reports convertingAudio, then transcribing, then finished; a loading error is rethrown
    // before transcribing is reported, so finished is never sent in that case.
    if (transcriptionStateCallback) {
        transcriptionStateCallback(TranscriptionState::convertingAudio);
    }
    // The load is timed and logged even when it fails; the error is held and rethrown only after
    // the timing is recorded.
    const auto loadStart = Clock::now();
    std::vector<float> samples;
    std::exception_ptr loadError;
    try {
        samples = AudioProcessor::loadAudioAsFloatArray(audioPath, audioInputConfig_.channelMode,
                                                        std::nullopt, std::nullopt, cancellation);
    } catch (...) {
        loadError = std::current_exception();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - loadStart).count();
    // The single-file path replaces audioLoading, while the multi-file path adds to it.
    updateTimings([&](TranscriptionTimings& timings) { timings.audioLoading = seconds; });
    Logging::debug("Audio loading and convert time:", seconds);
    Logging::logCurrentMemoryUsage("Audio Loading and Convert");
    if (loadError) {
        std::rethrow_exception(loadError);
    }

    if (transcriptionStateCallback) {
        transcriptionStateCallback(TranscriptionState::transcribing);
    }
    TranscriptionResults results;
    try {
        // The span points into samples, which lives until this method returns, past the end of the
        // call.
        results =
            transcribe(std::span<const float>(samples), decodeOptions, callback, {}, cancellation);
    } catch (...) {
        // finished is sent on the error path as well before the exception is passed on.
        if (transcriptionStateCallback) {
            transcriptionStateCallback(TranscriptionState::finished);
        }
        throw;
    }
    if (transcriptionStateCallback) {
        transcriptionStateCallback(TranscriptionState::finished);
    }
    return results;
}

std::shared_ptr<TranscriptionResult> Parlet::transcribeFirstResult(
    const std::filesystem::path& audioPath, const std::optional<DecodingOptions>& decodeOptions,
    const TranscriptionCallback& callback, const korvan::CancellationToken& cancellation) {
    const TranscriptionResults results =
        transcribe(audioPath, decodeOptions, callback, cancellation);
    return results.empty() ? nullptr : results.front();
}

std::vector<TranscriptionOutcome>
Parlet::transcribeWithResults(const std::vector<std::filesystem::path>& audioPaths,
                              const std::optional<DecodingOptions>& decodeOptions,
                              const TranscriptionCallback& callback,
                              const korvan::CancellationToken& cancellation) {
    if (transcriptionStateCallback) {
        transcriptionStateCallback(TranscriptionState::convertingAudio);
    }
    const auto loadStart = Clock::now();
    // Loading yields one outcome per path, so one unreadable file does not stop the others.
    const std::vector<Outcome<std::vector<float>>> loaded =
        AudioProcessor::loadAudio(audioPaths, audioInputConfig_.channelMode, cancellation);
    const double seconds = std::chrono::duration<double>(Clock::now() - loadStart).count();
    // Adds to audioLoading rather than replacing it.
    updateTimings([&](TranscriptionTimings& timings) { timings.audioLoading += seconds; });
    Logging::debug("Total Audio Loading and Converting Time:", seconds);

    if (transcriptionStateCallback) {
        transcriptionStateCallback(TranscriptionState::transcribing);
    }
    // Files that loaded are transcribed together; the others keep their loading error.
    std::vector<std::span<const float>> arrays;
    // loadedPositions maps the packed index of each loaded array back to its path index.
    std::vector<std::size_t> loadedPositions;
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        if (loaded[i].isSuccess()) {
            arrays.emplace_back(loaded[i].value());
            loadedPositions.push_back(i);
        }
    }
    std::vector<TranscriptionOutcome> transcribed =
        transcribeWithResults(arrays, decodeOptions, callback, cancellation);
    std::vector<TranscriptionOutcome> outcomes;
    std::size_t next = 0;
    // With paths 0, 1 and 2 where 1 failed to load, loadedPositions is {0, 2}: slot 0 takes
    // transcribed[0], slot 1 keeps its loading error, and slot 2 takes transcribed[1].
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        if (next < loadedPositions.size() && loadedPositions[next] == i) {
            outcomes.push_back(std::move(transcribed[next++]));
        } else {
            outcomes.push_back(TranscriptionOutcome::failure(loaded[i].error()));
        }
    }
    // finished is sent only after all outcomes are assembled; each per-file error is already
    // inside its outcome.
    if (transcriptionStateCallback) {
        transcriptionStateCallback(TranscriptionState::finished);
    }
    return outcomes;
}

std::vector<std::optional<TranscriptionResults>>
Parlet::transcribe(const std::vector<std::filesystem::path>& audioPaths,
                   const std::optional<DecodingOptions>& decodeOptions,
                   const TranscriptionCallback& callback,
                   const korvan::CancellationToken& cancellation) {
    // Returns one entry per path; failed loads and failed transcriptions both become nullopt.
    std::vector<std::optional<TranscriptionResults>> results;
    for (TranscriptionOutcome& outcome :
         transcribeWithResults(audioPaths, decodeOptions, callback, cancellation)) {
        results.push_back(outcome.isSuccess() ? std::optional(std::move(outcome.value()))
                                              : std::nullopt);
    }
    return results;
}

} // namespace parlet
