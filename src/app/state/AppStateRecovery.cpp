/*
 * Logs to the state folder and keeps a recovery copy of unsaved work there, using an autosave
 * timer. scheduleAutosave starts the timer, saveRecoveryCopy writes the copy, closeCleanly and a
 * discarded offer delete it, and offerRecovery reads it back and may restore it. With an empty
 * state folder, all of these do nothing, and errors in them are only logged.
 */
#include "app/state/AppState.h"
#include "app/state/EventLog.h"
#include "app/state/FailureDescription.h"

#include <QDateTime>

namespace vendra {

void AppState::log(const std::string& line) const {
    appendToLog(services_.stateFolder, line);
}

void AppState::scheduleAutosave() {
    // Started only when not already running, and only while there is unsaved work.
    if (!services_.stateFolder.empty() && hasUnsavedChanges_ && !autosave_.isActive()) {
        autosave_.start();
    }
}

void AppState::saveRecoveryCopy() {
    // The timer is stopped even when nothing is written, so a direct call also cancels the pending
    // autosave.
    autosave_.stop();
    if (services_.stateFolder.empty() || !hasUnsavedChanges_ || cues_.empty()) {
        return;
    }
    RecoveredWork work;
    // Kept next to the copy: the video's path relative to the user's project file would not
    // resolve from the state folder.
    work.project = makeProject(recovery_.file());
    work.project.videoRelativePath.reset();
    work.video = videoURL_;
    work.projectFile = projectURL_;
    // Stored as ISO text, which offerRecovery parses back for the message.
    work.savedAt = QDateTime::currentDateTime().toString(Qt::ISODate).toStdString();
    try {
        recovery_.write(work);
    } catch (...) {
        log("The unsaved work could not be copied to " + recovery_.file().string() + ": " +
            describeFailure(std::current_exception()));
    }
}

void AppState::dropRecoveryCopy() {
    if (services_.stateFolder.empty()) {
        return;
    }
    try {
        recovery_.remove();
    } catch (...) {
        log("The copy of unsaved work " + recovery_.file().string() +
            " could not be removed: " + describeFailure(std::current_exception()));
    }
}

void AppState::closeCleanly() {
    autosave_.stop();
    dropRecoveryCopy();
}

void AppState::offerRecovery() {
    if (services_.stateFolder.empty()) {
        return;
    }
    std::optional<RecoveredWork> work;
    try {
        // A copy that cannot be read is left on disk and only logged.
        work = recovery_.read();
    } catch (...) {
        log("The copy of unsaved work " + recovery_.file().string() +
            " cannot be read and is left as it is: " + describeFailure(std::current_exception()));
        return;
    }
    if (!work || work->project.cues.empty()) {
        return;
    }
    log("Offering the unsaved work of " + work->savedAt + " (" +
        std::to_string(work->project.cues.size()) + " subtitles) for restoring");
    const QDateTime saved =
        QDateTime::fromString(QString::fromStdString(work->savedAt), Qt::ISODate);
    const std::optional<int> answer =
        user_ ? user_->showAlert({.style = AlertStyle::warning,
                                  .title = strings_.text(TextKey::restoreWorkTitle),
                                  .message = strings_.format(
                                      TextKey::restoreWorkMessageFmt,
                                      {static_cast<long long>(work->project.cues.size()),
                                       strings_.locale().toString(saved, QLocale::ShortFormat)}),
                                  .buttons = {strings_.text(TextKey::restoreButton),
                                              strings_.text(TextKey::discardButton)}})
              : std::nullopt;
    // 0 restores and 1 discards the copy. With no user interface or a dismissed alert, the copy
    // stays for a later offer.
    if (answer == 0) {
        restoreWork(*work);
    } else if (answer == 1) {
        dropRecoveryCopy();
    }
}

void AppState::restoreWork(const RecoveredWork& work) {
    clearUndoSteps();
    isLoadingProject_ = true;
    words_ = work.project.words;
    setSettings(work.project.settings);
    isLoadingProject_ = false;
    setCues(work.project.cues);
    setProjectURL(work.projectFile);
    if (work.project.modelRawValue) {
        if (std::optional<WhisperModel> model =
                whisperModelFromRawValue(*work.project.modelRawValue)) {
            setSelectedModel(*model);
        }
    }
    // The video is reopened only if it still exists as a regular file.
    if (work.video && std::filesystem::is_regular_file(*work.video)) {
        setVideoURL(*work.video);
        openPlayer(*work.video);
        setMissingVideo(false);
    } else {
        setVideoURL(std::nullopt);
        setPlayer(nullptr);
        setMissingVideo(work.video.has_value());
    }
    setPhase(TranscriptionPhase::done());
    // Restored work counts as unsaved, so askToSaveWork still asks before it is replaced or the
    // app quits.
    setHasUnsavedChanges(true);
    log("Restored the unsaved work of " + work.savedAt);
}

} // namespace vendra
