#include "app/TranscriptionService.h"

namespace vendra {

SpeechEngineUnavailableError::SpeechEngineUnavailableError()
    : std::runtime_error("Rozpoznávání řeči není v této verzi k dispozici: engine Parlet zatím "
                         "není zabudován.") {}

std::vector<WordToken> TranscriptionService::transcribe(const std::filesystem::path&, WhisperModel,
                                                        const std::optional<std::string>&,
                                                        const PhaseHandler&,
                                                        const korvan::CancellationToken&) {
    throw SpeechEngineUnavailableError();
}

std::filesystem::path TranscriptionService::downloadModel(WhisperModel,
                                                          const DownloadProgressHandler&,
                                                          const korvan::CancellationToken&) {
    throw SpeechEngineUnavailableError();
}

} // namespace vendra
