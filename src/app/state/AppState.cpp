/*
 * Holds the application's shared state as a Qt object. The constructor reads stored preferences
 * from QSettings and the setters write them back. Setters compare first and emit their change
 * signal only on a real change. Cue or setting changes, and the unsaved flag, restart a
 * single-shot autosave timer. Failures become a failed phase, with the detail kept beside it.
 */
#include "app/state/AppState.h"

#include "app/ModelStore.h"
#include "app/state/FailureDescription.h"
#include "localization/AudioLanguage.h"
#include "subtitles/SubtitleSegmenter.h"
#include "updates/Changelog.h"
#include "updates/Version.h"

#include <QSettings>
#include <algorithm>

namespace vendra {
namespace {

// Preference keys; renaming one leaves values stored under the old name unread.
constexpr const char* appLanguageKey = "appLanguage";
constexpr const char* audioLanguageCodeKey = "audioLanguageCode";
constexpr const char* autoCheckUpdatesKey = "autoCheckUpdates";
constexpr const char* openDirectoryKey = "openDirectory";
constexpr const char* exportDirectoryKey = "exportDirectory";
constexpr const char* lastSeenVersionKey = "lastSeenVersion";
constexpr const char* lastOpenFolderKey = "lastOpenFolder";
constexpr const char* recentFilesKey = "recentFiles";

// Every call opens a QSettings with the same organization and application names, so all helpers
// here share one store.
QSettings preferences() {
    return QSettings(QStringLiteral("Vendra"), QStringLiteral("Vendra"));
}

// A bool stored by this or an older version; the native format keeps bools as text.
std::optional<bool> storedBool(const QVariant& value) {
    // Anything other than a bool or the exact texts "true" and "false" gives nullopt, and callers
    // fall back to their default.
    if (value.typeId() == QMetaType::Bool) {
        return value.toBool();
    }
    if (value.typeId() == QMetaType::QString) {
        if (value.toString() == QLatin1String("true")) {
            return true;
        }
        if (value.toString() == QLatin1String("false")) {
            return false;
        }
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> storedFolder(const QVariant& value) {
    const QString path = value.toString();
    // An absent value converts to empty text and so also means no folder.
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return std::filesystem::path(path.toStdString());
}

void storeFolder(const char* key, const std::optional<std::filesystem::path>& folder) {
    QSettings settings = preferences();
    // No folder removes the key instead of storing empty text.
    if (folder) {
        settings.setValue(key, QString::fromStdString(folder->string()));
    } else {
        settings.remove(key);
    }
}

} // namespace

AppStateServices AppStateServices::standard(std::unique_ptr<Transcribing> transcriber,
                                            PlayerFactory makePlayer) {
    // modelOnDisk counts a model as present when ModelStore reports a size for it; recovery copies
    // are saved 30 s after the last change.
    return {
        .transcriber = std::move(transcriber),
        .makePlayer = std::move(makePlayer),
        .mediaDuration = probeMediaDuration,
        .modelOnDisk = [](WhisperModel model) { return ModelStore::sizeOnDisk(model).has_value(); },
        .currentVersion = std::string(applicationVersion()),
        .changelog = Changelog::entries(),
        .stateFolder = RecoveryStore::standardFolder(),
        .autosaveInterval = std::chrono::seconds(30)};
}

AppState::AppState(AppStateServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)), recovery_(services_.stateFolder) {
    // Single-shot means one copy is saved per schedule, not one every interval.
    autosave_.setSingleShot(true);
    autosave_.setInterval(services_.autosaveInterval);
    connect(&autosave_, &QTimer::timeout, this, &AppState::saveRecoveryCopy);
    connect(this, &AppState::cuesChanged, this, &AppState::scheduleAutosave);
    connect(this, &AppState::settingsChanged, this, &AppState::scheduleAutosave);
    connect(this, &AppState::playerChanged, this, &AppState::followPlayerWithWaveform);
    QSettings settings = preferences();
    // A missing or unrecognised stored language keeps language_'s initial value.
    if (auto stored =
            appLanguageFromRawValue(settings.value(appLanguageKey).toString().toStdString())) {
        language_ = *stored;
    }
    strings_ = Strings(language_);
    installInterfaceLanguage(language_);

    const QVariant storedCode = settings.value(audioLanguageCodeKey);
    // An absent value or the stored text "app" becomes the system default code. An empty stored
    // code is kept, and resolvedAudioLanguage turns it into no language.
    if (!storedCode.isValid() || storedCode.toString() == QLatin1String("app")) {
        audioLanguageCode_ = QString::fromStdString(systemDefaultAudioCode());
    } else {
        audioLanguageCode_ = storedCode.toString();
    }
    // The code is written back even when unchanged, so "app" or an absent value is replaced by the
    // resolved code on the next start.
    settings.setValue(audioLanguageCodeKey, audioLanguageCode_);

    // Update checks are on unless a readable false is stored.
    autoCheckUpdates_ = storedBool(settings.value(autoCheckUpdatesKey)).value_or(true);
    openDirectory_ = storedFolder(settings.value(openDirectoryKey));
    exportDirectory_ = storedFolder(settings.value(exportDirectoryKey));
    lastOpenFolder_ = storedFolder(settings.value(lastOpenFolderKey));
    recentFiles_ = RecentFiles(settings.value(recentFilesKey).toStringList());
}

AppState::~AppState() {
    // Running work is asked to stop before waitForDone blocks until the pool's tasks end.
    if (transcription_) {
        cancelTranscription();
    }
    if (download_) {
        download_->cancel();
    }
    workers_.waitForDone();
}

std::string AppState::systemDefaultAudioCode() {
    return vendra::systemDefaultAudioCode(systemPreferredLanguages());
}

std::optional<std::string> AppState::resolvedAudioLanguage() const {
    // No language lets the engine detect it, as transcriptionDecodingOptions describes.
    if (audioLanguageCode_.isEmpty()) {
        return std::nullopt;
    }
    return audioLanguageCode_.toStdString();
}

void AppState::setPhase(const TranscriptionPhase& phase) {
    if (phase_ == phase) {
        return;
    }
    // A phase other than failed clears the stored detail, so an old failure's detail does not
    // outlive it.
    if (phase.kind != TranscriptionPhase::Kind::failed) {
        failureDetail_.clear();
    }
    phase_ = phase;
    emit phaseChanged();
}

void AppState::setSettings(const SegmentationSettings& settings) {
    if (settings_ == settings) {
        return;
    }
    settings_ = settings;
    emit settingsChanged();
    setHasUnsavedChanges(true);
    // While a project loads, or before any words exist, only the settings change; the cues are
    // left as they are.
    if (!isLoadingProject_ && !words_.empty()) {
        // Edits made since the last segmentation are lost by it, so it can be undone.
        registerUndoSnapshot();
        setCues(SubtitleSegmenter(settings_).segment(words_));
    }
}

void AppState::setSelectedModel(WhisperModel model) {
    if (selectedModel_ == model) {
        return;
    }
    selectedModel_ = model;
    emit selectedModelChanged();
}

void AppState::setAudioLanguageCode(const QString& code) {
    if (audioLanguageCode_ == code) {
        return;
    }
    audioLanguageCode_ = code;
    preferences().setValue(audioLanguageCodeKey, code);
    emit audioLanguageCodeChanged();
}

void AppState::setPreviewSubtitleSize(PreviewSubtitleSize size) {
    if (previewSubtitleSize_ == size) {
        return;
    }
    previewSubtitleSize_ = size;
    emit previewSubtitleSizeChanged();
}

void AppState::setShowSettings(bool show) {
    if (showSettings_ == show) {
        return;
    }
    showSettings_ = show;
    emit showSettingsChanged();
}

void AppState::setShowWhatsNew(bool show) {
    if (showWhatsNew_ == show) {
        return;
    }
    showWhatsNew_ = show;
    emit showWhatsNewChanged();
}

void AppState::setAutoCheckUpdates(bool enabled) {
    // The preference is stored before the comparison, so it is written even when the value is
    // unchanged.
    preferences().setValue(autoCheckUpdatesKey, enabled);
    if (autoCheckUpdates_ == enabled) {
        return;
    }
    autoCheckUpdates_ = enabled;
    emit autoCheckUpdatesChanged();
}

void AppState::setLanguage(AppLanguage language) {
    if (language_ == language) {
        return;
    }
    language_ = language;
    strings_ = Strings(language);
    installInterfaceLanguage(language);
    // Stored as its raw value text, which the constructor reads back with appLanguageFromRawValue.
    preferences().setValue(appLanguageKey, QString::fromUtf8(rawValue(language).data()));
    emit languageChanged();
}

void AppState::setOpenDirectory(const std::optional<std::filesystem::path>& folder) {
    if (openDirectory_ == folder) {
        return;
    }
    openDirectory_ = folder;
    storeFolder(openDirectoryKey, folder);
    emit openDirectoryChanged();
}

std::optional<std::filesystem::path> AppState::chooseFileToOpen(FileKind kind) {
    // Without a user_ no dialog opens and nothing is chosen.
    if (!user_) {
        return std::nullopt;
    }
    std::optional<std::filesystem::path> file = user_->chooseFileToOpen(
        {.kind = kind, .startFolder = openDirectory_ ? openDirectory_ : lastOpenFolder_});
    // A chosen file's folder becomes the fallback start folder and is stored; a cancelled dialog
    // leaves it unchanged.
    if (file) {
        lastOpenFolder_ = file->parent_path();
        storeFolder(lastOpenFolderKey, lastOpenFolder_);
    }
    return file;
}

void AppState::setExportDirectory(const std::optional<std::filesystem::path>& folder) {
    if (exportDirectory_ == folder) {
        return;
    }
    exportDirectory_ = folder;
    storeFolder(exportDirectoryKey, folder);
    emit exportDirectoryChanged();
}

void AppState::setSelectedCueID(const std::optional<Uuid>& id) {
    if (selectedCueID_ == id) {
        return;
    }
    selectedCueID_ = id;
    emit selectedCueIDChanged();
}

void AppState::setUndoStack(QUndoStack* stack) {
    undoStack_ = stack;
}

void AppState::setVideoURL(const std::optional<std::filesystem::path>& video) {
    if (videoURL_ == video) {
        return;
    }
    videoURL_ = video;
    emit videoURLChanged();
}

void AppState::setCues(std::vector<SubtitleCue> cues) {
    if (cues_ == cues) {
        return;
    }
    cues_ = std::move(cues);
    emit cuesChanged();
}

void AppState::setPlayer(std::unique_ptr<PlayerModel> player) {
    // Clearing an existing player still goes on, so playerChanged fires and the waveform is
    // cleared.
    if (!player && !player_) {
        return;
    }
    // The old player lives until the views have moved to the new one.
    std::unique_ptr<PlayerModel> old = std::move(player_);
    player_ = std::move(player);
    playingCue_.reset();
    if (player_) {
        connect(player_.get(), &PlayerModel::currentTimeChanged, this, &AppState::stopAtCueEnd);
    }
    emit playerChanged();
}

void AppState::openPlayer(const std::filesystem::path& video) {
    // Without a player factory the current player is cleared.
    setPlayer(services_.makePlayer ? services_.makePlayer(video) : nullptr);
}

void AppState::followPlayerWithWaveform() {
    if (!player_) {
        waveform_.clear();
    } else if (waveform_.file() != player_->file()) {
        // The same recording opened again keeps the waveform already computed.
        waveform_.load(player_->file());
    }
}

void AppState::setProjectURL(const std::optional<std::filesystem::path>& file) {
    if (projectURL_ == file) {
        return;
    }
    projectURL_ = file;
    emit projectURLChanged();
    // Every project file set here goes to the recent list and into preferences.
    if (file) {
        rememberRecentFile(*file);
    }
}

void AppState::rememberRecentFile(const std::filesystem::path& file) {
    recentFiles_.add(file);
    // The whole stored list replaces the preference each time.
    preferences().setValue(recentFilesKey, recentFiles_.stored());
    emit recentFilesChanged();
}

void AppState::clearRecentFiles() {
    recentFiles_.clear();
    preferences().remove(recentFilesKey);
    emit recentFilesChanged();
}

void AppState::setHasUnsavedChanges(bool changed) {
    if (hasUnsavedChanges_ == changed) {
        return;
    }
    hasUnsavedChanges_ = changed;
    emit hasUnsavedChangesChanged();
    // True restarts the autosave timer. False stops any pending autosave and deletes the recovery
    // copy.
    if (changed) {
        scheduleAutosave();
    } else {
        autosave_.stop();
        dropRecoveryCopy();
    }
}

void AppState::setMissingVideo(bool missing) {
    if (missingVideo_ == missing) {
        return;
    }
    missingVideo_ = missing;
    emit missingVideoChanged();
}

void AppState::setDownloadingModel(std::optional<WhisperModel> model) {
    if (downloadingModel_ == model) {
        return;
    }
    downloadingModel_ = model;
    emit downloadingModelChanged();
}

void AppState::setDownloadProgress(double progress) {
    if (downloadProgress_ == progress) {
        return;
    }
    downloadProgress_ = progress;
    emit downloadProgressChanged();
}

void AppState::fail(TextKey format, std::exception_ptr failure) {
    // The failure becomes a user sentence and a detail. The sentence fills the format text, and
    // the format's id labels the log line.
    const FailureExplanation explained = explainFailure(failure, strings_);
    const QString message = strings_.format(format, {explained.sentence});
    reportFailure(message, explained.detail, std::string(textId(format)));
}

void AppState::reportFailure(const QString& message, const std::string& detail,
                             const std::string& context) {
    log(context + ": " + detail);
    // The detail is updated even when the same failed message is already shown and setPhase
    // returns early.
    failureDetail_ = detail;
    setPhase(TranscriptionPhase::failed(message.toStdString()));
}

void AppState::showWhatsNewIfUpdated() {
    // Runs once per object. The current version is stored before the check, so the notice appears
    // at most once per version. No notice is shown on a first start with nothing stored, or when
    // the changelog has no entry for the current version.
    if (didCheckWhatsNew_) {
        return;
    }
    didCheckWhatsNew_ = true;
    QSettings settings = preferences();
    const QVariant lastSeen = settings.value(lastSeenVersionKey);
    const QString current = QString::fromStdString(services_.currentVersion);
    settings.setValue(lastSeenVersionKey, current);
    const bool hasEntry = std::any_of(
        services_.changelog.begin(), services_.changelog.end(),
        [&](const ChangelogEntry& entry) { return entry.version == services_.currentVersion; });
    if (lastSeen.isValid() && lastSeen.toString() != current && hasEntry) {
        setShowWhatsNew(true);
    }
}

} // namespace vendra
