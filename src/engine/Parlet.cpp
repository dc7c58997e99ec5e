/*
 * Implements the engine facade's setup, loading, language detection and state. The constructor
 * takes each component from the configuration or a default; setupModels then fixes the model
 * folder. loadModels reads that folder into every component that is a WhisperMLModel, then loads
 * the tokenizer, whose variant it derives from the loaded decoder and encoder sizes.
 * detectLangauge runs one window through the feature extractor, encoder and decoder, loading the
 * models first when needed. Timings and progress sit behind mutex_; the model state is a plain
 * field announced through modelStateCallback.
 */
#include "engine/Parlet.h"

#include "engine/audio/EnergyVAD.h"
#include "engine/core/FoundationExtensions.h"
#include "engine/decoding/TokenSampler.h"
#include "engine/records/AbsoluteTime.h"
#include "engine/records/WhisperError.h"

#include <chrono>
#include <cstdio>

namespace parlet {
namespace {

using korvan::Logging;
using korvan::LogLevel;
using korvan::ModelState;
using Clock = std::chrono::steady_clock;

// Measured on the steady clock, so wall-clock changes during a load do not distort the timings.
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// For log messages: two decimals, e.g. 1.236 becomes "1.24".
std::string twoDecimals(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// The error_code overload reports an unreadable path as false instead of throwing.
bool fileExists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// Null when a component is not a WhisperMLModel; loading and unloading skip such components.
korvan::WhisperMLModel* modelBacked(const std::shared_ptr<FeatureExtracting>& component) {
    return dynamic_cast<korvan::WhisperMLModel*>(component.get());
}
korvan::WhisperMLModel* modelBacked(const std::shared_ptr<AudioEncoding>& component) {
    return dynamic_cast<korvan::WhisperMLModel*>(component.get());
}
korvan::WhisperMLModel* modelBacked(const std::shared_ptr<TextDecoding>& component) {
    return dynamic_cast<korvan::WhisperMLModel*>(component.get());
}

} // namespace

// --- Setting up

Parlet::Parlet(const ParletConfig& config, const korvan::CancellationToken& cancellation)
    : modelCompute_(config.computeOptions.value_or(korvan::ModelComputeOptions())),
      audioInputConfig_(config.audioInputConfig ? *config.audioInputConfig : AudioInputConfig()),
      audioProcessor_(config.audioProcessor ? config.audioProcessor
                                            : std::make_shared<AudioProcessor>()),
      featureExtractor_(config.featureExtractor ? config.featureExtractor
                                                : std::make_shared<FeatureExtractor>()),
      audioEncoder_(config.audioEncoder ? config.audioEncoder : std::make_shared<AudioEncoder>()),
      textDecoder_(config.textDecoder ? config.textDecoder : std::make_shared<TextDecoder>()),
      segmentSeeker_(config.segmentSeeker ? config.segmentSeeker
                                          : std::make_shared<SegmentSeeker>()),
      voiceActivityDetector_(config.voiceActivityDetector),
      tokenizerFolder_(config.tokenizerFolder ? config.tokenizerFolder : config.downloadBase),
      useBackgroundDownloadSession_(config.useBackgroundDownloadSession) {
    // Applied after the decoder is chosen, so the filters reach a replacement decoder as well as
    // the default one.
    if (config.logitsFilters) {
        textDecoder_->setLogitsFilters(*config.logitsFilters);
    }
    // The level is process-wide, so the last instance constructed sets it for all; verbose false
    // silences everything.
    Logging::shared().logLevel = config.verbose ? config.logLevel : LogLevel::none;

    // Runs before prewarming or loading, because both need modelFolder_.
    setupModels(config.model, config.downloadBase, config.modelRepo, config.modelToken,
                config.modelFolder, config.download, "config.json",
                config.modelEndpoint.value_or(Constants::defaultRemoteEndpoint()), cancellation);
    if (config.prewarm.value_or(false)) {
        Logging::info("Prewarming models...");
        prewarmModels();
    }
    // Loading defaults to on only for a given folder. A downloaded folder stays unloaded until a
    // later loadModels or a call that loads lazily, such as detectLangauge.
    if (config.load.value_or(config.modelFolder.has_value())) {
        Logging::info("Loading models...");
        loadModels();
    }
}

void Parlet::setupModels(const std::optional<std::string>& model,
                         const std::optional<std::filesystem::path>& downloadBase,
                         const std::optional<std::string>& modelRepo,
                         const std::optional<std::string>& modelToken,
                         const std::optional<std::string>& modelFolder, bool download,
                         const std::string& remoteConfigName, const std::string& endpoint,
                         const korvan::CancellationToken& cancellation) {
    // A given folder is taken without checking that it exists; loadModels reports any missing
    // files.
    if (modelFolder) {
        modelFolder_ = std::filesystem::path(*modelFolder);
        return;
    }
    // With neither a folder nor download, modelFolder_ stays unset, and a later loadModels throws
    // "Model folder is not set."
    if (!download) {
        return;
    }
    try {
        modelFolder_ = downloadModelFolder(model, downloadBase, modelRepo, modelToken,
                                           remoteConfigName, endpoint, cancellation);
    } catch (const korvan::CancellationError&) {
        // Cancellation passes through unwrapped so callers can tell it from a failed download;
        // other std::exception errors become modelsUnavailable with their text appended.
        throw;
    } catch (const std::exception& error) {
        throw WhisperError::modelsUnavailable(
            "Model not found. Please check the model or repo name and try again.\nError: " +
            std::string(error.what()));
    }
}

void Parlet::prewarmModels() {
    loadModels(true);
}

void Parlet::loadModels(bool prewarmMode) {
    // Set before any check, so a throw below leaves the state at loading or prewarming.
    setModelState(prewarmMode ? ModelState::prewarming : ModelState::loading);
    const double start = absoluteTimeSeconds();
    if (!modelFolder_) {
        throw WhisperError::modelsUnavailable("Model folder is not set.");
    }
    const std::filesystem::path& folder = *modelFolder_;
    Logging::debug(korvan::LogSeparator{""}, "Loading models from ", folder.string(),
                   " with prewarmMode: ", prewarmMode);

    const auto melURL = ModelUtilities::detectModelURL(folder, "MelSpectrogram");
    const auto encoderURL = ModelUtilities::detectModelURL(folder, "AudioEncoder");
    const auto decoderURL = ModelUtilities::detectModelURL(folder, "TextDecoder");
    const auto prefillURL = ModelUtilities::detectModelURL(folder, "TextDecoderContextPrefill");
    // Only these three must exist; the prefill model is optional and checked below.
    for (const auto* url : {&melURL, &encoderURL, &decoderURL}) {
        if (!fileExists(*url)) {
            throw WhisperError::modelsUnavailable("Model file not found at " + url->string());
        }
    }

    if (korvan::WhisperMLModel* mel = modelBacked(featureExtractor_)) {
        Logging::debug("Loading feature extractor");
        mel->loadModel(melURL, modelCompute_.melCompute, prewarmMode);
        Logging::debug("Loaded feature extractor");
    }
    if (fileExists(prefillURL)) {
        Logging::debug("Loading text decoder prefill data");
        // A fresh prefill object is installed on every load, and it is loaded only if the decoder
        // hands it back from prefillData.
        textDecoder_->setPrefillData(std::make_shared<TextDecoderContextPrefill>());
        if (const auto prefill = textDecoder_->prefillData()) {
            prefill->loadModel(prefillURL, modelCompute_.prefillCompute, prewarmMode);
        }
        Logging::debug("Loaded text decoder prefill data");
    }
    if (korvan::WhisperMLModel* decoder = modelBacked(textDecoder_)) {
        Logging::debug("Loading text decoder");
        const auto loadStart = Clock::now();
        decoder->loadModel(decoderURL, modelCompute_.textDecoderCompute, prewarmMode);
        const double seconds = secondsSince(loadStart);
        // Prewarm load times go to the specialization fields, so a later real load does not
        // overwrite them.
        updateTimings([&](TranscriptionTimings& timings) {
            (prewarmMode ? timings.decoderSpecializationTime : timings.decoderLoadTime) = seconds;
        });
        Logging::debug(korvan::LogSeparator{""}, "Loaded text decoder in ", twoDecimals(seconds),
                       "s");
    }
    if (korvan::WhisperMLModel* encoder = modelBacked(audioEncoder_)) {
        Logging::debug("Loading audio encoder");
        const auto loadStart = Clock::now();
        encoder->loadModel(encoderURL, modelCompute_.audioEncoderCompute, prewarmMode);
        const double seconds = secondsSince(loadStart);
        updateTimings([&](TranscriptionTimings& timings) {
            (prewarmMode ? timings.encoderSpecializationTime : timings.encoderLoadTime) = seconds;
        });
        Logging::debug(korvan::LogSeparator{""}, "Loaded audio encoder in ", twoDecimals(seconds),
                       "s");
    }

    // Prewarming loads no tokenizer. Its total time is kept in prewarmLoadTime and added to
    // modelLoading by the next real load.
    if (prewarmMode) {
        setModelState(ModelState::prewarmed);
        updateTimings([&](TranscriptionTimings& timings) {
            timings.prewarmLoadTime = absoluteTimeSeconds() - start;
        });
        return;
    }
    // Must follow the model loads, because the variant is read from the loaded decoder's logits
    // size and the encoder's embed size.
    loadTokenizerIfNeeded();
    setModelState(ModelState::loaded);
    double loadingSeconds = 0;
    // The total is read back inside the locked change, so the log below shows the stored value.
    updateTimings([&](TranscriptionTimings& timings) {
        timings.modelLoading = absoluteTimeSeconds() - start + timings.prewarmLoadTime;
        loadingSeconds = timings.modelLoading;
    });
    Logging::info(korvan::LogSeparator{""},
                  "Loaded models for whisper size: ", description(modelVariant_), " in ",
                  twoDecimals(loadingSeconds), "s");
}

void Parlet::loadTokenizerIfNeeded() {
    // A tokenizer set earlier, by a previous load or by setTokenizer, is kept, and the variant is
    // then not detected again.
    if (tokenizer_) {
        Logging::debug("Tokenizer already exists on Parlet, skipping load");
        return;
    }
    const std::optional<int64_t> logitsSize = textDecoder_->logitsSize();
    const std::optional<int64_t> embedSize = audioEncoder_->embedSize();
    if (!logitsSize || !embedSize) {
        throw WhisperError::tokenizerUnavailable("Tokenizer is unavailable");
    }
    // Any logits size other than exactly 51864 marks the model multilingual.
    textDecoder_->setIsModelMultilingual(*logitsSize != 51864);
    modelVariant_ = ModelUtilities::detectVariant(*logitsSize, *embedSize);
    Logging::debug("Loading tokenizer for", description(modelVariant_));
    const auto start = Clock::now();

    // Local candidates in push order: the model folder itself, then the tokenizer's repository
    // folder under it. With no model folder the list stays empty and loadTokenizer gets only
    // tokenizerFolder_.
    std::vector<std::filesystem::path> searchPaths;
    if (modelFolder_) {
        searchPaths.push_back(*modelFolder_);
        searchPaths.push_back(
            HubApi(*modelFolder_)
                .localRepoLocation(ModelUtilities::tokenizerNameForVariant(modelVariant_)));
    }
    setTokenizer(ModelUtilities::loadTokenizer(modelVariant_, tokenizerFolder_, searchPaths,
                                               useBackgroundDownloadSession_));
    const double seconds = secondsSince(start);
    updateTimings([&](TranscriptionTimings& timings) { timings.tokenizerLoadTime = seconds; });
    Logging::debug(korvan::LogSeparator{""}, "Loaded tokenizer in ", twoDecimals(seconds), "s");
}

void Parlet::setTokenizer(std::shared_ptr<const WhisperTokenizer> tokenizer) {
    tokenizer_ = std::move(tokenizer);
    // The decoder gets the same pointer, so both share one tokenizer.
    textDecoder_->setTokenizer(tokenizer_);
}

void Parlet::unloadModels() {
    // The tokenizer and prefill data are left in place, so a later reload skips loading the
    // tokenizer.
    setModelState(ModelState::unloading);
    if (korvan::WhisperMLModel* mel = modelBacked(featureExtractor_)) {
        mel->unloadModel();
    }
    if (korvan::WhisperMLModel* encoder = modelBacked(audioEncoder_)) {
        encoder->unloadModel();
    }
    if (korvan::WhisperMLModel* decoder = modelBacked(textDecoder_)) {
        decoder->unloadModel();
    }
    setModelState(ModelState::unloaded);
    Logging::info("Unloaded all models");
}

void Parlet::clearState() {
    std::lock_guard guard(mutex_);
    // Only the timings reset; the progress object stays as it is.
    currentTimings_ = TranscriptionTimings();
}

void Parlet::loggingCallback(korvan::Logging::Callback callback) {
    Logging::shared().loggingCallback = std::move(callback);
}

std::string Parlet::deviceName() {
    return korvan::hwModel();
}

// --- Language detection

LanguageDetection Parlet::detectLanguage(const std::filesystem::path& audioPath,
                                         const korvan::CancellationToken& cancellation) {
    if (!fileExists(audioPath)) {
        throw WhisperError::loadAudioFailed("Resource path does not exist " + audioPath.string());
    }
    // Loads only seconds 0 to 30 of the file, with channels summed to one.
    AudioPCMBuffer buffer = AudioProcessor::loadAudio(audioPath, ChannelMode::sumChannels(), 0.0,
                                                      30.0, std::nullopt, cancellation);
    const std::vector<float> samples = AudioProcessor::convertBufferToArray(buffer, 1024);
    return detectLangauge(samples, cancellation);
}

LanguageDetection Parlet::detectLangauge(std::span<const float> audioArray,
                                         const korvan::CancellationToken& cancellation) {
    // Any state other than loaded, prewarmed included, triggers a full load first.
    if (modelState_ != ModelState::loaded) {
        loadModels();
    }
    if (!textDecoder_->isModelMultilingual()) {
        throw WhisperError::decodingFailed("Language detection not supported for this model");
    }
    if (!tokenizer_) {
        throw WhisperError::tokenizerUnavailable("Tokenizer is unavailable");
    }
    DecodingOptions options;
    options.verbose = Logging::shared().logLevel.load() != LogLevel::none;
    const SpecialTokens& specialTokens = tokenizer_->specialTokens();
    // The decoder prompt holds only the start-of-transcript token.
    const std::shared_ptr<DecodingInputs> inputs = textDecoder_->prepareDecoderInputs(
        {static_cast<int>(specialTokens.startOfTranscriptToken)});

    const int64_t windowSamples =
        featureExtractor_->windowSamples().value_or(Constants::defaultWindowSamples);
    // With the default processor, an empty span returns null (start 0 is not below a count of 0),
    // which ends in "Audio samples are nil".
    const auto window = audioProcessor_->padOrTrim(audioArray, 0, windowSamples);
    if (!window) {
        throw WhisperError::transcriptionFailed("Audio samples are nil");
    }
    const auto mel = featureExtractor_->logMelSpectrogram(window, cancellation);
    if (!mel) {
        throw WhisperError::transcriptionFailed("Mel output is nil");
    }
    const auto encoded = audioEncoder_->encodeFeatures(mel, cancellation);
    if (!encoded) {
        throw WhisperError::transcriptionFailed("Encoder output is nil");
    }
    GreedyTokenSampler sampler(0.0f, static_cast<int>(specialTokens.endToken), options);
    DecodingResult result;
    try {
        result =
            textDecoder_->detectLanguage(encoded, *inputs, sampler, options, 0.0f, cancellation);
    } catch (const korvan::CancellationError&) {
        // Cancellation is rethrown as it is; any other std::exception from the decoder becomes
        // decodingFailed without its text.
        throw;
    } catch (const std::exception&) {
        throw WhisperError::decodingFailed("Language detection failed");
    }
    return {result.language, result.languageProbs};
}

// --- State

TranscriptionTimings Parlet::currentTimings() const {
    std::lock_guard guard(mutex_);
    // Returns a copy taken under the lock, so readers never see a half-written record.
    return currentTimings_;
}

std::shared_ptr<korvan::Progress> Parlet::progress() const {
    std::lock_guard guard(mutex_);
    return progress_;
}

void Parlet::setModelState(ModelState state) {
    // modelState_ is not behind mutex_. The callback runs synchronously on the calling thread with
    // the old and new states.
    const ModelState old = modelState_;
    modelState_ = state;
    if (modelStateCallback) {
        modelStateCallback(old, state);
    }
}

void Parlet::replaceProgress() {
    std::lock_guard guard(mutex_);
    // Holders of the previous object keep it alive; only later progress() calls see the new one.
    progress_ = std::make_shared<korvan::Progress>();
}

void Parlet::updateTimings(const std::function<void(TranscriptionTimings&)>& change) {
    std::lock_guard guard(mutex_);
    // The change runs with mutex_ held, so it must not call currentTimings, progress or another
    // locking member, because the mutex is not recursive and the thread would deadlock.
    change(currentTimings_);
}

} // namespace parlet
