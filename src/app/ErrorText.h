#pragma once

#include <exception>
#include <string>

namespace vendra {

// What a failed transcription tells a command-line user: what went wrong in Czech, followed by
// the failing component's own detail (the engine, the repository client and the system speak
// English) where it helps. Errors that are already Czech (the audio extractor's, the SRT
// writer's) keep their text.
std::string czechErrorDescription(std::exception_ptr failure);

} // namespace vendra
