/*
 * Opens videos and projects, imports and exports subtitle files, and saves projects for AppState,
 * with alerts and file dialogs going through user_. Whole files are read by readFileBytes, and
 * project and subtitle writes go through writeFileAtomically. Dialogs that answer later get a
 * QPointer to the state and do nothing once it is gone. Before work is replaced, askToSaveWork may
 * save it through the modal save path. Loading a project resets undo, words, settings, cues,
 * model, video and phase in that order, and ends with no unsaved changes.
 */
#include "app/AtomicFile.h"
#include "app/state/AppState.h"
#include "app/state/FailureDescription.h"
#include "files/Exporters.h"
#include "files/WebVTT.h"

#include <QPointer>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace vendra {
namespace {

// The whole file; throws std::system_error (a folder gives "Is a directory").
std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& file) {
    // O_CLOEXEC keeps the descriptor out of child processes. The error message carries the path.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw std::system_error(errno, std::generic_category(), file.string());
    }
    std::vector<std::uint8_t> bytes;
    struct stat status {};
    int error = ::fstat(fd, &status) != 0 ? errno : 0;
    // A folder can be opened read-only, so it is turned into an EISDIR error here.
    if (error == 0 && S_ISDIR(status.st_mode)) {
        error = EISDIR;
    }
    // Reads in 64 KiB chunks into a stack buffer.
    std::uint8_t buffer[1 << 16];
    while (error == 0) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal is retried rather than treated as failure.
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            error = errno;
        } else if (count == 0) {
            break;
        } else {
            bytes.insert(bytes.end(), buffer, buffer + count);
        }
    }
    ::close(fd);
    // The descriptor is closed before any throw, so no error path leaks it.
    if (error != 0) {
        throw std::system_error(error, std::generic_category(), file.string());
    }
    return bytes;
}

// The view borrows the vector's bytes and is only valid while that vector lives. In writeProject
// the temporary lives to the end of the full expression.
std::string_view asText(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

} // namespace

std::optional<std::filesystem::path> AppState::pickVideo() {
    return chooseFileToOpen(FileKind::media);
}

void AppState::openVideoWithoutTranscription() {
    // Not available while a transcription runs.
    if (transcription_) {
        return;
    }
    const std::optional<std::filesystem::path> video = pickVideo();
    if (!video) {
        return;
    }
    if (!cues_.empty()) {
        const std::optional<int> answer =
            user_->showAlert({.style = AlertStyle::informational,
                              .title = strings_.text(TextKey::keepSubtitlesTitle),
                              .message = strings_.text(TextKey::keepSubtitlesMessage),
                              .buttons = {strings_.text(TextKey::keepSubtitlesKeep),
                                          strings_.text(TextKey::keepSubtitlesDelete),
                                          strings_.text(TextKey::cancel)}});
        // Button 0 keeps the cues, 1 deletes them as an undoable step, and cancel or a dismissed
        // alert stops the whole open.
        if (answer == 1) {
            registerUndoSnapshot();
            words_.clear();
            setCues({});
            setSelectedCueID(std::nullopt);
        } else if (answer != 0) {
            return;
        }
    }
    setVideoURL(*video);
    rememberRecentFile(*video);
    openPlayer(*video);
    setMissingVideo(false);
    // A video opened this way counts as finished, with no transcription to run.
    setPhase(TranscriptionPhase::done());
    setHasUnsavedChanges(true);
}

void AppState::openRecentFile(const std::filesystem::path& file) {
    // The extension is lowercased and compared with the first project pattern, for example
    // "*.ext". Any other file is handed to start().
    const QString pattern =
        QStringLiteral("*") + QString::fromStdString(file.extension().string()).toLower();
    if (pattern == namePatterns(FileKind::project).front()) {
        openProjectFile(file);
    } else {
        start(file);
    }
}

void AppState::importSRT() {
    importSubtitles(FileKind::srt, TextKey::importSRTFailedFmt,
                    [](const std::vector<std::uint8_t>& bytes) {
                        return SRTImporter::parse(SRTImporter::decodeText(bytes));
                    });
}

void AppState::importWebVTT() {
    importSubtitles(FileKind::webVTT, TextKey::importWebVTTFailedFmt,
                    [](const std::vector<std::uint8_t>& bytes) {
                        return WebVTTImporter::parse(WebVTTImporter::decodeText(bytes));
                    });
}

// Nothing changes unless a file is chosen, the user lets the current work be replaced, and the
// reader succeeds. Read or parse errors go to fail() with the given message key.
void AppState::importSubtitles(FileKind kind, TextKey failure, CueReader read) {
    if (transcription_ || !user_) {
        return;
    }
    const std::optional<std::filesystem::path> file = chooseFileToOpen(kind);
    if (!file || !confirmReplacingWork()) {
        return;
    }
    std::vector<SubtitleCue> cues;
    try {
        cues = read(readFileBytes(*file));
    } catch (...) {
        fail(failure, std::current_exception());
        return;
    }
    // An import clears the undo history and word timings instead of recording an undo step.
    clearUndoSteps();
    words_.clear();
    setCues(std::move(cues));
    setPhase(TranscriptionPhase::done());
    setHasUnsavedChanges(true);
}

// Prefers the last export folder, then the video's folder, otherwise no folder.
std::optional<std::filesystem::path> AppState::startFolderForSaving() const {
    if (exportDirectory_) {
        return exportDirectory_;
    }
    if (videoURL_) {
        return videoURL_->parent_path();
    }
    return std::nullopt;
}

std::string AppState::defaultName(const std::string& extension) const {
    // Without a video, a fixed fallback name is used.
    const std::string name = videoURL_ ? videoURL_->stem().string() : "titulky";
    return name + "." + extension;
}

SavePanelRequest AppState::savePanelRequest(FileKind kind) const {
    // mid(2) drops the leading "*." of the pattern, so "*.srt" gives "srt".
    const std::string extension = namePatterns(kind).front().mid(2).toStdString();
    return {.kind = kind,
            .defaultName = QString::fromStdString(defaultName(extension)),
            .startFolder = startFolderForSaving()};
}

void AppState::exportSRT() {
    exportSubtitles(FileKind::srt, SRTExporter::exportCues);
}

void AppState::exportWebVTT() {
    exportSubtitles(FileKind::webVTT, WebVTTExporter::exportCues);
}

// The dialog answers later, so the cues written are the ones current when a location is chosen.
void AppState::exportSubtitles(FileKind kind, CueWriter write) {
    if (cues_.empty() || !user_) {
        return;
    }
    QPointer<AppState> self(this);
    user_->chooseSaveLocation(
        savePanelRequest(kind), [self, write](const std::filesystem::path& file) {
            if (!self) {
                return;
            }
            try {
                writeFileAtomically(file, write(self->cues_));
            } catch (...) {
                self->fail(TextKey::exportFailedFmt, std::current_exception());
            }
        });
}

Project AppState::makeProject(const std::filesystem::path& file) const {
    Project project;
    project.version = 1;
    if (videoURL_) {
        // The video path is stored relative to the folder the project file goes into.
        project.videoRelativePath = Project::relativePath(*videoURL_, file.parent_path());
    }
    project.words = words_;
    project.cues = cues_;
    project.settings = settings_;
    project.modelRawValue = std::string(rawValue(selectedModel_));
    return project;
}

void AppState::writeProject(const std::filesystem::path& file) const {
    // Written through a temporary file, so a failed save never destroys the file it replaces.
    writeFileAtomically(file, asText(makeProject(file).encoded()));
}

void AppState::saveProject() {
    if (cues_.empty()) {
        return;
    }
    // A project never saved before goes through Save As.
    if (!projectURL_) {
        saveProjectAs();
        return;
    }
    try {
        writeProject(*projectURL_);
    } catch (...) {
        fail(TextKey::saveProjectFailedFmt, std::current_exception());
        return;
    }
    setHasUnsavedChanges(false);
}

void AppState::saveProjectAs() {
    if (cues_.empty() || !user_) {
        return;
    }
    QPointer<AppState> self(this);
    user_->chooseSaveLocation(
        savePanelRequest(FileKind::project), [self](const std::filesystem::path& file) {
            if (!self) {
                return;
            }
            try {
                self->writeProject(file);
            } catch (...) {
                self->fail(TextKey::exportFailedFmt, std::current_exception());
                return;
            }
            // The project location and saved state change only after a successful write.
            self->setProjectURL(file);
            self->setHasUnsavedChanges(false);
        });
}

// The blocking save used by askToSaveWork. An empty cue list returns true, a cancelled dialog or
// failed write returns false, and failures are logged and shown here.
bool AppState::saveProjectModally() {
    if (cues_.empty()) {
        return true;
    }
    std::optional<std::filesystem::path> file = projectURL_;
    if (!file && user_) {
        file = user_->chooseSaveLocationModally(savePanelRequest(FileKind::project));
    }
    if (!file) {
        return false;
    }
    try {
        writeProject(*file);
    } catch (...) {
        const FailureExplanation explained = explainFailure(std::current_exception(), strings_);
        log("Saving the project to " + file->string() + " failed: " + explained.detail);
        if (user_) {
            user_->showAlert(
                {.style = AlertStyle::warning,
                 .title = strings_.format(TextKey::saveProjectFailedFmt, {explained.sentence}),
                 .message = QString::fromStdString(explained.detail),
                 .buttons = {QStringLiteral("OK")}});
        }
        return false;
    }
    setProjectURL(*file);
    setHasUnsavedChanges(false);
    return true;
}

bool AppState::confirmReplacingWork() {
    return askToSaveWork(TextKey::replaceWorkTitle, TextKey::replaceWorkMessage);
}

bool AppState::confirmQuit() {
    return askToSaveWork(TextKey::quitSaveTitle, TextKey::quitSaveMessage);
}

bool AppState::askToSaveWork(TextKey title, TextKey message) {
    // True means the caller may go on: with no unsaved changes or no cues there is nothing to
    // lose.
    if (!hasUnsavedChanges_ || cues_.empty()) {
        return true;
    }
    if (!user_) {
        return false;
    }
    const std::optional<int> answer = user_->showAlert(
        {.style = AlertStyle::warning,
         .title = strings_.text(title),
         .message = strings_.text(message),
         .buttons = {strings_.text(TextKey::saveButton), strings_.text(TextKey::dontSaveButton),
                     strings_.text(TextKey::cancel)}});
    // 0 saves and continues only if saving succeeds, 1 continues without saving, and cancel or
    // dismissal stops.
    if (answer == 0) {
        return saveProjectModally();
    }
    return answer == 1;
}

void AppState::openProject() {
    if (!user_) {
        return;
    }
    const std::optional<std::filesystem::path> file = chooseFileToOpen(FileKind::project);
    if (file) {
        openProjectFile(*file);
    }
}

void AppState::openProjectFile(const std::filesystem::path& file) {
    // The file is decoded before asking about unsaved work, so an unreadable project never
    // triggers the save prompt.
    if (isBusy() || transcription_) {
        return;
    }
    Project project;
    try {
        project = Project::decode(readFileBytes(file));
    } catch (...) {
        fail(TextKey::openProjectFailedFmt, std::current_exception());
        return;
    }
    if (confirmReplacingWork()) {
        load(project, file);
    }
}

void AppState::load(const Project& project, const std::filesystem::path& file) {
    clearUndoSteps();
    // isLoadingProject_ is raised only while setSettings runs, and lowered before the cues are
    // set.
    isLoadingProject_ = true;
    words_ = project.words;
    setSettings(project.settings);
    isLoadingProject_ = false;
    setCues(project.cues);
    setProjectURL(file);
    // A missing or unknown model value leaves the selected model unchanged.
    if (project.modelRawValue) {
        if (std::optional<WhisperModel> model = whisperModelFromRawValue(*project.modelRawValue)) {
            setSelectedModel(*model);
        }
    }
    if (std::optional<std::filesystem::path> video = project.resolveVideoURL(file)) {
        setVideoURL(*video);
        openPlayer(*video);
        setMissingVideo(false);
    } else {
        setVideoURL(std::nullopt);
        setPlayer(nullptr);
        // The video counts as missing only if the project named one.
        setMissingVideo(project.videoRelativePath.has_value() || project.videoPath.has_value());
    }
    setPhase(TranscriptionPhase::done());
    // A freshly loaded project counts as saved.
    setHasUnsavedChanges(false);
}

} // namespace vendra
