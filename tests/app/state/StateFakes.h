#pragma once

#include "app/Transcribing.h"
#include "app/state/PlayerModel.h"
#include "app/state/UserInteraction.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace vendra::testing {

// A preview player whose position the test moves.
class FakePlayer : public PlayerModel {
public:
    using PlayerModel::PlayerModel;
    void seek(double seconds) override { setCurrentTime(seconds); }
    void play() override { playing_ = true; }
    void pause() override { playing_ = false; }
    bool isPlaying() const override { return playing_; }
    // The player has learnt the media's length.
    void setLength(double seconds) { setDuration(seconds); }

private:
    bool playing_ = false;
};

inline PlayerFactory fakePlayers() {
    return [](const std::filesystem::path& file) { return std::make_unique<FakePlayer>(file); };
}

// Stands in for the transcription service. Each run reports the scripted phases, then, when
// held, waits until released or cancelled (cancellation ends it like the real service, with
// korvan::CancellationError), then returns the words or throws the failure.
class FakeTranscriber : public Transcribing {
public:
    struct Script {
        std::vector<TranscriptionPhase> phases;
        std::vector<WordToken> words;
        std::optional<std::string> failure;
        bool hold = false;
        // Reported after the hold ends (late reports of a cancelled run).
        std::vector<TranscriptionPhase> latePhases;
    };

    struct Call {
        std::filesystem::path video;
        WhisperModel model;
        std::optional<std::string> language;
    };

    void setScript(Script script) {
        std::lock_guard lock(mutex_);
        script_ = std::move(script);
        released_ = false;
    }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    std::vector<Call> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    bool isWaiting() const {
        std::lock_guard lock(mutex_);
        return waiting_;
    }

    // Download: reports the fractions, then succeeds or throws.
    std::vector<double> downloadFractions = {0.25, 0.5, 1.0};
    std::optional<std::string> downloadFailure;
    std::exception_ptr downloadError;
    // Thrown by every run instead of its words or failure, when set (an error of a given type).
    std::exception_ptr runError;
    // Download: after the fractions, waits until the download is cancelled.
    std::atomic<bool> holdDownloadUntilCancelled{false};
    int downloads = 0;

    std::vector<WordToken> transcribe(const std::filesystem::path& video, const ModelChoice& model,
                                      const std::optional<std::string>& language,
                                      const PhaseHandler& onPhase,
                                      const korvan::CancellationToken& cancellation) override {
        Script script;
        {
            std::lock_guard lock(mutex_);
            // The window offers only its own models.
            calls_.push_back({video, std::get<WhisperModel>(model), language});
            script = script_;
        }
        for (const TranscriptionPhase& phase : script.phases) {
            onPhase(phase);
        }
        if (script.hold) {
            std::unique_lock lock(mutex_);
            waiting_ = true;
            while (!released_ && !cancellation.isCancelled()) {
                changed_.wait_for(lock, std::chrono::milliseconds(5));
            }
            waiting_ = false;
        }
        for (const TranscriptionPhase& phase : script.latePhases) {
            onPhase(phase);
        }
        cancellation.throwIfCancelled();
        if (runError) {
            std::rethrow_exception(runError);
        }
        if (script.failure) {
            throw std::runtime_error(*script.failure);
        }
        return script.words;
    }

    std::filesystem::path downloadModel(WhisperModel, const DownloadProgressHandler& onProgress,
                                        const korvan::CancellationToken& cancellation) override {
        ++downloads;
        for (double fraction : downloadFractions) {
            onProgress(fraction);
        }
        while (holdDownloadUntilCancelled && !cancellation.isCancelled()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        cancellation.throwIfCancelled();
        if (downloadError) {
            std::rethrow_exception(downloadError);
        }
        if (downloadFailure) {
            throw std::runtime_error(*downloadFailure);
        }
        return "/models/fake";
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    Script script_;
    bool released_ = false;
    bool waiting_ = false;
    std::vector<Call> calls_;
};

// Answers the state's panels and alerts from queues, and records what was asked.
class ScriptedUser : public UserInteraction {
public:
    std::deque<std::optional<std::filesystem::path>> openAnswers;
    std::deque<std::optional<std::filesystem::path>> saveAnswers;
    std::deque<std::optional<int>> alertAnswers;
    // The answer to an alert when no answers are queued.
    std::optional<int> unansweredAlert;

    std::vector<OpenPanelRequest> openRequests;
    std::vector<SavePanelRequest> saveRequests;
    std::vector<AlertRequest> alerts;

    std::optional<std::filesystem::path>
    chooseFileToOpen(const OpenPanelRequest& request) override {
        openRequests.push_back(request);
        return next(openAnswers);
    }

    void chooseSaveLocation(const SavePanelRequest& request,
                            std::function<void(const std::filesystem::path&)> onChosen) override {
        saveRequests.push_back(request);
        if (auto file = next(saveAnswers)) {
            onChosen(*file);
        }
    }

    std::optional<std::filesystem::path>
    chooseSaveLocationModally(const SavePanelRequest& request) override {
        saveRequests.push_back(request);
        return next(saveAnswers);
    }

    std::optional<int> showAlert(const AlertRequest& request) override {
        alerts.push_back(request);
        return alertAnswers.empty() ? unansweredAlert : next(alertAnswers);
    }

private:
    template <typename T>
    static std::optional<T> next(std::deque<std::optional<T>>& answers) {
        if (answers.empty()) {
            return std::nullopt;
        }
        std::optional<T> answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

} // namespace vendra::testing
