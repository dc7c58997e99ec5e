#pragma once

#include "app/TranscriptionTypes.h"
#include "engine/core/Cancellation.h"
#include "subtitles/Models.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vendra {

// Receives progress phases; may be called from any thread.
using PhaseHandler = std::function<void(const TranscriptionPhase&)>;
// Receives the completed fraction (0…1) of a model download; may be called from any thread.
using DownloadProgressHandler = std::function<void(double)>;

// Turns the speech of a video or audio file into words. The transcription service implements
// it; the command line and the application state depend only on this, so tests can stand in.
class Transcribing {
public:
    virtual ~Transcribing() = default;

    // Words in time order. An absent language lets the engine detect it. Throws the error of
    // whichever step failed, or korvan::CancellationError once `cancellation` is cancelled.
    virtual std::vector<WordToken> transcribe(const std::filesystem::path& video,
                                              const ModelChoice& model,
                                              const std::optional<std::string>& language,
                                              const PhaseHandler& onPhase,
                                              const korvan::CancellationToken& cancellation) = 0;

    // Brings the model's files onto the disk without loading them (the settings window's
    // download button). Returns the model's folder; throws like transcribe.
    virtual std::filesystem::path downloadModel(WhisperModel model,
                                                const DownloadProgressHandler& onProgress,
                                                const korvan::CancellationToken& cancellation) = 0;
};

} // namespace vendra
