#pragma once

#include "app/Transcribing.h"
#include "app/TranscriptionTypes.h"
#include "app/state/AudioWaveform.h"
#include "app/state/CueSearch.h"
#include "app/state/CueTiming.h"
#include "app/state/MediaDuration.h"
#include "app/state/PlayerModel.h"
#include "app/state/PreviewSubtitleSize.h"
#include "app/state/RecentFiles.h"
#include "app/state/RecoveryStore.h"
#include "app/state/UserInteraction.h"
#include "files/Project.h"
#include "localization/AppLanguage.h"
#include "localization/Strings.h"
#include "subtitles/Models.h"
#include "updates/UpdateFeed.h"

#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QUndoStack>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vendra {

// What the application state is given to work with.
struct AppStateServices {
    // The transcription service; owned by the state for the life of the process, so a loaded
    // model stays loaded between runs.
    std::unique_ptr<Transcribing> transcriber;
    // Makes the preview player for each opened video.
    PlayerFactory makePlayer;
    // Reads a media file's duration for the long-recording warning.
    MediaDurationProbe mediaDuration = probeMediaDuration;
    // Whether a model is on the disk already; without it every model counts as there, so
    // nothing is downloaded unasked.
    std::function<bool(WhisperModel)> modelOnDisk;
    // The running version and the shipped changelog, for the what's-new rule.
    std::string currentVersion = "0";
    std::vector<ChangelogEntry> changelog;
    // The user's state folder, for the copy of unsaved work and the log; empty keeps neither.
    std::filesystem::path stateFolder;
    // How long after a change the unsaved work is copied there.
    std::chrono::milliseconds autosaveInterval{30000};

    // The real service pieces for the window application: applicationVersion(),
    // Changelog::entries(), RecoveryStore::standardFolder() and the model store, with the given
    // transcriber and player factory.
    static AppStateServices standard(std::unique_ptr<Transcribing> transcriber,
                                     PlayerFactory makePlayer);
};

// Everything the window application is working on: the opened video, the recognised words, the
// cues, the readability rules, the selection, the progress of a transcription, the project file
// and whether it has unsaved changes, the model download of the settings window, and the user's
// preferences. Every window, menu and view reads its fields and calls its operations; nothing
// else changes them. One instance per process, living on the main thread: every field is read
// and written, and every operation runs, on the main thread. Transcription and model download
// run on worker threads whose reports are posted back to the main thread.
//
// Preferences live in QSettings("Vendra", "Vendra") under "appLanguage", "audioLanguageCode",
// "autoCheckUpdates", "openDirectory", "exportDirectory", "lastSeenVersion" and "recentFiles". The
// rules, the model and the preview size are not preferences: they start at their defaults in every
// process.
//
// Failed user actions end in the phase `failed` with a message built from the current
// language's table (the technical detail is kept beside it and logged); the cues, words and
// video then stay as they were before the failing step.
class AppState : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::optional<std::filesystem::path> videoURL READ videoURL NOTIFY videoURLChanged)
    Q_PROPERTY(vendra::TranscriptionPhase phase READ phase WRITE setPhase NOTIFY phaseChanged)
    Q_PROPERTY(std::vector<vendra::SubtitleCue> cues READ cues NOTIFY cuesChanged)
    Q_PROPERTY(vendra::SegmentationSettings settings READ settings WRITE setSettings NOTIFY
                   settingsChanged)
    Q_PROPERTY(vendra::WhisperModel selectedModel READ selectedModel WRITE setSelectedModel NOTIFY
                   selectedModelChanged)
    Q_PROPERTY(QString audioLanguageCode READ audioLanguageCode WRITE setAudioLanguageCode NOTIFY
                   audioLanguageCodeChanged)
    Q_PROPERTY(vendra::PlayerModel* player READ player NOTIFY playerChanged)
    Q_PROPERTY(vendra::PreviewSubtitleSize previewSubtitleSize READ previewSubtitleSize WRITE
                   setPreviewSubtitleSize NOTIFY previewSubtitleSizeChanged)
    Q_PROPERTY(bool showSettings READ showSettings WRITE setShowSettings NOTIFY showSettingsChanged)
    Q_PROPERTY(bool showWhatsNew READ showWhatsNew WRITE setShowWhatsNew NOTIFY showWhatsNewChanged)
    Q_PROPERTY(bool autoCheckUpdates READ autoCheckUpdates WRITE setAutoCheckUpdates NOTIFY
                   autoCheckUpdatesChanged)
    Q_PROPERTY(
        std::optional<std::filesystem::path> projectURL READ projectURL NOTIFY projectURLChanged)
    Q_PROPERTY(bool hasUnsavedChanges READ hasUnsavedChanges NOTIFY hasUnsavedChangesChanged)
    Q_PROPERTY(bool missingVideo READ missingVideo NOTIFY missingVideoChanged)
    Q_PROPERTY(vendra::AppLanguage language READ language WRITE setLanguage NOTIFY languageChanged)
    Q_PROPERTY(std::optional<std::filesystem::path> openDirectory READ openDirectory WRITE
                   setOpenDirectory NOTIFY openDirectoryChanged)
    Q_PROPERTY(std::optional<std::filesystem::path> exportDirectory READ exportDirectory WRITE
                   setExportDirectory NOTIFY exportDirectoryChanged)
    Q_PROPERTY(std::optional<vendra::WhisperModel> downloadingModel READ downloadingModel NOTIFY
                   downloadingModelChanged)
    Q_PROPERTY(double downloadProgress READ downloadProgress NOTIFY downloadProgressChanged)
    Q_PROPERTY(std::optional<vendra::Uuid> selectedCueID READ selectedCueID WRITE setSelectedCueID
                   NOTIFY selectedCueIDChanged)
    Q_PROPERTY(bool isTranscribing READ isTranscribing NOTIFY isTranscribingChanged)

public:
    // Sets every field to its initial value, then reads the preferences: a valid "appLanguage"
    // becomes the language (installed for the whole application, see installInterfaceLanguage);
    // "audioLanguageCode" absent or "app" is replaced by systemDefaultAudioCode() and written
    // back; "autoCheckUpdates" when it holds a bool, else true; the two folders when present.
    explicit AppState(AppStateServices services, QObject* parent = nullptr);
    // Cancels a running transcription and waits for the worker threads to end.
    ~AppState() override;

    // ---- Fields ---------------------------------------------------------------------------

    // The opened video or audio file.
    const std::optional<std::filesystem::path>& videoURL() const { return videoURL_; }
    // What the state is doing; also carries the last error message: a translated sentence
    // saying what happened and what to do.
    const TranscriptionPhase& phase() const { return phase_; }
    // The technical detail behind the failure shown in the phase (also written to the log);
    // empty when the phase is not a failure or the failure has none.
    const std::string& failureDetail() const { return failureDetail_; }
    // Sets the phase directly (the desktop's open-project request reports its failure so).
    void setPhase(const TranscriptionPhase& phase);
    // The subtitles, sorted by start by every operation that changes times or adds cues.
    const std::vector<SubtitleCue>& cues() const { return cues_; }
    // The readability rules. Setting different rules marks unsaved changes and, unless a
    // project is being loaded or there are no words, replaces the cues by the segmentation of
    // the words as one undo step (the rules stay). Equal rules change nothing.
    const SegmentationSettings& settings() const { return settings_; }
    void setSettings(const SegmentationSettings& settings);
    // True only while a loaded project's rules are being applied.
    bool isLoadingProject() const { return isLoadingProject_; }
    // Model for the next transcription; largeV3Turbo at start.
    WhisperModel selectedModel() const { return selectedModel_; }
    void setSelectedModel(WhisperModel model);
    // Transcription language code; empty means detect. Written to the preferences on change.
    const QString& audioLanguageCode() const { return audioLanguageCode_; }
    void setAudioLanguageCode(const QString& code);
    // Absent for an empty code, else the code.
    std::optional<std::string> resolvedAudioLanguage() const;
    // Preview player of the video; none without a video (or with a missing one). A new one is
    // made for every opened video; the old one is destroyed right after playerChanged.
    PlayerModel* player() const { return player_.get(); }
    // The waveform of the player's recording, computed in the background whenever a player for
    // another file appears; empty without a player.
    const AudioWaveform& waveform() const { return waveform_; }
    // Overlay text size; medium at start.
    PreviewSubtitleSize previewSubtitleSize() const { return previewSubtitleSize_; }
    void setPreviewSubtitleSize(PreviewSubtitleSize size);
    // Whether the main window's settings sidebar is shown; true at start.
    bool showSettings() const { return showSettings_; }
    void setShowSettings(bool show);
    // Whether the what's-new sheet is shown.
    bool showWhatsNew() const { return showWhatsNew_; }
    void setShowWhatsNew(bool show);
    // Whether showWhatsNewIfUpdated() has run in this process.
    bool didCheckWhatsNew() const { return didCheckWhatsNew_; }
    // Whether the update feed is checked automatically. Written to the preferences when set.
    bool autoCheckUpdates() const { return autoCheckUpdates_; }
    void setAutoCheckUpdates(bool enabled);
    // The current project's file, once saved or opened.
    const std::optional<std::filesystem::path>& projectURL() const { return projectURL_; }
    // The cues or rules changed since the last save, open or transcription.
    bool hasUnsavedChanges() const { return hasUnsavedChanges_; }
    // A loaded project names a video that cannot be found.
    bool missingVideo() const { return missingVideo_; }
    // The interface language; `system` at start. Setting it installs its table for the whole
    // application and writes the preference.
    AppLanguage language() const { return language_; }
    void setLanguage(AppLanguage language);
    // The table of the current interface language.
    const Strings& strings() const { return strings_; }
    // Folder in which open panels start (none: the folder of the file last opened, remembered
    // across starts under "lastOpenFolder"); a preference.
    const std::optional<std::filesystem::path>& openDirectory() const { return openDirectory_; }
    void setOpenDirectory(const std::optional<std::filesystem::path>& folder);
    // Folder in which save panels start (none: the video's folder); a preference.
    const std::optional<std::filesystem::path>& exportDirectory() const { return exportDirectory_; }
    void setExportDirectory(const std::optional<std::filesystem::path>& folder);
    // The model being downloaded from the settings window, and that download's progress 0…1.
    std::optional<WhisperModel> downloadingModel() const { return downloadingModel_; }
    double downloadProgress() const { return downloadProgress_; }
    // The recognised words the cues were made from.
    const std::vector<WordToken>& words() const { return words_; }
    // The transcription service.
    Transcribing& service() const { return *services_.transcriber; }
    // The selected cue; may name a cue that no longer exists (then nothing is selected).
    const std::optional<Uuid>& selectedCueID() const { return selectedCueID_; }
    void setSelectedCueID(const std::optional<Uuid>& id);

    // The window's undo stack, on which every cue edit records one step; set by the main
    // window (held weakly). Without one, edits are not recorded.
    void setUndoStack(QUndoStack* stack);
    QUndoStack* undoStack() const { return undoStack_; }
    // The window's panels and alerts, set by the main window, which unsets it (nullptr) before
    // it goes. Without one, panels choose nothing and alerts are answered as if closed.
    void setUserInteraction(UserInteraction* user) { user_ = user; }

    // True from an accepted start(url:) until its run has ended.
    bool isTranscribing() const { return transcription_ != nullptr; }
    // Cancels the running transcription (the status line's cancel button). Its later phase
    // reports are dropped; when it ends, the phase becomes done with cues, idle without.
    void cancelTranscription();

    // At least one cue, or a video.
    bool hasContent() const { return !cues_.empty() || videoURL_.has_value(); }
    // The phase is downloadingModel, loadingModel, extractingAudio or transcribing.
    bool isBusy() const { return phase_.isBusy(); }

    // The transcription language matching the system's first preferred language, or the empty
    // text (detect).
    static std::string systemDefaultAudioCode();

    // ---- Operations -----------------------------------------------------------------------

    // Opens a video and transcribes it; also transcribes the current video again. Does nothing
    // while busy, while a transcription runs or while a model downloads, or when the user keeps
    // unsaved cues that the run would replace (confirmReplacingWork). A different file clears
    // the cues and words, gets a new player and forgets the project file at once; the same file
    // keeps them until the new result arrives. A recording longer than two hours (7200 s) is
    // first confirmed in an alert, and so is a model download larger than 500 MB (once per model
    // in a process); while such a download starts, the phase is downloadingModel at 0, which
    // the status line shows as connecting. Success clears the undo history, stores the words,
    // re-makes the cues when there are words, and sets done and unsaved changes; cancellation sets
    // done with cues, idle without; failure sets failed with the error's description.
    void start(const std::filesystem::path& video);
    // The open-video panel (movies and audio, starting in openDirectory, else in the folder
    // last opened from); none when cancelled.
    std::optional<std::filesystem::path> pickVideo();
    // Opens a video for the preview without transcribing. With cues, first asks whether to keep
    // or delete them (or cancel); deleting them is one undo step. Sets done and unsaved changes;
    // the project file stays.
    void openVideoWithoutTranscription();
    // Replaces the cues with those of a chosen SRT file, once unsaved cues are saved or given up
    // (confirmReplacingWork): undo history and words cleared, done, unsaved changes. The video
    // and the project file stay.
    void importSRT();
    // Writes the cues as SRT (atomically, UTF-8) to a file chosen in a save panel. Nothing
    // without cues.
    void exportSRT();
    // The same for WebVTT. A file that is not WebVTT in UTF-8 fails, with the line at fault in
    // the failure's detail, and the cues stay as they were.
    void importWebVTT();
    void exportWebVTT();
    // Saves the project to its file, or asks for one like saveProjectAs(). Nothing without cues.
    void saveProject();
    // Saves the project to a file chosen in a save panel, which becomes the project file.
    // Nothing without cues.
    void saveProjectAs();
    // Saves before the work is closed (quitting, or opening other work), asking for a file
    // modally when there is none; answers whether closing may proceed (true without cues; false
    // when cancelled or when saving failed, which is shown in a warning alert).
    bool saveProjectModally();
    // Before the open work is replaced (an imported SRT, another project, another video, a new
    // transcription) or the application quits: with unsaved cues, asks Save / Don't Save /
    // Cancel. Answers whether to go on: true when nothing is unsaved, when saved, or when the
    // user chose not to save; false when cancelled, when saving failed, or without a user.
    bool confirmReplacingWork();
    bool confirmQuit();
    // The open-project panel, then openProjectFile().
    void openProject();
    // Reads and decodes a project file and loads it once unsaved cues are saved or given up
    // (confirmReplacingWork); ignored while busy or transcribing. A file that cannot be read or
    // decoded sets failed and leaves the current work unchanged. Also the road of project files
    // dropped on the window or handed over by the desktop or a later start.
    void openProjectFile(const std::filesystem::path& file);
    // Loads a decoded project read from `file`: undo history cleared, words, rules (unsaved
    // changes, no re-segmentation), cues, project file, model when known; the video found next
    // to the project (missingVideo when the project names one that is not found); done, no
    // unsaved changes. The selection stays.
    void load(const Project& project, const std::filesystem::path& file);

    // Projects opened or saved and videos opened lately, most recent first (at most
    // RecentFiles::limit), each with whether its file is still there; kept in the preferences
    // under "recentFiles".
    std::vector<RecentFiles::Entry> recentFiles() const { return recentFiles_.entries(); }
    // Opens a file of that list: a project as openProjectFile() does, anything else as a video
    // to transcribe, as start() does.
    void openRecentFile(const std::filesystem::path& file);
    void clearRecentFiles();

    // Cue edits: each finds its cue (the selected one, or by id) and does nothing without one;
    // otherwise it records one undo step (cues and selection), changes the cues and marks
    // unsaved changes. Times in seconds.

    // A new selected cue at the playhead (without a player: after the last cue), lasting
    // max(minDuration, 2 s), shortened to end minGap before the next cue, but at least 0.3 s.
    void addCue();
    // Removes the selected cue and clears the selection.
    void deleteSelectedCue();
    // A copy of the selected cue's lines right after it (minGap later, same duration, shortened
    // before the next cue, at least 0.3 s), selected.
    void duplicateSelectedCue();
    // Time edits never shorten a cue behind the user's back. A start at or past the video's end
    // is refused with an explanation; a start that leaves less than 0.1 s before the cue's end
    // asks whether to move the whole cue there (keeping its length), and changes nothing
    // otherwise. An end past the video's end asks whether to end at the video's end; an end
    // less than 0.1 s after the start asks whether to move the whole cue to end there. Starts
    // re-sort the list. The video's length is the player's, once it knows it.

    // Needs a player and a selected cue: the start moves to the playhead.
    void setSelectedStartToPlayhead();
    // Needs a player and a selected cue: the end moves to the playhead.
    void setSelectedEndToPlayhead();
    // A typed start; negative times become 0.
    void updateCueStart(const Uuid& id, double seconds);
    // A typed end.
    void updateCueEnd(const Uuid& id, double seconds);
    // Both times at once, as the timeline sets them at the end of a drag: one undo step. Refused
    // (false, nothing changes) for a start before 0, an end past the video's end, or a cue
    // shorter than 0.1 s. The start re-sorts the list.
    bool setCueTimes(const Uuid& id, double start, double end);
    // The user's lines as typed (trimmed, empty ones left out); a text without a line break is
    // broken into lines by the current rules.
    void updateCueText(const Uuid& id, const std::string& text);

    // Timing and text edits of the keyboard, the table's context menu and the find panel. Each
    // that changes something records one undo step and marks unsaved changes; each that is
    // refused (answering false) changes nothing.

    // Moves the selected cue's start, end or both by `delta`, refused as nudgedCue() refuses.
    bool nudgeSelectedCue(CueEdge edge, double delta);
    // Selects the cue after (step +1) or before (step −1) the selected one, or, without one, the
    // next or previous cue from the playhead.
    void selectNeighbourCue(int step);
    // Plays the selected cue from its start and pauses when the playhead reaches its end (a
    // jump elsewhere meanwhile lets playback go on).
    void playSelectedCue();
    // Cuts the selected cue in two at the playhead (splitCue with the recognised words within
    // it) and selects the second part.
    bool splitSelectedCue();
    // Cuts this cue in two where the user put the text cursor (splitCueAtText, `before` and
    // `after` being its edited text on either side) and selects the second part; the edited
    // text and the cut are one undo step.
    bool splitCueAtText(const Uuid& id, const std::string& before, const std::string& after);
    // Joins the selected cue with the cue after it (mergedCues); the recognised words stay.
    bool mergeSelectedCueWithNext();
    // Removes these cues and clears the selection.
    void deleteCues(const std::vector<Uuid>& ids);
    // Moves these cues by `offset`; refused when a start would go below zero.
    bool shiftCues(const std::vector<Uuid>& ids, double offset);
    // Replaces one match found by findMatch(), if the text still holds it there.
    bool replaceMatch(const TextMatch& match, const QString& query, const QString& replacement,
                      const FindOptions& options);
    // Replaces every match in every cue; answers how many.
    int replaceAll(const QString& query, const QString& replacement, const FindOptions& options);

    // Cues without recognised words (imported from SRT, or a project without words) split and
    // timed again by the current rules, their text kept; one undo step. Nothing when there are
    // words (rule changes re-segment those at once) or no cues.
    void resegmentCues();

    // Downloads a model without loading it (the settings window's download button), reporting
    // downloadingModel and downloadProgress. Does nothing while a download runs, while busy or
    // while a transcription runs, or when the user does not confirm a download larger than
    // 500 MB (asked once per model in a process). A failure sets failed with downloadFailedFmt.
    void downloadModel(WhisperModel model);
    // Stops the running model download: it ends without a failure message as soon as the
    // download notices, and downloadingModel stays set until then.
    void cancelModelDownload();

    // Unsaved work is copied to the state folder (RecoveryStore) the set interval after a
    // change (and at every interval while changes go on), and at once when a transcription
    // delivers its result; the copy goes when the work is saved, opened from its file, or
    // closed cleanly. A failed copy is logged.

    // At start: when a copy of unsaved work is left from a run that did not end cleanly, asks
    // whether to restore it. Restore brings it back as unsaved work of its project file and
    // video; Discard removes the copy; closing the question keeps it for the next start.
    void offerRecovery();
    // The window closes with the user's consent: the copy of unsaved work is removed.
    void closeCleanly();

    // Once per process: remembers the running version under "lastSeenVersion" and shows the
    // what's-new sheet when the version changed since the last start and the changelog has an
    // entry for exactly the running version. The very first start shows nothing.
    void showWhatsNewIfUpdated();

signals:
    void videoURLChanged();
    void phaseChanged();
    void cuesChanged();
    void settingsChanged();
    void selectedModelChanged();
    void audioLanguageCodeChanged();
    void playerChanged();
    void previewSubtitleSizeChanged();
    void showSettingsChanged();
    void showWhatsNewChanged();
    void autoCheckUpdatesChanged();
    void projectURLChanged();
    void hasUnsavedChangesChanged();
    void missingVideoChanged();
    void languageChanged();
    void openDirectoryChanged();
    void exportDirectoryChanged();
    void downloadingModelChanged();
    void downloadProgressChanged();
    void selectedCueIDChanged();
    void isTranscribingChanged();
    void recentFilesChanged();

private:
    struct Run;
    struct Snapshot {
        std::vector<SubtitleCue> cues;
        std::optional<Uuid> selectedCueID;
    };
    friend class CueListStep;

    // Fields with their change signals.
    void setVideoURL(const std::optional<std::filesystem::path>& video);
    void setCues(std::vector<SubtitleCue> cues);
    void setPlayer(std::unique_ptr<PlayerModel> player);
    void setProjectURL(const std::optional<std::filesystem::path>& file);
    void rememberRecentFile(const std::filesystem::path& file);
    void setHasUnsavedChanges(bool changed);
    void setMissingVideo(bool missing);
    void setDownloadingModel(std::optional<WhisperModel> model);
    void setDownloadProgress(double progress);
    void openPlayer(const std::filesystem::path& video);
    void followPlayerWithWaveform();

    // Undo.
    Snapshot snapshot() const;
    void restore(Snapshot snapshot);
    void registerUndoSnapshot();
    void clearUndoSteps();
    // Finds the cue and records the undo step before `change` edits it in place.
    template <typename Change>
    void editCue(const std::optional<Uuid>& id, Change change);
    const SubtitleCue* findCue(const Uuid& id) const;
    std::optional<double> videoLength() const;
    void placeStart(const Uuid& id, double start);
    void placeEnd(const Uuid& id, double end);
    bool askToMoveCue(TextKey message, double typed, double other, double length);
    bool askToEndAtVideoEnd(double typed, double length);
    void tellPastVideoEnd(double typed, double length);
    std::optional<std::size_t> selectedIndex() const;
    void replaceCues(std::vector<SubtitleCue> cues, std::optional<Uuid> selection);
    void stopAtCueEnd(double now);

    // Transcription.
    void confirmAndTranscribe(const std::shared_ptr<Run>& run, std::optional<double> duration);
    void transcribe(const std::shared_ptr<Run>& run);
    void finishTranscription(const std::shared_ptr<Run>& run, std::vector<WordToken> words,
                             std::exception_ptr failure);
    void endTranscription(const std::shared_ptr<Run>& run);
    bool confirmDownload(WhisperModel model);

    // Files.
    std::optional<std::filesystem::path> chooseFileToOpen(FileKind kind);
    std::optional<std::filesystem::path> startFolderForSaving() const;
    std::string defaultName(const std::string& extension) const;
    SavePanelRequest savePanelRequest(FileKind kind) const;
    using CueReader = std::vector<SubtitleCue> (*)(const std::vector<std::uint8_t>& bytes);
    using CueWriter = std::string (*)(const std::vector<SubtitleCue>& cues);
    void importSubtitles(FileKind kind, TextKey failure, CueReader read);
    void exportSubtitles(FileKind kind, CueWriter write);
    Project makeProject(const std::filesystem::path& file) const;
    void writeProject(const std::filesystem::path& file) const;
    bool askToSaveWork(TextKey title, TextKey message);

    // Recovery.
    void scheduleAutosave();
    void saveRecoveryCopy();
    void dropRecoveryCopy();
    void restoreWork(const RecoveredWork& work);
    void log(const std::string& line) const;
    void fail(TextKey format, std::exception_ptr failure);
    void reportFailure(const QString& message, const std::string& detail,
                       const std::string& context);

    AppStateServices services_;
    std::optional<std::filesystem::path> videoURL_;
    TranscriptionPhase phase_;
    std::string failureDetail_;
    std::vector<SubtitleCue> cues_;
    SegmentationSettings settings_;
    bool isLoadingProject_ = false;
    WhisperModel selectedModel_ = WhisperModel::largeV3Turbo;
    QString audioLanguageCode_;
    std::unique_ptr<PlayerModel> player_;
    AudioWaveform waveform_;
    PreviewSubtitleSize previewSubtitleSize_ = PreviewSubtitleSize::medium;
    bool showSettings_ = true;
    bool showWhatsNew_ = false;
    bool didCheckWhatsNew_ = false;
    bool autoCheckUpdates_ = true;
    std::optional<std::filesystem::path> projectURL_;
    bool hasUnsavedChanges_ = false;
    bool missingVideo_ = false;
    AppLanguage language_ = AppLanguage::system;
    Strings strings_{AppLanguage::system};
    std::optional<std::filesystem::path> openDirectory_;
    std::optional<std::filesystem::path> exportDirectory_;
    std::optional<std::filesystem::path> lastOpenFolder_;
    RecentFiles recentFiles_;
    std::optional<WhisperModel> downloadingModel_;
    double downloadProgress_ = 0;
    std::vector<WordToken> words_;
    std::optional<Uuid> selectedCueID_;
    // The cue being played by playSelectedCue(): its start and end.
    std::optional<std::pair<double, double>> playingCue_;
    QPointer<QUndoStack> undoStack_;
    UserInteraction* user_ = nullptr;
    std::shared_ptr<Run> transcription_;
    std::shared_ptr<korvan::CancellationToken> download_;
    std::set<WhisperModel> confirmedDownloads_;
    RecoveryStore recovery_;
    QTimer autosave_;
    QThreadPool workers_;
};

} // namespace vendra
