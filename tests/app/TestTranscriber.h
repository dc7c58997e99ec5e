/*
 * A test double for the transcriber that records its input and replays canned output. Each
 * transcribe call writes its video, model and language into a caller-owned TranscriberScript. It
 * then replays the script's phases to the handler, runs the hook, and throws the scripted failure
 * or returns the scripted words. factoryFor counts each creation in the same script. The script
 * must outlive every transcriber and factory, since both hold it by reference.
 */
#pragma once

#include "app/Transcribing.h"

#include <functional>
#include <memory>
#include <stdexcept>

namespace vendra::testing {

// What the command line handed to the transcriber, and what the transcriber gives back.
struct TranscriberScript {
    // created counts factory calls and calls counts transcribe calls, so a test can tell a new
    // transcriber per run from a reused one.
    int created = 0;
    int calls = 0;
    std::filesystem::path video;
    ModelChoice model = WhisperModel::small;
    std::optional<std::string> language;

    std::vector<TranscriptionPhase> phases;
    std::vector<WordToken> words;
    std::optional<std::string> failure;
    // Runs inside transcribe, after the phases (may throw).
    std::function<void()> onTranscribe;
};

class ScriptedTranscriber : public Transcribing {
public:
    explicit ScriptedTranscriber(TranscriberScript& script) : script_(script) {}

    std::vector<WordToken> transcribe(const std::filesystem::path& video, const ModelChoice& model,
                                      const std::optional<std::string>& language,
                                      const PhaseHandler& onPhase,
                                      const korvan::CancellationToken&) override {
        ++script_.calls;
        script_.video = video;
        script_.model = model;
        script_.language = language;
        for (const TranscriptionPhase& phase : script_.phases) {
            onPhase(phase);
        }
        if (script_.onTranscribe) {
            script_.onTranscribe();
        }
        // A scripted failure wins over the words, but only after the phases and the hook have
        // already run.
        if (script_.failure) {
            throw std::runtime_error(*script_.failure);
        }
        return script_.words;
    }

    std::filesystem::path downloadModel(WhisperModel, const DownloadProgressHandler&,
                                        const korvan::CancellationToken&) override {
        // Any call throws a logic_error, so a test whose command line reaches a model download
        // fails.
        throw std::logic_error("the command line never downloads a model on its own");
    }

private:
    TranscriberScript& script_;
};

inline auto factoryFor(TranscriberScript& script) {
    return [&script]() -> std::unique_ptr<Transcribing> {
        ++script.created;
        return std::make_unique<ScriptedTranscriber>(script);
    };
}

} // namespace vendra::testing
