#include "engine/records/WhisperError.h"

#include "engine/core/Logging.h"

namespace parlet {

const char* WhisperError::what() const noexcept {
    try {
        korvan::Logging::error(message_);
    } catch (...) {
        // A failing log destination must not turn reading the description into a crash.
    }
    return message_.c_str();
}

} // namespace parlet
