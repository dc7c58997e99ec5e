/*
 * Defines the engine's exception type, which pairs a case from a fixed enumeration with a
 * free-text message. Each case has a static factory; most require a message and a few supply a
 * default. The case lets callers branch on the kind of failure without parsing text, while
 * equality compares case and message together.
 */
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace parlet {

// The engine's error: one of twelve cases, each carrying its message.
class WhisperError : public std::exception {
public:
    enum class Case {
        tokenizerUnavailable,
        modelsUnavailable,
        prefillFailed,
        audioProcessingFailed,
        decodingLogitsFailed,
        segmentingFailed,
        loadAudioFailed,
        prepareDecoderInputsFailed,
        transcriptionFailed,
        decodingFailed,
        microphoneUnavailable,
        initializationError,
    };

    // Public, so any case can be paired with any message, not only through the factories.
    WhisperError(Case errorCase, std::string message)
        : case_(errorCase), message_(std::move(message)) {}

    // Only tokenizerUnavailable, modelsUnavailable and decodingLogitsFailed have default messages;
    // every other factory needs one.
    static WhisperError tokenizerUnavailable(std::string message = "Tokenizer is unavailable") {
        return {Case::tokenizerUnavailable, std::move(message)};
    }
    static WhisperError modelsUnavailable(std::string message = "Models are unavailable") {
        return {Case::modelsUnavailable, std::move(message)};
    }
    static WhisperError prefillFailed(std::string message) {
        return {Case::prefillFailed, std::move(message)};
    }
    static WhisperError audioProcessingFailed(std::string message) {
        return {Case::audioProcessingFailed, std::move(message)};
    }
    static WhisperError decodingLogitsFailed(std::string message = "Unable to decode logits") {
        return {Case::decodingLogitsFailed, std::move(message)};
    }
    static WhisperError segmentingFailed(std::string message) {
        return {Case::segmentingFailed, std::move(message)};
    }
    static WhisperError loadAudioFailed(std::string message) {
        return {Case::loadAudioFailed, std::move(message)};
    }
    static WhisperError prepareDecoderInputsFailed(std::string message) {
        return {Case::prepareDecoderInputsFailed, std::move(message)};
    }
    static WhisperError transcriptionFailed(std::string message) {
        return {Case::transcriptionFailed, std::move(message)};
    }
    static WhisperError decodingFailed(std::string message) {
        return {Case::decodingFailed, std::move(message)};
    }
    static WhisperError microphoneUnavailable(std::string message) {
        return {Case::microphoneUnavailable, std::move(message)};
    }
    static WhisperError initializationError(std::string message) {
        return {Case::initializationError, std::move(message)};
    }

    Case errorCase() const { return case_; }
    // The carried message, without logging it.
    const std::string& message() const { return message_; }

    // The description: the carried message. Each call also logs it at error level, so that a
    // failure shown to the user is in the engine's log too.
    const char* what() const noexcept override;

    // Two errors of the same case with different text compare unequal.
    bool operator==(const WhisperError& other) const {
        return case_ == other.case_ && message_ == other.message_;
    }

private:
    Case case_;
    std::string message_;
};

} // namespace parlet
