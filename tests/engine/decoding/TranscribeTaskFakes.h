#pragma once

// Stand-ins for the mel and encoder models and a decoder model that follows one token script per
// decoding attempt, with alignment weights chosen per step, for driving whole transcribe tasks.

#include "decoding/TextDecoderFakes.h"
#include "engine/core/Logging.h"
#include "engine/core/Progress.h"
#include "engine/encoding/AudioEncoder.h"
#include "engine/encoding/FeatureExtractor.h"

#include <mutex>
#include <string>
#include <vector>

namespace parlet::testing {

// What the mel stand-in saw of one padded window.
struct WindowSeen {
    float firstSample = 0;
    int64_t length = 0;
    // One past the last non-zero sample.
    int64_t usedLength = 0;
    int64_t completedUnits = 0;
};

class RecordingFeatureExtractor : public FeatureExtracting {
public:
    explicit RecordingFeatureExtractor(std::shared_ptr<korvan::Progress> progress = nullptr)
        : progress_(std::move(progress)) {}

    std::optional<int64_t> melCount() const override { return 80; }
    std::optional<int64_t> windowSamples() const override { return 480000; }
    std::shared_ptr<korvan::MLMultiArray>
    logMelSpectrogram(const std::shared_ptr<korvan::MLMultiArray>& audio,
                      const korvan::CancellationToken&) const override {
        const float* samples = audio->data<float>();
        WindowSeen seen{samples[0], audio->count(), 0,
                        progress_ ? progress_->completedUnitCount() : 0};
        for (int64_t i = audio->count(); i > 0; --i) {
            if (samples[i - 1] != 0.0f) {
                seen.usedLength = i;
                break;
            }
        }
        std::lock_guard lock(mutex_);
        windows_.push_back(seen);
        return korvan::MLMultiArray::make({1, 80, 1, 8}, korvan::MLMultiArrayDataType::float16);
    }

    std::vector<WindowSeen> windows() const {
        std::lock_guard lock(mutex_);
        return windows_;
    }

private:
    std::shared_ptr<korvan::Progress> progress_;
    mutable std::mutex mutex_;
    mutable std::vector<WindowSeen> windows_;
};

class FixedAudioEncoder : public AudioEncoding {
public:
    std::optional<int64_t> embedSize() const override { return 4; }
    std::shared_ptr<korvan::MLMultiArray>
    encodeFeatures(const std::shared_ptr<korvan::MLMultiArray>&,
                   const korvan::CancellationToken&) const override {
        return encoderOutput();
    }
};

// One decoding attempt: the tokens predicted after the prompt (the first at cache length 3),
// the end token afterwards; `frameOfRow[r]` lists the frames where alignment row r (written by
// the step at cache length r − 1) holds 1, every other frame holding −1.
struct ScriptedAttempt {
    std::vector<int> tokens;
    std::map<int, std::vector<int>> frameOfRow{};
};

// The prompt [start of transcript, language, task, 0.00 s] is fed from cache length 0 for every
// attempt, so cache length 0 marks the start of the next attempt; after the last scripted
// attempt the last one repeats.
class AttemptScriptedDecoderModel : public korvan::MLModel {
public:
    explicit AttemptScriptedDecoderModel(std::vector<ScriptedAttempt> attempts)
        : MLModel(
              ScriptedDecoderModel([](int, int) { return std::vector<float>(); }).description()),
          attempts_(std::move(attempts)),
          inner_([this](int cacheLength, int) { return logitsAt(cacheLength); }) {}

    korvan::MLFeatureProvider prediction(const korvan::MLFeatureProvider& inputs) const override {
        const int cacheLength = requireInput(inputs, "cache_length")->data<int32_t>()[0];
        if (cacheLength == 0) {
            std::lock_guard lock(mutex_);
            ++startedAttempts_;
        }
        korvan::MLFeatureProvider output = inner_.prediction(inputs);
        auto weights = korvan::MLMultiArray::make(
            {1, frames}, korvan::MLMultiArrayDataType::float16, korvan::Float16(-1.0f));
        const auto& rows = current().frameOfRow;
        const auto row = rows.find(cacheLength + 1);
        if (row != rows.end()) {
            for (int frame : row->second) {
                weights->data<korvan::Float16>()[frame] = korvan::Float16(1.0f);
            }
        }
        output.set("alignment_heads_weights", weights);
        return output;
    }

    int startedAttempts() const {
        std::lock_guard lock(mutex_);
        return startedAttempts_;
    }

private:
    const ScriptedAttempt& current() const {
        std::lock_guard lock(mutex_);
        const auto index = std::min<std::size_t>(static_cast<std::size_t>(startedAttempts_ - 1),
                                                 attempts_.size() - 1);
        return attempts_[index];
    }

    std::vector<float> logitsAt(int cacheLength) const {
        std::vector<float> logits(vocabularySize, 0.0f);
        // While the prompt is fed the predictions are dropped; a text token keeps the window open.
        int token = 7;
        if (cacheLength >= 3) {
            const auto& tokens = current().tokens;
            const auto step = static_cast<std::size_t>(cacheLength - 3);
            token = step < tokens.size() ? tokens[step] : 50257;
        }
        logits[token] = 20.0f;
        return logits;
    }

    std::vector<ScriptedAttempt> attempts_;
    ScriptedDecoderModel inner_;
    mutable std::mutex mutex_;
    mutable int startedAttempts_ = 0;
};

// Collects the engine's log lines for the life of the object.
class LogCapture {
public:
    LogCapture() {
        auto& logging = korvan::Logging::shared();
        previousLevel_ = logging.logLevel.load();
        previousCallback_ = logging.loggingCallback;
        logging.logLevel = korvan::LogLevel::info;
        logging.loggingCallback = [this](const std::string& line) {
            std::lock_guard lock(mutex_);
            lines_.push_back(line);
        };
    }
    ~LogCapture() {
        auto& logging = korvan::Logging::shared();
        logging.loggingCallback = previousCallback_;
        logging.logLevel = previousLevel_;
    }
    std::vector<std::string> linesContaining(const std::string& text) const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> found;
        for (const auto& line : lines_) {
            if (line.find(text) != std::string::npos) {
                found.push_back(line);
            }
        }
        return found;
    }

private:
    korvan::LogLevel previousLevel_;
    korvan::Logging::Callback previousCallback_;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

} // namespace parlet::testing
