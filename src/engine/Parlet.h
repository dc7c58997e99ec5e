#pragma once

// Parlet, the speech engine's single entry object: it owns the engine's components, the
// tokenizer and the model state, loads a model folder, and transcribes 16 kHz mono samples or
// audio files.
//
// The usual road:
//
//     parlet::ParletConfig config;
//     config.modelFolder = "/path/to/model";   // a folder with MelSpectrogram, AudioEncoder, …
//     config.load = true;
//     config.verbose = true;
//     parlet::Parlet engine(config);           // models and tokenizer are loaded here
//     parlet::DecodingOptions options;
//     options.wordTimestamps = true;
//     options.chunkingStrategy = parlet::ChunkingStrategy::vad;
//     auto results = engine.transcribe(samples, options, [&](const auto& progress) {
//         double fraction = engine.progress()->fractionCompleted();
//         return std::optional<bool>(); // false would end the current window early
//     });
//
// Operations block the calling thread; the ones that may take long take a
// korvan::CancellationToken and end with korvan::CancellationError when it is cancelled.
// Failures are WhisperError unless stated; errors of the model runtime, the audio layer and the
// repository client pass through unchanged. Loading and unloading must not overlap with a
// transcription; transcriptions may run concurrently with each other.

#include "engine/audio/AudioChunker.h"
#include "engine/audio/AudioProcessor.h"
#include "engine/audio/VoiceActivityDetector.h"
#include "engine/core/Cancellation.h"
#include "engine/core/Logging.h"
#include "engine/core/ModelState.h"
#include "engine/core/Progress.h"
#include "engine/core/ml/MLModelLoading.h"
#include "engine/decoding/LogitsFilter.h"
#include "engine/decoding/SegmentSeeker.h"
#include "engine/decoding/TextDecoder.h"
#include "engine/decoding/TranscribeTask.h"
#include "engine/encoding/AudioEncoder.h"
#include "engine/encoding/FeatureExtractor.h"
#include "engine/hub/HubApi.h"
#include "engine/models/ModelSupport.h"
#include "engine/models/ModelUtilities.h"
#include "engine/records/Models.h"
#include "engine/tokenizer/WhisperTokenizer.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace parlet {

namespace Constants {
// The repository of prepared model folders used when the configuration names none.
inline constexpr std::string_view defaultModelRepository = "korvaninc/parlet-coreml";
} // namespace Constants

// How a Parlet instance is set up. Every field may be left out; the facade reads the record
// only while it is being constructed.
struct ParletConfig {
    // Model to download when no folder is given (a folder name of the model repository, for
    // example "openai_whisper-base"); absent: the default model of this machine.
    std::optional<std::string> model{};
    // Root folder of the repository client's downloads; absent: the client's default.
    std::optional<std::filesystem::path> downloadBase{};
    // Repository id; absent: "korvaninc/parlet-coreml".
    std::optional<std::string> modelRepo{};
    std::optional<std::string> modelToken{};
    // Repository endpoint; absent: the engine's default endpoint.
    std::optional<std::string> modelEndpoint{};
    // A ready model folder; when present nothing is downloaded.
    std::optional<std::string> modelFolder{};
    // Root folder for finding and downloading the tokenizer; absent: `downloadBase`.
    std::optional<std::filesystem::path> tokenizerFolder{};
    std::optional<korvan::ModelComputeOptions> computeOptions{};
    std::optional<AudioInputConfig> audioInputConfig{};
    // Components replacing the defaults.
    std::shared_ptr<AudioProcessing> audioProcessor{};
    std::shared_ptr<FeatureExtracting> featureExtractor{};
    std::shared_ptr<AudioEncoding> audioEncoder{};
    std::shared_ptr<TextDecoding> textDecoder{};
    // Installed on whichever text decoder is used.
    std::optional<std::vector<std::shared_ptr<const LogitsFiltering>>> logitsFilters{};
    std::shared_ptr<SegmentSeeking> segmentSeeker{};
    // Detector for chunking; absent: the standard EnergyVAD, made per call.
    std::shared_ptr<const VoiceActivityDetector> voiceActivityDetector{};
    // Whether the engine logs at all, and from which level.
    bool verbose = false;
    korvan::LogLevel logLevel = korvan::LogLevel::info;
    std::optional<bool> prewarm{};
    // Load the models while constructing; absent: load when `modelFolder` is given.
    std::optional<bool> load{};
    // Whether a missing folder may be downloaded.
    bool download = true;
    // Handed to the repository client (no effect on Linux).
    bool useBackgroundDownloadSession = false;
};

// The language a recording's first window is in, with the probability of every language.
struct LanguageDetection {
    std::string language;
    std::map<std::string, float> langProbs;
};

using ModelStateCallback =
    std::function<void(std::optional<korvan::ModelState> oldState, korvan::ModelState newState)>;
using TranscriptionStateCallback = std::function<void(TranscriptionState)>;

class Parlet {
public:
    static constexpr int sampleRate = 16000;
    static constexpr int hopLength = 160;
    static constexpr float secondsPerTimeToken = 0.02f;

    // Builds the components, locates (or downloads) the model folder, prewarms and loads as the
    // configuration asks. With a folder and `load` true the instance is `loaded` and has a
    // tokenizer when this returns.
    explicit Parlet(const ParletConfig& config = {},
                    const korvan::CancellationToken& cancellation = {});
    virtual ~Parlet() = default;
    Parlet(const Parlet&) = delete;
    Parlet& operator=(const Parlet&) = delete;

    // --- Setting up

    // Sets `modelFolder`: the given folder as it is, else (when `download` is true) the folder
    // downloaded for `model` (or this machine's default model) from the repository. A failed
    // download is modelsUnavailable "Model not found. Please check the model or repo name and
    // try again.\nError: " + the error.
    virtual void setupModels(const std::optional<std::string>& model,
                             const std::optional<std::filesystem::path>& downloadBase,
                             const std::optional<std::string>& modelRepo,
                             const std::optional<std::string>& modelToken,
                             const std::optional<std::string>& modelFolder, bool download,
                             const std::string& remoteConfigName, const std::string& endpoint,
                             const korvan::CancellationToken& cancellation = {});
    virtual void prewarmModels();
    // Loads the mel, encoder and decoder models (and the prefill model when the folder has
    // one), then the tokenizer; the state goes `loading` → `loaded` (`prewarming` →
    // `prewarmed` in prewarm mode, which loads each model once and drops it). A failure leaves
    // the state at `loading`. modelsUnavailable "Model folder is not set." or "Model file not
    // found at " + path.
    virtual void loadModels(bool prewarmMode = false);
    // Detects the variant from the loaded models and loads its tokenizer (local folders first)
    // unless one is set. tokenizerUnavailable when the models do not tell their sizes.
    virtual void loadTokenizerIfNeeded();
    virtual void unloadModels();
    // Resets `currentTimings`. (There is no microphone recording to stop in this engine.)
    virtual void clearState();
    // Sets the process-wide engine log's callback.
    virtual void loggingCallback(korvan::Logging::Callback callback);

    // --- Language detection on the first 30 s

    virtual LanguageDetection detectLanguage(const std::filesystem::path& audioPath,
                                             const korvan::CancellationToken& cancellation = {});
    // Spelled so.
    virtual LanguageDetection detectLangauge(std::span<const float> audioArray,
                                             const korvan::CancellationToken& cancellation = {});

    // --- Transcription

    // Transcribes 16 kHz mono samples. An input longer than one window whose options ask for
    // `vad` chunking is cut at pauses and its chunks transcribed concurrently
    // (`concurrentWorkerCount` at a time, fewer when the recording and that many chunks in
    // flight would not fit in `chunkedTranscriptionMemoryBudget`, see ChunkMemory.h); then
    // there is one result per chunk, shifted onto the input's time line, failed chunks left
    // out, and the segment callback is not used (segments reach `segmentDiscoveryCallback`).
    // Otherwise one transcribe task handles the input and `segmentCallback` (else
    // `segmentDiscoveryCallback`) sees each window's segments. `callback` sees every decoding step,
    // from several threads at once when chunks run concurrently; answering false ends the current
    // window early. It runs on the text decoder's progress thread, so a call may still arrive
    // shortly after this returns (until the instance is destroyed): keep what it touches alive as
    // long. Results in time order.
    virtual TranscriptionResults transcribe(std::span<const float> audioArray,
                                            const std::optional<DecodingOptions>& decodeOptions,
                                            const TranscriptionCallback& callback = {},
                                            const SegmentDiscoveryCallback& segmentCallback = {},
                                            const korvan::CancellationToken& cancellation = {});
    // The first result of `transcribe`, or nothing when there is none.
    std::shared_ptr<TranscriptionResult>
    transcribeFirstResult(std::span<const float> audioArray,
                          const std::optional<DecodingOptions>& decodeOptions,
                          const TranscriptionCallback& callback = {},
                          const korvan::CancellationToken& cancellation = {});

    // One input through one transcribe task, loading the models first when they are not
    // loaded. The task's progress is a child of `progress()` worth one unit.
    virtual TranscriptionResults
    runTranscribeTask(std::span<const float> audioArray,
                      const std::optional<DecodingOptions>& decodeOptions,
                      const TranscriptionCallback& callback = {},
                      const SegmentDiscoveryCallback& segmentCallback = {},
                      const korvan::CancellationToken& cancellation = {});

    // Makes the task `runTranscribeTask` runs; subclasses may supply their own.
    virtual std::unique_ptr<TranscribeTask> setupTranscribeTask(
        const TranscriptionTimings& currentTimings, std::shared_ptr<korvan::Progress> progress,
        std::shared_ptr<AudioProcessing> audioProcessor,
        std::shared_ptr<AudioEncoding> audioEncoder,
        std::shared_ptr<FeatureExtracting> featureExtractor,
        std::shared_ptr<SegmentSeeking> segmentSeeker, std::shared_ptr<TextDecoding> textDecoder,
        std::shared_ptr<const WhisperTokenizer> tokenizer);

    // Several inputs at once, in batches of the largest `concurrentWorkerCount` of the options
    // (all at once when that is 0); one outcome per input, in input order. Progress records
    // carry the input's position as `windowId`; segments reported to
    // `segmentDiscoveryCallback` are shifted by the input's seek offset. Mismatched counts give
    // a single failed outcome (transcriptionFailed).
    virtual std::vector<TranscriptionOutcome>
    transcribeWithOptions(const std::vector<std::span<const float>>& audioArrays,
                          const std::vector<std::optional<DecodingOptions>>& decodeOptionsArray,
                          const std::optional<std::vector<int64_t>>& seekOffsets = std::nullopt,
                          const TranscriptionCallback& callback = {},
                          const korvan::CancellationToken& cancellation = {});
    // The same options for every input, no seek offsets.
    std::vector<TranscriptionOutcome>
    transcribeWithResults(const std::vector<std::span<const float>>& audioArrays,
                          const std::optional<DecodingOptions>& decodeOptions = std::nullopt,
                          const TranscriptionCallback& callback = {},
                          const korvan::CancellationToken& cancellation = {});
    // transcribeWithResults with each failure turned into an absent entry.
    std::vector<std::optional<TranscriptionResults>>
    transcribe(const std::vector<std::span<const float>>& audioArrays,
               const std::optional<DecodingOptions>& decodeOptions = std::nullopt,
               const TranscriptionCallback& callback = {},
               const korvan::CancellationToken& cancellation = {});

    // Loads the file with the engine's loader (`audioInputConfig`'s channel mode) and
    // transcribes it, reporting `convertingAudio`, `transcribing` and `finished` to
    // `transcriptionStateCallback`.
    virtual TranscriptionResults transcribe(const std::filesystem::path& audioPath,
                                            const std::optional<DecodingOptions>& decodeOptions,
                                            const TranscriptionCallback& callback = {},
                                            const korvan::CancellationToken& cancellation = {});
    std::shared_ptr<TranscriptionResult>
    transcribeFirstResult(const std::filesystem::path& audioPath,
                          const std::optional<DecodingOptions>& decodeOptions,
                          const TranscriptionCallback& callback = {},
                          const korvan::CancellationToken& cancellation = {});
    // Several files: all loaded (concurrently), then transcribed as with transcribeWithResults;
    // a file that fails to load gives its loading error as its outcome.
    std::vector<TranscriptionOutcome>
    transcribeWithResults(const std::vector<std::filesystem::path>& audioPaths,
                          const std::optional<DecodingOptions>& decodeOptions = std::nullopt,
                          const TranscriptionCallback& callback = {},
                          const korvan::CancellationToken& cancellation = {});
    std::vector<std::optional<TranscriptionResults>>
    transcribe(const std::vector<std::filesystem::path>& audioPaths,
               const std::optional<DecodingOptions>& decodeOptions = std::nullopt,
               const TranscriptionCallback& callback = {},
               const korvan::CancellationToken& cancellation = {});

    // --- State

    ModelVariant modelVariant() const { return modelVariant_; }
    korvan::ModelState modelState() const { return modelState_; }
    const korvan::ModelComputeOptions& modelCompute() const { return modelCompute_; }
    const AudioInputConfig& audioInputConfig() const { return audioInputConfig_; }
    void setAudioInputConfig(AudioInputConfig config) { audioInputConfig_ = std::move(config); }
    const std::shared_ptr<const WhisperTokenizer>& tokenizer() const { return tokenizer_; }
    void setTokenizer(std::shared_ptr<const WhisperTokenizer> tokenizer);

    const std::shared_ptr<AudioProcessing>& audioProcessor() const { return audioProcessor_; }
    const std::shared_ptr<FeatureExtracting>& featureExtractor() const { return featureExtractor_; }
    const std::shared_ptr<AudioEncoding>& audioEncoder() const { return audioEncoder_; }
    const std::shared_ptr<TextDecoding>& textDecoder() const { return textDecoder_; }
    const std::shared_ptr<SegmentSeeking>& segmentSeeker() const { return segmentSeeker_; }
    const std::shared_ptr<const VoiceActivityDetector>& voiceActivityDetector() const {
        return voiceActivityDetector_;
    }

    TranscriptionTimings currentTimings() const;
    // Covers the whole of a transcribe call (one unit per chunk of a chunked input); replaced
    // by a fresh object when all its units are done and after a cancellation, so read it anew
    // each time (for example inside the progress callback).
    std::shared_ptr<korvan::Progress> progress() const;

    const std::optional<std::filesystem::path>& modelFolder() const { return modelFolder_; }
    const std::optional<std::filesystem::path>& tokenizerFolder() const { return tokenizerFolder_; }
    bool useBackgroundDownloadSession() const { return useBackgroundDownloadSession_; }

    // Set these before transcribing; they are read, not guarded, during a run.
    SegmentDiscoveryCallback segmentDiscoveryCallback;
    ModelStateCallback modelStateCallback;
    TranscriptionStateCallback transcriptionStateCallback;

    // This machine's model identifier.
    static std::string deviceName();

    // --- The model repository (blocking; errors of the repository client pass through)

    // Downloads the repository folder matching `variant` (a folder name or a fragment of one,
    // such as "large-v3") into {downloadBase}/models/{from}/{folder} and returns that folder.
    static std::filesystem::path
    download(const std::string& variant,
             const std::optional<std::filesystem::path>& downloadBase = std::nullopt,
             bool useBackgroundSession = false,
             const std::string& from = std::string(Constants::defaultModelRepository),
             const std::optional<std::string>& token = std::nullopt,
             const std::string& endpoint = Constants::defaultRemoteEndpoint(),
             const HubProgressHandler& progressCallback = {},
             const korvan::CancellationToken& cancellation = {});
    // This machine's models per the built-in device configuration (no network).
    static ModelSupport recommendedModels();
    // This machine's models per the repository's configuration (the built-in one when it
    // cannot be fetched).
    static ModelSupport recommendedRemoteModels(
        const std::string& from = std::string(Constants::defaultModelRepository),
        const std::optional<std::filesystem::path>& downloadBase = std::nullopt,
        const std::optional<std::string>& token = std::nullopt,
        const std::string& remoteConfigName = "config.json",
        const std::string& endpoint = Constants::defaultRemoteEndpoint());
    static ModelSupportConfig fetchModelSupportConfig(
        const std::string& from = std::string(Constants::defaultModelRepository),
        const std::optional<std::filesystem::path>& downloadBase = std::nullopt,
        const std::optional<std::string>& token = std::nullopt,
        const std::string& remoteConfigName = "config.json",
        const std::string& endpoint = Constants::defaultRemoteEndpoint());
    // The repository's models supported here that match any of the patterns, ordered by
    // variant.
    static std::vector<std::string>
    fetchAvailableModels(const std::string& from = std::string(Constants::defaultModelRepository),
                         const std::vector<std::string>& matching = {"*"},
                         const std::optional<std::filesystem::path>& downloadBase = std::nullopt,
                         const std::optional<std::string>& token = std::nullopt,
                         const std::string& remoteConfigName = "config.json",
                         const std::string& endpoint = Constants::defaultRemoteEndpoint());
    static std::vector<std::string> formatModelFiles(const std::vector<std::string>& modelFiles);

protected:
    void setModelState(korvan::ModelState state);
    void replaceProgress();
    void updateTimings(const std::function<void(TranscriptionTimings&)>& change);

private:
    // The folder of `model` (or of this machine's default model) downloaded from the
    // repository.
    std::filesystem::path
    downloadModelFolder(const std::optional<std::string>& model,
                        const std::optional<std::filesystem::path>& downloadBase,
                        const std::optional<std::string>& modelRepo,
                        const std::optional<std::string>& modelToken,
                        const std::string& remoteConfigName, const std::string& endpoint,
                        const korvan::CancellationToken& cancellation);

    ModelVariant modelVariant_ = ModelVariant::tiny;
    korvan::ModelState modelState_ = korvan::ModelState::unloaded;
    korvan::ModelComputeOptions modelCompute_;
    AudioInputConfig audioInputConfig_;
    std::shared_ptr<const WhisperTokenizer> tokenizer_;
    std::shared_ptr<AudioProcessing> audioProcessor_;
    std::shared_ptr<FeatureExtracting> featureExtractor_;
    std::shared_ptr<AudioEncoding> audioEncoder_;
    std::shared_ptr<TextDecoding> textDecoder_;
    std::shared_ptr<SegmentSeeking> segmentSeeker_;
    std::shared_ptr<const VoiceActivityDetector> voiceActivityDetector_;
    std::optional<std::filesystem::path> modelFolder_;
    std::optional<std::filesystem::path> tokenizerFolder_;
    bool useBackgroundDownloadSession_ = false;

    // Guards the two values that transcriptions replace while others read them.
    mutable std::mutex mutex_;
    TranscriptionTimings currentTimings_;
    std::shared_ptr<korvan::Progress> progress_ = std::make_shared<korvan::Progress>();
};

} // namespace parlet
