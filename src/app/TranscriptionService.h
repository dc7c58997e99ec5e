#pragma once

#include "app/ModelProvisioning.h"
#include "app/Transcribing.h"
#include "engine/Parlet.h"

#include <functional>
#include <memory>
#include <mutex>

namespace vendra {

// A lock and a flag shared between a run's cancellation and the engine's progress callback,
// which the engine calls from its own threads.
class CancelFlag {
public:
    void set() {
        std::lock_guard lock(mutex_);
        value_ = true;
    }
    bool value() const {
        std::lock_guard lock(mutex_);
        return value_;
    }

private:
    mutable std::mutex mutex_;
    bool value_ = false;
};

// The engine configuration a model folder is loaded with: load now, verbose at level info,
// everything else the engine's default.
parlet::ParletConfig transcriptionEngineConfig(const std::filesystem::path& modelFolder);

// The decoding options of every run: the engine's defaults with word timestamps and chunking at
// pauses. An absent language lets the engine detect it.
parlet::DecodingOptions transcriptionDecodingOptions(const std::optional<std::string>& language);

// A retried request as the user reads it (Czech): what failed, and when the next attempt comes.
std::string retryNoticeText(const parlet::HubRetryNotice& notice);

// The engine's results as words, in result order and segment order: one word per word timing,
// or, for a segment without word timings, its whole text without special-token markup as one
// word. Texts lose their leading and trailing spaces and tabs (line breaks stay); words left
// empty are dropped.
std::vector<WordToken> wordsFromResults(const parlet::TranscriptionResults& results);

// The application's client of the speech engine: makes sure the chosen model is on disk and
// loaded, extracts the audio and transcribes it with word timings. The loaded engine is kept for
// later runs with the same model. Not safe for overlapping runs; its callers start one at a time.
class TranscriptionService : public Transcribing {
public:
    // Brings a model's folder onto the disk (download, conversion) and returns it.
    using ModelProvider = std::function<std::filesystem::path(
        const ModelChoice&, const ProvisioningObserver&, const korvan::CancellationToken&)>;
    // Makes a loaded engine from a configuration.
    using EngineFactory = std::function<std::shared_ptr<parlet::Parlet>(
        const parlet::ParletConfig&, const korvan::CancellationToken&)>;

    // Models provisioned into the model store (ModelStore::folder) from the sources the
    // environment names; engines made as configured.
    TranscriptionService();
    TranscriptionService(ModelProvider provideModel, EngineFactory makeEngine);

    std::vector<WordToken> transcribe(const std::filesystem::path& video, const ModelChoice& model,
                                      const std::optional<std::string>& language,
                                      const PhaseHandler& onPhase,
                                      const korvan::CancellationToken& cancellation) override;
    std::filesystem::path downloadModel(WhisperModel model,
                                        const DownloadProgressHandler& onProgress,
                                        const korvan::CancellationToken& cancellation) override;

    // The engine instance and the model it holds; both absent until the first successful load.
    const std::shared_ptr<parlet::Parlet>& parlet() const { return parlet_; }
    std::optional<ModelChoice> loadedModel() const { return loadedModel_; }

private:
    void loadEngine(const ModelChoice& model, const PhaseHandler& onPhase,
                    const korvan::CancellationToken& cancellation);
    parlet::TranscriptionResults runEngine(std::span<const float> samples,
                                           const std::optional<std::string>& language,
                                           const PhaseHandler& onPhase,
                                           const korvan::CancellationToken& cancellation);

    ModelProvider provideModel_;
    EngineFactory makeEngine_;
    std::shared_ptr<parlet::Parlet> parlet_;
    std::optional<ModelChoice> loadedModel_;
};

} // namespace vendra
