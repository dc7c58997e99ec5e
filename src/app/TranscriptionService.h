#pragma once

#include "app/Transcribing.h"

#include <stdexcept>

namespace vendra {

// Raised while this build carries no speech recognition engine.
class SpeechEngineUnavailableError : public std::runtime_error {
public:
    SpeechEngineUnavailableError();
};

// The application's client of the speech recognition engine.
class TranscriptionService : public Transcribing {
public:
    std::vector<WordToken> transcribe(const std::filesystem::path& video, WhisperModel model,
                                      const std::optional<std::string>& language,
                                      const PhaseHandler& onPhase,
                                      const korvan::CancellationToken& cancellation) override;
    std::filesystem::path downloadModel(WhisperModel model,
                                        const DownloadProgressHandler& onProgress,
                                        const korvan::CancellationToken& cancellation) override;
};

} // namespace vendra
