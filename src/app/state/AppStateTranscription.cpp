/*
 * Runs a transcription of a recording in stages. First the recording's length is probed on a
 * worker thread. Then, back on the main thread, the user confirms a long recording or a model
 * download. Then a worker transcribes, and finally the result is segmented into cues. Each
 * accepted request is one shared Run. Its token cancels it, and comparing it with transcription_
 * tells whether a late, queued report still belongs to the current run. Model downloads follow the
 * same pattern, with the download_ token alone identifying the running download.
 */
#include "app/state/AppState.h"
#include "app/state/FailureDescription.h"
#include "app/state/ModelSizes.h"
#include "subtitles/SubtitleSegmenter.h"

#include <cmath>

namespace vendra {
namespace {

// Recordings longer than this are confirmed first: the whole audio is held in memory.
constexpr double longRecordingSeconds = 7200;

// Rethrows the stored exception only to inspect its type. Any failure other than a cancellation
// counts as a real error.
bool isCancellation(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const korvan::CancellationError&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

// One accepted start(url:): what it transcribes, taken when it was accepted, and its
// cancellation, which the service and the engine watch.
struct AppState::Run {
    // Fixed when the request is accepted, so later changes to the selected model or language do
    // not affect a run already under way.
    std::filesystem::path video;
    WhisperModel model;
    std::optional<std::string> language;
    // Cancelling only sets this flag. The run still ends through finishTranscription when its
    // current stage returns.
    korvan::CancellationToken cancellation;
};

void AppState::start(const std::filesystem::path& video) {
    // Refused while another run, a download or other work is active, or when the user declines to
    // replace unsaved work.
    if (isBusy() || transcription_ || downloadingModel_ || !confirmReplacingWork()) {
        return;
    }
    // Cues, words, player and project are reset only for a different recording. Transcribing the
    // same video again keeps them until a result arrives.
    if (!videoURL_ || *videoURL_ != video) {
        setCues({});
        words_.clear();
        openPlayer(video);
        setProjectURL(std::nullopt);
    }
    setVideoURL(video);
    rememberRecentFile(video);
    setMissingVideo(false);

    auto run = std::make_shared<Run>(Run{.video = video,
                                         .model = selectedModel_,
                                         .language = resolvedAudioLanguage(),
                                         .cancellation = korvan::CancellationToken()});
    // Set before the worker starts, so a second start is refused from this point on.
    transcription_ = run;
    emit isTranscribingChanged();

    // The worker only probes the duration. Everything after it, including any dialogs, runs on the
    // main thread through the queued call.
    workers_.start([this, run, probe = services_.mediaDuration] {
        std::optional<double> duration;
        try {
            duration = probe ? probe(run->video) : std::nullopt;
        } catch (...) {
            // Without a duration there is nothing to warn about.
        }
        QMetaObject::invokeMethod(
            this, [this, run, duration] { confirmAndTranscribe(run, duration); },
            Qt::QueuedConnection);
    });
}

void AppState::cancelTranscription() {
    if (transcription_) {
        transcription_->cancellation.cancel();
    }
}

// A long recording, a refused download, or having no user to ask all end in cancellation. A
// cancelled run still goes through finishTranscription, so transcription_ is released.
void AppState::confirmAndTranscribe(const std::shared_ptr<Run>& run,
                                    std::optional<double> duration) {
    if (duration && std::isfinite(*duration) && *duration > longRecordingSeconds &&
        !run->cancellation.isCancelled()) {
        const auto minutes = static_cast<long long>(*duration / 60);
        // Samples at 16 kHz as 4-byte floats, held about three times over.
        const auto bytes = static_cast<qint64>(*duration * 16000 * 4 * 3);
        const QString memory =
            strings_.locale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
        const std::optional<int> answer =
            user_ ? user_->showAlert({.style = AlertStyle::informational,
                                      .title = strings_.text(TextKey::longVideoTitle),
                                      .message = strings_.format(TextKey::longVideoMessageFmt,
                                                                 {minutes, memory}),
                                      .buttons = {strings_.text(TextKey::continueButton),
                                                  strings_.text(TextKey::cancel)}})
                  : std::nullopt;
        // Only the first button, Continue, goes on. Cancel, a dismissed alert and a missing user
        // all cancel.
        if (answer != 0) {
            run->cancellation.cancel();
        }
    }
    // Without a modelOnDisk service, no download is assumed and nothing is confirmed.
    const bool downloads = services_.modelOnDisk && !services_.modelOnDisk(run->model);
    if (downloads && !run->cancellation.isCancelled() && !confirmDownload(run->model)) {
        run->cancellation.cancel();
    }
    if (run->cancellation.isCancelled()) {
        finishTranscription(run, {}, nullptr);
        return;
    }
    if (downloads) {
        // Until the first bytes arrive the server is being reached, not "ready".
        setPhase(TranscriptionPhase::downloadingModel(0));
    }
    transcribe(run);
}

// The transcriber is taken as a raw pointer, so services_.transcriber must outlive the worker.
// Phase reports and the final result both reach the main thread as queued calls.
void AppState::transcribe(const std::shared_ptr<Run>& run) {
    Transcribing* transcriber = services_.transcriber.get();
    workers_.start([this, run, transcriber] {
        std::vector<WordToken> words;
        std::exception_ptr failure;
        try {
            words = transcriber->transcribe(
                run->video, run->model, run->language,
                [this, run](const TranscriptionPhase& phase) {
                    QMetaObject::invokeMethod(
                        this,
                        [this, run, phase] {
                            // Reports of a cancelled or ended run are dropped.
                            if (transcription_ == run && !run->cancellation.isCancelled()) {
                                setPhase(phase);
                            }
                        },
                        Qt::QueuedConnection);
                },
                run->cancellation);
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(
            this,
            [this, run, words = std::move(words), failure]() mutable {
                finishTranscription(run, std::move(words), failure);
            },
            Qt::QueuedConnection);
    });
}

void AppState::finishTranscription(const std::shared_ptr<Run>& run, std::vector<WordToken> words,
                                   std::exception_ptr failure) {
    // Cancelled runs keep the existing cues. The phase goes back to idle only when there are no
    // cues to show.
    if (run->cancellation.isCancelled() || (failure && isCancellation(failure))) {
        // A result that arrives after cancelling is discarded like a partial one.
        setPhase(cues_.empty() ? TranscriptionPhase::idle() : TranscriptionPhase::done());
    } else if (failure) {
        const FailureExplanation explained = explainFailure(failure, strings_);
        reportFailure(explained.sentence, explained.detail, "Transcribing " + run->video.string());
    } else {
        // Old undo steps refer to the list the result replaces, so they are cleared first.
        clearUndoSteps();
        words_ = std::move(words);
        // An empty result leaves the current cues as they are rather than emptying the list.
        if (!words_.empty()) {
            setCues(SubtitleSegmenter(settings_).segment(words_));
        }
        setPhase(TranscriptionPhase::done());
        setHasUnsavedChanges(true);
        // A result is the most expensive work to lose: copied at once, not after the interval.
        saveRecoveryCopy();
    }
    // Reached on every path, including cancellations decided before any transcribing started.
    endTranscription(run);
}

// Only the current run is released. A stale run ending late does not end a newer one.
void AppState::endTranscription(const std::shared_ptr<Run>& run) {
    if (transcription_ == run) {
        transcription_.reset();
        emit isTranscribingChanged();
    }
}

bool AppState::confirmDownload(WhisperModel model) {
    const ModelSizes sizes = modelSizes(model);
    // Downloads no larger than confirmedDownloadBytes, and models the user has already confirmed,
    // go ahead without asking.
    if (sizes.download <= confirmedDownloadBytes || confirmedDownloads_.contains(model)) {
        return true;
    }
    if (!user_) {
        return false;
    }
    const auto size = [&](std::int64_t bytes) { return sizeText(bytes, strings_.locale()); };
    const std::optional<int> answer = user_->showAlert(
        {.style = AlertStyle::informational,
         .title = strings_.text(TextKey::downloadConfirmTitle),
         .message = strings_.format(TextKey::downloadConfirmMessageFmt,
                                    {strings_.text(*textKeyFromId(displayTextKey(model))),
                                     size(sizes.download), size(sizes.onDisk)}),
         .buttons = {strings_.text(TextKey::downloadButton), strings_.text(TextKey::cancel)}});
    // Only the first button, Download, accepts. The choice is remembered in confirmedDownloads_,
    // so the same model is not asked about again.
    if (answer != 0) {
        return false;
    }
    confirmedDownloads_.insert(model);
    return true;
}

void AppState::downloadModel(WhisperModel model) {
    if (downloadingModel_ || isBusy() || transcription_) {
        return;
    }
    if (services_.modelOnDisk && !services_.modelOnDisk(model) && !confirmDownload(model)) {
        return;
    }
    setDownloadingModel(model);
    setDownloadProgress(0);
    // A fresh token per download, shared with the worker. Reports whose token is no longer
    // download_ are dropped.
    auto download = std::make_shared<korvan::CancellationToken>();
    download_ = download;
    Transcribing* transcriber = services_.transcriber.get();
    workers_.start([this, model, download, transcriber] {
        std::exception_ptr failure;
        try {
            transcriber->downloadModel(
                model,
                [this, download](double fraction) {
                    QMetaObject::invokeMethod(
                        this,
                        [this, download, fraction] {
                            if (download_ == download) {
                                setDownloadProgress(fraction);
                            }
                        },
                        Qt::QueuedConnection);
                },
                *download);
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(
            this,
            [this, download, failure] {
                if (download_ != download) {
                    return;
                }
                download_.reset();
                // A failure after cancelling is the cancellation itself, so it is not reported.
                if (failure && !download->isCancelled()) {
                    fail(TextKey::downloadFailedFmt, failure);
                }
                // Cleared only for the current download. A stale download's end leaves a newer
                // one's state alone.
                setDownloadingModel(std::nullopt);
            },
            Qt::QueuedConnection);
    });
}

void AppState::cancelModelDownload() {
    if (download_) {
        download_->cancel();
    }
}

} // namespace vendra
