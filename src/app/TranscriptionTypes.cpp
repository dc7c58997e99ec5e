/*
 * Maps each offered model to its engine folder name, its interface text key and a typical loading
 * time, each by a switch over every enumerator. Reverse lookup walks allWhisperModels and compares
 * raw values. The TranscriptionPhase factories fill the payload of their own kind and leave every
 * other field empty, so phases built the same way compare equal, and AppState::setPhase can skip
 * repeated updates.
 */
#include "app/TranscriptionTypes.h"

#include <utility>

namespace vendra {

// Each switch names every enumerator. The trailing return is reached only for a value outside the
// enum, such as a cast integer.
std::string_view rawValue(WhisperModel model) {
    switch (model) {
    case WhisperModel::small:
        return "openai_whisper-small";
    case WhisperModel::largeV3TurboCompact:
        return "openai_whisper-large-v3-v20240930_turbo_632MB";
    case WhisperModel::largeV3Turbo:
        return "openai_whisper-large-v3-v20240930_turbo";
    case WhisperModel::largeV3:
        return "openai_whisper-large-v3-v20240930";
    }
    return {};
}

// The text must match a raw value exactly. A folder name with different case or a trailing space
// gives nullopt, and so does any custom model's location.
std::optional<WhisperModel> whisperModelFromRawValue(std::string_view text) {
    for (WhisperModel model : allWhisperModels) {
        if (rawValue(model) == text) {
            return model;
        }
    }
    return std::nullopt;
}

std::string_view displayTextKey(WhisperModel model) {
    switch (model) {
    case WhisperModel::small:
        return "modelSmall";
    case WhisperModel::largeV3TurboCompact:
        return "modelTurboCompact";
    case WhisperModel::largeV3Turbo:
        return "modelTurbo";
    case WhisperModel::largeV3:
        return "modelLarge";
    }
    return {};
}

// Returns 0 for a value outside the enum, so no loading pace is set for it.
double expectedLoadingSeconds(WhisperModel model) {
    switch (model) {
    case WhisperModel::small:
        return 3.0;
    case WhisperModel::largeV3TurboCompact:
        return 5.0;
    case WhisperModel::largeV3Turbo:
        return 6.0;
    case WhisperModel::largeV3:
        return 10.0;
    }
    return 0;
}

// A CustomModel makes get_if return null, so it is paced like small at 3 seconds.
double expectedLoadingSeconds(const ModelChoice& model) {
    const auto* offered = std::get_if<WhisperModel>(&model);
    return expectedLoadingSeconds(offered ? *offered : WhisperModel::small);
}

// The notice is part of equality. A progress step that carries a retry notice differs from the
// same fraction without one, so setPhase reports both.
TranscriptionPhase TranscriptionPhase::downloadingModel(double fraction, std::string notice) {
    return {.kind = Kind::downloadingModel,
            .fraction = fraction,
            .text = std::move(notice),
            .message = {}};
}

TranscriptionPhase TranscriptionPhase::convertingModel(double fraction) {
    return {.kind = Kind::convertingModel, .fraction = fraction, .text = {}, .message = {}};
}

TranscriptionPhase TranscriptionPhase::loadingModel(double fraction) {
    return {.kind = Kind::loadingModel, .fraction = fraction, .text = {}, .message = {}};
}

// Carries no fraction or text, so repeated calls compare equal and setPhase emits phaseChanged
// only once.
TranscriptionPhase TranscriptionPhase::extractingAudio() {
    return {.kind = Kind::extractingAudio, .fraction = 0, .text = {}, .message = {}};
}

TranscriptionPhase TranscriptionPhase::transcribing(double fraction, std::string text) {
    return {
        .kind = Kind::transcribing, .fraction = fraction, .text = std::move(text), .message = {}};
}

TranscriptionPhase TranscriptionPhase::done() {
    return {.kind = Kind::done, .fraction = 0, .text = {}, .message = {}};
}

TranscriptionPhase TranscriptionPhase::failed(std::string message) {
    return {.kind = Kind::failed, .fraction = 0, .text = {}, .message = std::move(message)};
}

// Idle, done and failed are the only kinds that are not busy.
bool TranscriptionPhase::isBusy() const {
    return kind == Kind::downloadingModel || kind == Kind::convertingModel ||
           kind == Kind::loadingModel || kind == Kind::extractingAudio ||
           kind == Kind::transcribing;
}

} // namespace vendra
