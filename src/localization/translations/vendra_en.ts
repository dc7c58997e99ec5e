<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name></name>
    <message id="dropTitle">
        <source>Drop a video (or audio) here</source>
        <translation>Drop a video (or audio) here</translation>
    </message>
    <message id="dropSubtitle">
        <source>Generates subtitles in the speech language chosen in the toolbar, timed by readability rules.</source>
        <translation>Generates subtitles in the speech language chosen in the toolbar, timed by readability rules.</translation>
    </message>
    <message id="chooseFile">
        <source>Choose File and Create Subtitles</source>
        <translation>Choose File and Create Subtitles</translation>
    </message>
    <message id="statusReady">
        <source>Ready</source>
        <translation>Ready</translation>
    </message>
    <message id="statusDownloadingFmt">
        <source>Downloading model… %d %%</source>
        <translation>Downloading model… %d %%</translation>
    </message>
    <message id="statusLoadingModelFmt">
        <source>Loading model… %d %%</source>
        <translation>Loading model… %d %%</translation>
    </message>
    <message id="statusExtracting">
        <source>Extracting audio…</source>
        <translation>Extracting audio…</translation>
    </message>
    <message id="statusTranscribingFmt">
        <source>Transcribing… %d %%</source>
        <translation>Transcribing… %d %%</translation>
    </message>
    <message id="statusDoneFmt">
        <source>Done — %d subtitles</source>
        <translation>Done — %d subtitles</translation>
    </message>
    <message id="modelPicker">
        <source>Model</source>
        <translation>Model</translation>
    </message>
    <message id="audioLanguage">
        <source>Transcription language</source>
        <translation>Transcription language</translation>
    </message>
    <message id="autoDetect">
        <source>Auto-detect</source>
        <translation>Auto-detect</translation>
    </message>
    <message id="audioFollowApp">
        <source>Follow app language</source>
        <translation>Follow app language</translation>
    </message>
    <message id="regenerate">
        <source>Regenerate</source>
        <translation>Regenerate</translation>
    </message>
    <message id="regenerateHelp">
        <source>Transcribe the video again with the selected model</source>
        <translation>Transcribe the video again with the selected model</translation>
    </message>
    <message id="sidebarToggle">
        <source>Sidebar</source>
        <translation>Sidebar</translation>
    </message>
    <message id="sidebarToggleHelp">
        <source>Show or hide the sidebar</source>
        <translation>Show or hide the sidebar</translation>
    </message>
    <message id="exportSRT">
        <source>Export SRT</source>
        <translation>Export SRT</translation>
    </message>
    <message id="exportSRTHelp">
        <source>Export subtitles as SRT for your video editor</source>
        <translation>Export subtitles as SRT for your video editor</translation>
    </message>
    <message id="appSettings">
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message id="openVideo">
        <source>Open Video (transcribe)</source>
        <translation>Open Video (transcribe)</translation>
    </message>
    <message id="openVideoHelp">
        <source>Load a video and create subtitles</source>
        <translation>Load a video and create subtitles</translation>
    </message>
    <message id="openVideoNoTranscription">
        <source>Open Video without transcription</source>
        <translation>Open Video without transcription</translation>
    </message>
    <message id="importSRT">
        <source>Import SRT…</source>
        <translation>Import SRT…</translation>
    </message>
    <message id="addCue">
        <source>Add subtitle</source>
        <translation>Add subtitle</translation>
    </message>
    <message id="deleteCue">
        <source>Delete subtitle</source>
        <translation>Delete subtitle</translation>
    </message>
    <message id="duplicateCue">
        <source>Duplicate subtitle</source>
        <translation>Duplicate subtitle</translation>
    </message>
    <message id="setStartHere">
        <source>Start here</source>
        <translation>Start here</translation>
    </message>
    <message id="setStartHereHelp">
        <source>Set the subtitle start to the current video position</source>
        <translation>Set the subtitle start to the current video position</translation>
    </message>
    <message id="setEndHere">
        <source>End here</source>
        <translation>End here</translation>
    </message>
    <message id="setEndHereHelp">
        <source>Set the subtitle end to the current video position</source>
        <translation>Set the subtitle end to the current video position</translation>
    </message>
    <message id="projectMenu">
        <source>Project</source>
        <translation>Project</translation>
    </message>
    <message id="saveProject">
        <source>Save Project</source>
        <translation>Save Project</translation>
    </message>
    <message id="saveProjectHelp">
        <source>Save the project to continue later</source>
        <translation>Save the project to continue later</translation>
    </message>
    <message id="saveProjectAs">
        <source>Save Project As…</source>
        <translation>Save Project As…</translation>
    </message>
    <message id="openProject">
        <source>Open Project…</source>
        <translation>Open Project…</translation>
    </message>
    <message id="openProjectHelp">
        <source>Open a previously saved project</source>
        <translation>Open a previously saved project</translation>
    </message>
    <message id="missingVideoNote">
        <source>The video was not found at its original location — subtitles can be edited and exported, but preview and regeneration are unavailable.</source>
        <translation>The video was not found at its original location — subtitles can be edited and exported, but preview and regeneration are unavailable.</translation>
    </message>
    <message id="unsavedBadge">
        <source>unsaved</source>
        <translation>unsaved</translation>
    </message>
    <message id="quitSaveTitle">
        <source>Save project changes before quitting?</source>
        <translation>Save project changes before quitting?</translation>
    </message>
    <message id="quitSaveMessage">
        <source>If you don't save, your changes will be lost.</source>
        <translation>If you don't save, your changes will be lost.</translation>
    </message>
    <message id="saveButton">
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message id="dontSaveButton">
        <source>Don't Save</source>
        <translation>Don't Save</translation>
    </message>
    <message id="keepSubtitlesTitle">
        <source>Keep existing subtitles?</source>
        <translation>Keep existing subtitles?</translation>
    </message>
    <message id="keepSubtitlesMessage">
        <source>This video already has subtitles. Do you want to keep them or delete them?</source>
        <translation>This video already has subtitles. Do you want to keep them or delete them?</translation>
    </message>
    <message id="keepSubtitlesKeep">
        <source>Keep Subtitles</source>
        <translation>Keep Subtitles</translation>
    </message>
    <message id="keepSubtitlesDelete">
        <source>Delete Subtitles</source>
        <translation>Delete Subtitles</translation>
    </message>
    <message id="longVideoTitle">
        <source>Very Long Recording</source>
        <translation>Very Long Recording</translation>
    </message>
    <message id="longVideoMessageFmt">
        <source>This recording is %d minutes long. Transcription keeps all audio in memory — it may use over %@ of RAM and take a while. Continue?</source>
        <translation>This recording is %d minutes long. Transcription keeps all audio in memory — it may use over %@ of RAM and take a while. Continue?</translation>
    </message>
    <message id="continueButton">
        <source>Continue</source>
        <translation>Continue</translation>
    </message>
    <message id="rulesSection">
        <source>Subtitle Rules</source>
        <translation>Subtitle Rules</translation>
    </message>
    <message id="maxCharsPerLineFmt">
        <source>Max characters per line: %d</source>
        <translation>Max characters per line: %d</translation>
    </message>
    <message id="maxLinesFmt">
        <source>Max lines: %d</source>
        <translation>Max lines: %d</translation>
    </message>
    <message id="maxCPSFmt">
        <source>Max characters/s (CPS): %d</source>
        <translation>Max characters/s (CPS): %d</translation>
    </message>
    <message id="minDurationFmt">
        <source>Min duration: %.1f s</source>
        <translation>Min duration: %.1f s</translation>
    </message>
    <message id="maxDurationFmt">
        <source>Max duration: %.1f s</source>
        <translation>Max duration: %.1f s</translation>
    </message>
    <message id="pauseBreakFmt">
        <source>Pause break: %.1f s</source>
        <translation>Pause break: %.1f s</translation>
    </message>
    <message id="rulesNote">
        <source>Changing a rule makes the transcribed subtitles again at once; Undo brings back your edits.</source>
        <translation>Changing a rule makes the transcribed subtitles again at once; Undo brings back your edits.</translation>
    </message>
    <message id="previewSizeSection">
        <source>Subtitle Size in Video Preview</source>
        <translation>Subtitle Size in Video Preview</translation>
    </message>
    <message id="previewSizeNote">
        <source>Does not affect export — the subtitle size is set in your video editor.</source>
        <translation>Does not affect export — the subtitle size is set in your video editor.</translation>
    </message>
    <message id="sizeBasic">
        <source>Basic</source>
        <translation>Basic</translation>
    </message>
    <message id="sizeMedium">
        <source>Medium</source>
        <translation>Medium</translation>
    </message>
    <message id="sizeLarge">
        <source>Large</source>
        <translation>Large</translation>
    </message>
    <message id="modelsSection">
        <source>Downloaded Models</source>
        <translation>Downloaded Models</translation>
    </message>
    <message id="notDownloaded">
        <source>not downloaded</source>
        <translation>not downloaded</translation>
    </message>
    <message id="deleteModelHelp">
        <source>Delete model from disk</source>
        <translation>Delete model from disk</translation>
    </message>
    <message id="downloadModelHelp">
        <source>Download model</source>
        <translation>Download model</translation>
    </message>
    <message id="deleteConfirmTitleFmt">
        <source>Delete model %@?</source>
        <translation>Delete model %@?</translation>
    </message>
    <message id="deleteButtonFmt">
        <source>Delete (%@)</source>
        <translation>Delete (%@)</translation>
    </message>
    <message id="deleteConfirmMessage">
        <source>The model will be downloaded again on next use.</source>
        <translation>The model will be downloaded again on next use.</translation>
    </message>
    <message id="cancel">
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message id="modelSmall">
        <source>Small (fast, for testing)</source>
        <translation>Small (fast, for testing)</translation>
    </message>
    <message id="modelTurboCompact">
        <source>Large v3 Turbo compact</source>
        <translation>Large v3 Turbo compact</translation>
    </message>
    <message id="modelTurbo">
        <source>Large v3 Turbo (recommended)</source>
        <translation>Large v3 Turbo (recommended)</translation>
    </message>
    <message id="modelLarge">
        <source>Large v3 (most accurate, slow)</source>
        <translation>Large v3 (most accurate, slow)</translation>
    </message>
    <message id="supportTab">
        <source>Support</source>
        <translation>Support</translation>
    </message>
    <message id="supportTitle">
        <source>Enjoying Vendra?</source>
        <translation>Enjoying Vendra?</translation>
    </message>
    <message id="supportMessage">
        <source>The app is free. If it saves you time, you can buy me a coffee — completely optional.</source>
        <translation>The app is free. If it saves you time, you can buy me a coffee — completely optional.</translation>
    </message>
    <message id="supportButton">
        <source>Support on Ko-fi</source>
        <translation>Support on Ko-fi</translation>
    </message>
    <message id="donateLink">
        <source>Support</source>
        <translation>Support</translation>
    </message>
    <message id="checkForUpdates">
        <source>Check for Updates…</source>
        <translation>Check for Updates…</translation>
    </message>
    <message id="updateAvailableFmt">
        <source>Version %@ is available.</source>
        <translation>Version %@ is available.</translation>
    </message>
    <message id="updateDownloadButton">
        <source>Download</source>
        <translation>Download</translation>
    </message>
    <message id="updateDismiss">
        <source>Not Now</source>
        <translation>Not Now</translation>
    </message>
    <message id="updateUpToDateTitle">
        <source>You're up to date</source>
        <translation>You're up to date</translation>
    </message>
    <message id="updateUpToDateMessageFmt">
        <source>Vendra %@ is the latest version.</source>
        <translation>Vendra %@ is the latest version.</translation>
    </message>
    <message id="updateCheckFailedTitle">
        <source>Check Failed</source>
        <translation>Check Failed</translation>
    </message>
    <message id="updateCheckFailedMessage">
        <source>Couldn't check for a new version. Please try again later.</source>
        <translation>Couldn't check for a new version. Please try again later.</translation>
    </message>
    <message id="updatesSection">
        <source>Updates</source>
        <translation>Updates</translation>
    </message>
    <message id="autoCheckToggle">
        <source>Automatically check for updates</source>
        <translation>Automatically check for updates</translation>
    </message>
    <message id="currentVersionFmt">
        <source>Current version: %@</source>
        <translation>Current version: %@</translation>
    </message>
    <message id="checkNowButton">
        <source>Check Now</source>
        <translation>Check Now</translation>
    </message>
    <message id="pathsSection">
        <source>Paths</source>
        <translation>Paths</translation>
    </message>
    <message id="openPathTitle">
        <source>Open video</source>
        <translation>Open video</translation>
    </message>
    <message id="openPathDefault">
        <source>Last used folder</source>
        <translation>Last used folder</translation>
    </message>
    <message id="exportPathTitle">
        <source>Export SRT</source>
        <translation>Export SRT</translation>
    </message>
    <message id="exportPathDefault">
        <source>Source video folder</source>
        <translation>Source video folder</translation>
    </message>
    <message id="resetPathHelp">
        <source>Restore default behavior</source>
        <translation>Restore default behavior</translation>
    </message>
    <message id="choosePathHelp">
        <source>Choose a custom folder</source>
        <translation>Choose a custom folder</translation>
    </message>
    <message id="chooseFolderPrompt">
        <source>Choose Folder</source>
        <translation>Choose Folder</translation>
    </message>
    <message id="generalTab">
        <source>General</source>
        <translation>General</translation>
    </message>
    <message id="languageSection">
        <source>App Language</source>
        <translation>App Language</translation>
    </message>
    <message id="langSystem">
        <source>System default</source>
        <translation>System default</translation>
    </message>
    <message id="langCzech">
        <source>Čeština</source>
        <translation>Čeština</translation>
    </message>
    <message id="langEnglish">
        <source>English</source>
        <translation>English</translation>
    </message>
    <message id="langSpanish">
        <source>Español</source>
        <translation>Español</translation>
    </message>
    <message id="langGerman">
        <source>Deutsch</source>
        <translation>Deutsch</translation>
    </message>
    <message id="langPolish">
        <source>Polski</source>
        <translation>Polski</translation>
    </message>
    <message id="langFrench">
        <source>Français</source>
        <translation>Français</translation>
    </message>
    <message id="langItalian">
        <source>Italiano</source>
        <translation>Italiano</translation>
    </message>
    <message id="langDutch">
        <source>Nederlands</source>
        <translation>Nederlands</translation>
    </message>
    <message id="langJapanese">
        <source>日本語</source>
        <translation>日本語</translation>
    </message>
    <message id="langPortuguese">
        <source>Português (Brasil)</source>
        <translation>Português (Brasil)</translation>
    </message>
    <message id="colStart">
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message id="colEnd">
        <source>End</source>
        <translation>End</translation>
    </message>
    <message id="colDuration">
        <source>Length</source>
        <translation>Length</translation>
    </message>
    <message id="colText">
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message id="cpsHelp">
        <source>Characters per second</source>
        <translation>Characters per second</translation>
    </message>
    <message id="cpsHelpHigh">
        <source>Subtitle is too fast to read — consider shortening the text.</source>
        <translation>Subtitle is too fast to read — consider shortening the text.</translation>
    </message>
    <message id="exportFailedFmt">
        <source>Export failed: %@</source>
        <translation>Export failed: %@</translation>
    </message>
    <message id="downloadFailedFmt">
        <source>Model download failed: %@</source>
        <translation>Model download failed: %@</translation>
    </message>
    <message id="saveProjectFailedFmt">
        <source>Saving the project failed: %@</source>
        <translation>Saving the project failed: %@</translation>
    </message>
    <message id="openProjectFailedFmt">
        <source>Opening the project failed: %@</source>
        <translation>Opening the project failed: %@</translation>
    </message>
    <message id="importSRTFailedFmt">
        <source>SRT import failed: %@</source>
        <translation>SRT import failed: %@</translation>
    </message>
    <message id="menuFile">
        <source>File</source>
        <translation>File</translation>
    </message>
    <message id="menuEdit">
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message id="menuHelp">
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message id="quitApp">
        <source>Quit Vendra</source>
        <translation>Quit Vendra</translation>
    </message>
    <message id="undo">
        <source>Undo</source>
        <translation>Undo</translation>
    </message>
    <message id="redo">
        <source>Redo</source>
        <translation>Redo</translation>
    </message>
    <message id="aboutVendra">
        <source>About Vendra</source>
        <translation>About Vendra</translation>
    </message>
    <message id="aboutMessageFmt">
        <source>Version %@. Subtitles from the speech in your videos, made on your own computer.</source>
        <translation>Version %@. Subtitles from the speech in your videos, made on your own computer.</translation>
    </message>
    <message id="play">
        <source>Play</source>
        <translation>Play</translation>
    </message>
    <message id="pause">
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message id="filterMedia">
        <source>Video and audio files</source>
        <translation>Video and audio files</translation>
    </message>
    <message id="filterSRT">
        <source>SRT subtitles</source>
        <translation>SRT subtitles</translation>
    </message>
    <message id="filterProject">
        <source>Vendra projects</source>
        <translation>Vendra projects</translation>
    </message>
    <message id="moveCueTitle">
        <source>Move the whole subtitle?</source>
        <translation>Move the whole subtitle?</translation>
    </message>
    <message id="startAfterEndMessageFmt">
        <source>The start %@ lies after the subtitle’s end %@. Move the whole subtitle so that it starts there and keeps its length of %.1f s?</source>
        <translation>The start %@ lies after the subtitle’s end %@. Move the whole subtitle so that it starts there and keeps its length of %.1f s?</translation>
    </message>
    <message id="endBeforeStartMessageFmt">
        <source>The end %@ lies before the subtitle’s start %@. Move the whole subtitle so that it ends there and keeps its length of %.1f s?</source>
        <translation>The end %@ lies before the subtitle’s start %@. Move the whole subtitle so that it ends there and keeps its length of %.1f s?</translation>
    </message>
    <message id="moveCueButton">
        <source>Move Subtitle</source>
        <translation>Move Subtitle</translation>
    </message>
    <message id="pastVideoEndTitle">
        <source>After the end of the video</source>
        <translation>After the end of the video</translation>
    </message>
    <message id="pastVideoEndMessageFmt">
        <source>The video is only %@ long, so no subtitle can be shown at %@.</source>
        <translation>The video is only %@ long, so no subtitle can be shown at %@.</translation>
    </message>
    <message id="endAtVideoEndButton">
        <source>End at the Video’s End</source>
        <translation>End at the Video’s End</translation>
    </message>
    <message id="timeFormatHint">
        <source>Type a time as hours:minutes:seconds,milliseconds — for example 00:01:05,250.</source>
        <translation>Type a time as hours:minutes:seconds,milliseconds — for example 00:01:05,250.</translation>
    </message>
    <message id="replaceWorkTitle">
        <source>Save the changes to the current subtitles?</source>
        <translation>Save the changes to the current subtitles?</translation>
    </message>
    <message id="replaceWorkMessage">
        <source>What you open now replaces them. If you don’t save, your changes will be lost.</source>
        <translation>What you open now replaces them. If you don’t save, your changes will be lost.</translation>
    </message>
    <message id="restoreWorkTitle">
        <source>Restore unsaved work?</source>
        <translation>Restore unsaved work?</translation>
    </message>
    <message id="restoreWorkMessageFmt">
        <source>Vendra did not close properly last time. It kept a copy of %d unsaved subtitles from %@.</source>
        <translation>Vendra did not close properly last time. It kept a copy of %d unsaved subtitles from %@.</translation>
    </message>
    <message id="restoreButton">
        <source>Restore</source>
        <translation>Restore</translation>
    </message>
    <message id="discardButton">
        <source>Discard</source>
        <translation>Discard</translation>
    </message>
    <message id="overlapHelpFmt">
        <source>On screen at the same time as subtitle %d (%@ – %@): their times overlap.</source>
        <translation>On screen at the same time as subtitle %d (%@ – %@): their times overlap.</translation>
    </message>
    <message id="durationHelp">
        <source>Length</source>
        <translation>Length</translation>
    </message>
    <message id="durationShortFmt">
        <source>Shorter than the rules’ minimum of %.1f s — hard to read in time.</source>
        <translation>Shorter than the rules’ minimum of %.1f s — hard to read in time.</translation>
    </message>
    <message id="durationLongFmt">
        <source>Longer than the rules’ maximum of %.1f s.</source>
        <translation>Longer than the rules’ maximum of %.1f s.</translation>
    </message>
    <message id="lineTooLongFmt">
        <source>Line %d has %d characters; the rules allow %d.</source>
        <translation>Line %d has %d characters; the rules allow %d.</translation>
    </message>
    <message id="tooManyLinesFmt">
        <source>%d lines; the rules allow %d.</source>
        <translation>%d lines; the rules allow %d.</translation>
    </message>
    <message id="rulesNoteImported">
        <source>These subtitles were not transcribed here, so the rules only mark what breaks them. Re-segment to split and time them by the rules.</source>
        <translation>These subtitles were not transcribed here, so the rules only mark what breaks them. Re-segment to split and time them by the rules.</translation>
    </message>
    <message id="resegmentButton">
        <source>Re-segment with These Rules</source>
        <translation>Re-segment with These Rules</translation>
    </message>
    <message id="errNoConnection">
        <source>Vendra could not reach the server the model is downloaded from. Check your internet connection and try again.</source>
        <translation>Vendra could not reach the server the model is downloaded from. Check your internet connection and try again.</translation>
    </message>
    <message id="errServerStatusFmt">
        <source>The model server refused the download (error %d). Try again later.</source>
        <translation>The model server refused the download (error %d). Try again later.</translation>
    </message>
    <message id="errDownloadDamaged">
        <source>The model download arrived incomplete or damaged. Try again.</source>
        <translation>The model download arrived incomplete or damaged. Try again.</translation>
    </message>
    <message id="errModelDamaged">
        <source>The model on disk cannot be used. Delete it under Settings › Models and download it again.</source>
        <translation>The model on disk cannot be used. Delete it under Settings › Models and download it again.</translation>
    </message>
    <message id="errDiskFull">
        <source>There is not enough free space on the disk. Free some space and try again.</source>
        <translation>There is not enough free space on the disk. Free some space and try again.</translation>
    </message>
    <message id="errNoPermission">
        <source>Vendra is not allowed to use this file or folder. Check its permissions, or choose another place.</source>
        <translation>Vendra is not allowed to use this file or folder. Check its permissions, or choose another place.</translation>
    </message>
    <message id="errFileMissing">
        <source>The file or folder no longer exists. It may have been moved or deleted.</source>
        <translation>The file or folder no longer exists. It may have been moved or deleted.</translation>
    </message>
    <message id="errIsFolder">
        <source>A folder was chosen where a file is needed. Choose a file.</source>
        <translation>A folder was chosen where a file is needed. Choose a file.</translation>
    </message>
    <message id="errMediaMissing">
        <source>The video file cannot be found. It may have been moved or deleted; open it again.</source>
        <translation>The video file cannot be found. It may have been moved or deleted; open it again.</translation>
    </message>
    <message id="errMediaUnreadable">
        <source>This file is not a video or audio file Vendra can read, or it is damaged. Try another file or convert it.</source>
        <translation>This file is not a video or audio file Vendra can read, or it is damaged. Try another file or convert it.</translation>
    </message>
    <message id="errNoAudio">
        <source>This video has no sound track, so there is nothing to transcribe.</source>
        <translation>This video has no sound track, so there is nothing to transcribe.</translation>
    </message>
    <message id="errNotAProject">
        <source>This file is not a Vendra project, or it is damaged.</source>
        <translation>This file is not a Vendra project, or it is damaged.</translation>
    </message>
    <message id="errOutOfMemory">
        <source>There is not enough memory for this. Close other programs, or choose a smaller model.</source>
        <translation>There is not enough memory for this. Close other programs, or choose a smaller model.</translation>
    </message>
    <message id="errRecognition">
        <source>The speech recognition stopped with an error. Try again, or choose another model.</source>
        <translation>The speech recognition stopped with an error. Try again, or choose another model.</translation>
    </message>
    <message id="errUnexpected">
        <source>Something unexpected went wrong. Try again; the details say what happened.</source>
        <translation>Something unexpected went wrong. Try again; the details say what happened.</translation>
    </message>
    <message id="detailsButton">
        <source>Details…</source>
        <translation>Details…</translation>
    </message>
    <message id="statusConnecting">
        <source>Connecting…</source>
        <translation>Connecting…</translation>
    </message>
    <message id="downloadConfirmTitle">
        <source>Download the model?</source>
        <translation>Download the model?</translation>
    </message>
    <message id="downloadConfirmMessageFmt">
        <source>%@ is not on this computer yet. Vendra will download %@ and keep %@ on the disk.</source>
        <translation>%@ is not on this computer yet. Vendra will download %@ and keep %@ on the disk.</translation>
    </message>
    <message id="downloadButton">
        <source>Download</source>
        <translation>Download</translation>
    </message>
    <message id="modelSizesFmt">
        <source>Download %@ · on disk %@</source>
        <translation>Download %@ · on disk %@</translation>
    </message>
    <message id="modelOnDiskFmt">
        <source>On disk: %@</source>
        <translation>On disk: %@</translation>
    </message>
    <message id="importWebVTT">
        <source>Import WebVTT…</source>
        <translation>Import WebVTT…</translation>
    </message>
    <message id="exportWebVTT">
        <source>Export WebVTT</source>
        <translation>Export WebVTT</translation>
    </message>
    <message id="filterWebVTT">
        <source>WebVTT subtitles</source>
        <translation>WebVTT subtitles</translation>
    </message>
    <message id="importWebVTTFailedFmt">
        <source>WebVTT import failed: %@</source>
        <translation>WebVTT import failed: %@</translation>
    </message>
    <message id="errNotWebVTT">
        <source>This file does not hold WebVTT subtitles in UTF-8, or it is damaged. The details name the line.</source>
        <translation>This file does not hold WebVTT subtitles in UTF-8, or it is damaged. The details name the line.</translation>
    </message>
    <message id="openRecent">
        <source>Open Recent</source>
        <translation>Open Recent</translation>
    </message>
    <message id="clearRecent">
        <source>Clear Menu</source>
        <translation>Clear Menu</translation>
    </message>
    <message id="menuView">
        <source>View</source>
        <translation>View</translation>
    </message>
    <message id="fitTimeline">
        <source>Fit Whole Recording</source>
        <translation>Fit Whole Recording</translation>
    </message>
    <message id="menuTiming">
        <source>Timing</source>
        <translation>Timing</translation>
    </message>
    <message id="playPause">
        <source>Play/Pause</source>
        <translation>Play/Pause</translation>
    </message>
    <message id="playCue">
        <source>Play Subtitle</source>
        <translation>Play Subtitle</translation>
    </message>
    <message id="nextCue">
        <source>Next Subtitle</source>
        <translation>Next Subtitle</translation>
    </message>
    <message id="previousCue">
        <source>Previous Subtitle</source>
        <translation>Previous Subtitle</translation>
    </message>
    <message id="moveStartMenu">
        <source>Move Start</source>
        <translation>Move Start</translation>
    </message>
    <message id="moveEndMenu">
        <source>Move End</source>
        <translation>Move End</translation>
    </message>
    <message id="moveCueMenu">
        <source>Move Subtitle</source>
        <translation>Move Subtitle</translation>
    </message>
    <message id="stepEarlier">
        <source>100 ms Earlier</source>
        <translation>100 ms Earlier</translation>
    </message>
    <message id="stepLater">
        <source>100 ms Later</source>
        <translation>100 ms Later</translation>
    </message>
    <message id="frameEarlier">
        <source>One Frame Earlier</source>
        <translation>One Frame Earlier</translation>
    </message>
    <message id="frameLater">
        <source>One Frame Later</source>
        <translation>One Frame Later</translation>
    </message>
    <message id="moveRefused">
        <source>That would leave the subtitle shorter than 0.1 s, start it before 0:00 or end it after the video.</source>
        <translation>That would leave the subtitle shorter than 0.1 s, start it before 0:00 or end it after the video.</translation>
    </message>
    <message id="splitCue">
        <source>Split at Playhead</source>
        <translation>Split at Playhead</translation>
    </message>
    <message id="splitRefused">
        <source>To split, put the playhead inside the selected subtitle, at least 0.1 s from its start and its end.</source>
        <translation>To split, put the playhead inside the selected subtitle, at least 0.1 s from its start and its end.</translation>
    </message>
    <message id="splitAtCursorRefused">
        <source>To split at the text cursor, put it between two words; each part must last at least 0.1 s.</source>
        <translation>To split at the text cursor, put it between two words; each part must last at least 0.1 s.</translation>
    </message>
    <message id="mergeCues">
        <source>Merge with Next</source>
        <translation>Merge with Next</translation>
    </message>
    <message id="shiftTimes">
        <source>Shift Times…</source>
        <translation>Shift Times…</translation>
    </message>
    <message id="shiftPrompt">
        <source>Move the selected subtitles by this many seconds (negative moves them earlier):</source>
        <translation>Move the selected subtitles by this many seconds (negative moves them earlier):</translation>
    </message>
    <message id="shiftRefused">
        <source>That would move a subtitle before 0:00.</source>
        <translation>That would move a subtitle before 0:00.</translation>
    </message>
    <message id="findReplace">
        <source>Find and Replace…</source>
        <translation>Find and Replace…</translation>
    </message>
    <message id="findLabel">
        <source>Find:</source>
        <translation>Find:</translation>
    </message>
    <message id="replaceLabel">
        <source>Replace with:</source>
        <translation>Replace with:</translation>
    </message>
    <message id="matchCase">
        <source>Match case</source>
        <translation>Match case</translation>
    </message>
    <message id="wholeWords">
        <source>Whole words</source>
        <translation>Whole words</translation>
    </message>
    <message id="findNext">
        <source>Find Next</source>
        <translation>Find Next</translation>
    </message>
    <message id="replaceOne">
        <source>Replace</source>
        <translation>Replace</translation>
    </message>
    <message id="replaceAllButton">
        <source>Replace All</source>
        <translation>Replace All</translation>
    </message>
    <message id="notFound">
        <source>Not found.</source>
        <translation>Not found.</translation>
    </message>
    <message id="replacedCountFmt">
        <source>Replaced: %d</source>
        <translation>Replaced: %d</translation>
    </message>
</context>
</TS>
