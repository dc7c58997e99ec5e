#pragma once

#include "app/TranscriptionTypes.h"
#include "subtitles/Models.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vendra {

// Receives progress phases; may be called from any thread.
using PhaseHandler = std::function<void(const TranscriptionPhase&)>;

// Turns the speech of a video or audio file into words. The transcription service implements
// it; the command line and the application state depend only on this, so tests can stand in.
class Transcribing {
public:
    virtual ~Transcribing() = default;

    // Words in time order. An absent language lets the engine detect it. Throws the error of
    // whichever step failed.
    virtual std::vector<WordToken> transcribe(const std::filesystem::path& video,
                                              WhisperModel model,
                                              const std::optional<std::string>& language,
                                              const PhaseHandler& onPhase) = 0;
};

} // namespace vendra
