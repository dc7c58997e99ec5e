/*
 * Runs one transcription from a file to time-ordered words. transcribe first checks the file. It
 * calls loadEngine only when no engine is held or another model was used last; loadEngine gets a
 * folder from provideModel_ and builds the engine with makeEngine_ while LoadingTicker reports
 * simulated load progress. Audio is then extracted, and runEngine passes samples to the engine
 * with a ProgressRelay that outlives the call safely. wordsFromResults turns the results into
 * words. The engine and its model are kept in parlet_ and loadedModel_ between calls, and both
 * collaborators are injected through the constructor so tests can replace them.
 */
#include "app/TranscriptionService.h"

#include "app/AudioExtractor.h"
#include "app/ModelProvisioning.h"
#include "app/ModelStore.h"
#include "engine/decoding/WordText.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <thread>

namespace vendra {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto tickerInterval = std::chrono::milliseconds(150);
// The simulated loading progress stays below this until the load has really finished.
constexpr double tickerCeiling = 0.92;

// Reports `loadingModel` every 150 ms from its own thread, paced by the model's usual loading
// time, until stopped or cancelled.
class LoadingTicker {
public:
    // Members start in declaration order, so start_, the mutex, the condition and stopping_ exist
    // before thread_ starts run. onPhase is held by reference, so the ticker must end before the
    // handler does.
    LoadingTicker(double expectedSeconds, const PhaseHandler& onPhase,
                  const korvan::CancellationToken& cancellation)
        : start_(Clock::now()), thread_([this, expectedSeconds, &onPhase, cancellation] {
              run(expectedSeconds, onPhase, cancellation);
          }) {}
    // Joining here stops the thread even when makeEngine_ throws inside the ticker's scope.
    ~LoadingTicker() { stop(); }
    LoadingTicker(const LoadingTicker&) = delete;
    LoadingTicker& operator=(const LoadingTicker&) = delete;

    // Returns once the thread has made its last report.
    void stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) {
            thread_.join();
        }
    }

private:
    void run(double expectedSeconds, const PhaseHandler& onPhase,
             const korvan::CancellationToken& cancellation) {
        std::unique_lock lock(mutex_);
        // wait_for returns true once stopping_ is set, ending the loop; a timeout returns false
        // and makes one report. Reports happen under the mutex, so stop() waits out a report in
        // progress. E.g. an expected 10 s load reports 0.45 after 4.5 s, and 0.92 from 9.2 s on.
        while (!wake_.wait_for(lock, tickerInterval, [this] { return stopping_; })) {
            // On cancellation the thread stops reporting; stop() still joins it.
            if (cancellation.isCancelled()) {
                return;
            }
            const double elapsed = std::chrono::duration<double>(Clock::now() - start_).count();
            onPhase(TranscriptionPhase::loadingModel(
                std::min(elapsed / expectedSeconds, tickerCeiling)));
        }
    }

    const Clock::time_point start_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

// What the engine's progress callback shares with the run. The engine may call the callback
// from its progress thread even after the run has returned; once `open` is false such calls
// report nothing and touch nothing of the run.
struct ProgressRelay {
    std::mutex mutex;
    bool open = true;
    PhaseHandler onPhase;
    CancelFlag cancelFlag;
    korvan::CancellationToken cancellation;
    // Held weakly: the relay must not keep an engine alive that the service has released.
    std::weak_ptr<parlet::Parlet> engine;

    // Returning false asks the engine to stop; nullopt lets it go on. A cancelled token is copied
    // into the engine's flag before the lock is taken.
    std::optional<bool> report(const parlet::TranscriptionProgress& progress) {
        if (cancellation.isCancelled()) {
            cancelFlag.set();
        }
        if (cancelFlag.value()) {
            return false;
        }
        std::lock_guard lock(mutex);
        if (!open) {
            return std::nullopt;
        }
        // While the relay is open the run holds the engine, so this is never its last owner.
        double fraction = 0;
        if (const std::shared_ptr<parlet::Parlet> instance = engine.lock()) {
            // The fraction comes from the engine's own progress, clamped at 1; 0 if the engine is
            // already gone.
            fraction = std::min(instance->progress()->fractionCompleted(), 1.0);
        }
        onPhase(TranscriptionPhase::transcribing(fraction, progress.text));
        return std::nullopt;
    }

    // Called by runEngine's CloseOnExit whether the engine returns or throws.
    void close() {
        std::lock_guard lock(mutex);
        open = false;
    }
};

// The text without the markup of special tokens ("<|startoftranscript|>", "<|cs|>", "<|0.00|>"),
// which the engine renders into the text of a segment that has no word timings. Such a segment
// holds no speech text more often than not, and markup is never a subtitle.
std::string withoutSpecialTokenMarkup(const std::string& text) {
    // E.g. "<|0.00|> Ahoj<|1.20|>" gives " Ahoj", and "a <|b <|c|> d" gives "a <|b  d", because
    // the first "<|" meets another "<" before its "|>".
    std::string kept;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t open = text.find("<|", from);
        const std::size_t close = open == std::string::npos ? open : text.find("|>", open + 2);
        // No further "<|", or one without a closing "|>": the rest is kept as it is.
        if (close == std::string::npos) {
            kept.append(text, from, std::string::npos);
            break;
        }
        if (text.find_first_of("<>", open + 2) < close) {
            // Not one token's markup: keep the "<|" and look further.
            kept.append(text, from, open + 2 - from);
            from = open + 2;
            continue;
        }
        kept.append(text, from, open - from);
        from = close + 2;
    }
    return kept;
}

} // namespace

parlet::ParletConfig transcriptionEngineConfig(const fs::path& modelFolder) {
    parlet::ParletConfig config;
    config.modelFolder = modelFolder.string();
    config.load = true;
    config.download = true;
    config.verbose = true;
    config.logLevel = korvan::LogLevel::info;
    config.useBackgroundDownloadSession = false;
    return config;
}

parlet::DecodingOptions transcriptionDecodingOptions(const std::optional<std::string>& language) {
    parlet::DecodingOptions options;
    options.verbose = false;
    options.task = parlet::DecodingTask::transcribe;
    options.language = language;
    options.temperature = 0.0f;
    options.temperatureIncrementOnFallback = 0.2f;
    options.temperatureFallbackCount = 5;
    options.sampleLength = 224;
    options.topK = 5;
    options.usePrefillPrompt = true;
    options.usePrefillCache = true;
    options.skipSpecialTokens = false;
    options.withoutTimestamps = false;
    // Word timings give wordsFromResults one token per word; segments without them fall back to
    // the segment's text.
    options.wordTimestamps = true;
    options.clipTimestamps = {};
    options.windowClipTime = 1.0f;
    options.suppressBlank = false;
    options.compressionRatioThreshold = 2.4f;
    options.logProbThreshold = -1.0f;
    options.firstTokenLogProbThreshold = -1.5f;
    options.noSpeechThreshold = 0.6f;
    options.chunkingStrategy = parlet::ChunkingStrategy::vad;
    return options;
}

std::vector<WordToken> wordsFromResults(const parlet::TranscriptionResults& results) {
    std::vector<WordToken> words;
    for (const auto& result : results) {
        // A missing result is skipped.
        if (!result) {
            continue;
        }
        for (const parlet::TranscriptionSegment& segment : result->segments()) {
            if (segment.words && !segment.words->empty()) {
                for (const parlet::WordTiming& timing : *segment.words) {
                    words.push_back({parlet::WordText::trimmed(timing.word),
                                     static_cast<double>(timing.start),
                                     static_cast<double>(timing.end)});
                }
            } else if (std::string text =
                           parlet::WordText::trimmed(withoutSpecialTokenMarkup(segment.text));
                       !text.empty()) {
                words.push_back({std::move(text), static_cast<double>(segment.start),
                                 static_cast<double>(segment.end)});
            }
        }
    }
    // Removes words that trimmed to nothing; segment text that is empty after trimming was already
    // skipped above.
    std::erase_if(words, [](const WordToken& word) { return word.text.empty(); });
    return words;
}

std::string retryNoticeText(const parlet::HubRetryNotice& notice) {
    using Cause = parlet::HubRetryNotice::Cause;
    const std::string listing = "the file listing of ";
    const std::string revision = "the revision of ";
    std::string subject;
    // The English prefixes of the notice's subject are replaced with Czech ones; any other subject
    // is taken as a file name.
    if (notice.subject.rfind(listing, 0) == 0) {
        subject = "seznam souborů " + notice.subject.substr(listing.size());
    } else if (notice.subject.rfind(revision, 0) == 0) {
        subject = "revize " + notice.subject.substr(revision.size());
    } else {
        subject = "soubor " + notice.subject;
    }
    std::string cause;
    switch (notice.cause) {
    case Cause::transientStatus:
        cause = "server odpověděl HTTP " + std::to_string(notice.httpStatus);
        break;
    case Cause::brokeOff:
        cause = "přenos se přerušil";
        break;
    case Cause::checksumMismatch:
        cause = "navázaný soubor nesouhlasil s kontrolním součtem, stahuji ho celý";
        break;
    }
    // Milliseconds are rounded up to whole seconds: 1500 ms gives 2 s, 1 ms gives 1 s, and 0
    // leaves out the "za … s" part.
    const auto seconds = (notice.wait.count() + 999) / 1000;
    return "Stahování (" + subject + "): " + cause + "; zkouším znovu" +
           (seconds > 0 ? " za " + std::to_string(seconds) + " s" : std::string()) + " (pokus " +
           std::to_string(notice.attempt) + " z " + std::to_string(notice.attempts) + ")…";
}

// Wires the real provisioning and engine; the other constructor takes replacements.
TranscriptionService::TranscriptionService()
    : TranscriptionService(
          [](const ModelChoice& model, const ProvisioningObserver& observer,
             const korvan::CancellationToken& cancellation) {
              return provisionModel(model, observer, cancellation);
          },
          [](const parlet::ParletConfig& config, const korvan::CancellationToken& cancellation) {
              return std::make_shared<parlet::Parlet>(config, cancellation);
          }) {}

TranscriptionService::TranscriptionService(ModelProvider provideModel, EngineFactory makeEngine)
    : provideModel_(std::move(provideModel)), makeEngine_(std::move(makeEngine)) {}

std::vector<WordToken> TranscriptionService::transcribe(
    const fs::path& video, const ModelChoice& model, const std::optional<std::string>& language,
    const PhaseHandler& onPhase, const korvan::CancellationToken& cancellation) {
    // A file that cannot be transcribed is told before a model is fetched or loaded.
    AudioExtractor::checkFile(video);
    // A different ModelChoice, offered or custom, loads a new engine; the same one reuses the held
    // engine.
    if (!parlet_ || loadedModel_ != model) {
        loadEngine(model, onPhase, cancellation);
    }

    cancellation.throwIfCancelled();
    onPhase(TranscriptionPhase::extractingAudio());
    const std::vector<float> samples = AudioExtractor::extractSamples(video, cancellation);

    cancellation.throwIfCancelled();
    onPhase(TranscriptionPhase::transcribing(0, ""));
    const parlet::TranscriptionResults results =
        runEngine(samples, language, onPhase, cancellation);

    // A cancelled run returns nothing of what it found so far.
    cancellation.throwIfCancelled();
    return wordsFromResults(results);
}

fs::path TranscriptionService::downloadModel(WhisperModel model,
                                             const DownloadProgressHandler& onProgress,
                                             const korvan::CancellationToken& cancellation) {
    // One bar for the settings window: fetching is most of the work, converting the rest.
    constexpr double fetchingShare = 0.9;
    ProvisioningObserver observer;
    observer.downloading = [&](double fraction) { onProgress(fetchingShare * fraction); };
    observer.converting = [&](double fraction) {
        onProgress(fetchingShare + (1 - fetchingShare) * fraction);
    };
    return provideModel_(model, observer, cancellation);
}

void TranscriptionService::loadEngine(const ModelChoice& model, const PhaseHandler& onPhase,
                                      const korvan::CancellationToken& cancellation) {
    // Remembers the last download fraction, so a retry notice keeps the bar where it was instead
    // of resetting it.
    double downloaded = 0;
    ProvisioningObserver observer;
    observer.downloading = [&](double fraction) {
        downloaded = fraction;
        onPhase(TranscriptionPhase::downloadingModel(fraction));
    };
    observer.converting = [&](double fraction) {
        onPhase(TranscriptionPhase::convertingModel(fraction));
    };
    observer.retrying = [&](const parlet::HubRetryNotice& notice) {
        onPhase(TranscriptionPhase::downloadingModel(downloaded, retryNoticeText(notice)));
    };
    // The observer's callbacks capture locals by reference and are used only during this call.
    const fs::path folder = provideModel_(model, observer, cancellation);
    cancellation.throwIfCancelled();

    onPhase(TranscriptionPhase::loadingModel(0));
    const parlet::ParletConfig config = transcriptionEngineConfig(folder);
    std::shared_ptr<parlet::Parlet> engine;
    {
        // The ticker's scope ends before loadingModel(1.0) is reported, so no late tick can follow
        // it.
        LoadingTicker ticker(expectedLoadingSeconds(model), onPhase, cancellation);
        engine = makeEngine_(config, cancellation);
    }
    // The engine and the model's name are stored only after a successful load; a failure leaves
    // both as they were.
    parlet_ = std::move(engine);
    onPhase(TranscriptionPhase::loadingModel(1.0));
    loadedModel_ = model;
}

parlet::TranscriptionResults TranscriptionService::runEngine(
    std::span<const float> samples, const std::optional<std::string>& language,
    const PhaseHandler& onPhase, const korvan::CancellationToken& cancellation) {
    // Shared because the callback's copy keeps the relay alive if the engine calls it after this
    // method has returned.
    auto relay = std::make_shared<ProgressRelay>();
    relay->onPhase = onPhase;
    relay->cancellation = cancellation;
    // Held weakly by the relay, while parlet_ keeps the engine alive.
    relay->engine = parlet_;
    struct CloseOnExit {
        ProgressRelay& relay;
        ~CloseOnExit() { relay.close(); }
    } closeOnExit{*relay};

    return parlet_->transcribe(
        samples, transcriptionDecodingOptions(language),
        [relay](const parlet::TranscriptionProgress& progress) { return relay->report(progress); },
        {}, cancellation);
}

} // namespace vendra
