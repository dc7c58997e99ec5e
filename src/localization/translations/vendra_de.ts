<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name></name>
    <message id="dropTitle">
        <source>Drop a video (or audio) here</source>
        <translation>Video (oder Audio) hierher ziehen</translation>
    </message>
    <message id="dropSubtitle">
        <source>Generates subtitles in the speech language chosen in the toolbar, timed by readability rules.</source>
        <translation>Erstellt Untertitel in der in der Symbolleiste gewählten Sprache, getimt nach Lesbarkeitsregeln.</translation>
    </message>
    <message id="chooseFile">
        <source>Choose File and Create Subtitles</source>
        <translation>Datei auswählen und Untertitel erstellen</translation>
    </message>
    <message id="statusReady">
        <source>Ready</source>
        <translation>Bereit</translation>
    </message>
    <message id="statusDownloadingFmt">
        <source>Downloading model… %d %%</source>
        <translation>Modell wird heruntergeladen… %d %%</translation>
    </message>
    <message id="statusLoadingModelFmt">
        <source>Loading model… %d %%</source>
        <translation>Modell wird geladen… %d %%</translation>
    </message>
    <message id="statusExtracting">
        <source>Extracting audio…</source>
        <translation>Audio wird extrahiert…</translation>
    </message>
    <message id="statusTranscribingFmt">
        <source>Transcribing… %d %%</source>
        <translation>Transkription läuft… %d %%</translation>
    </message>
    <message id="statusDoneFmt">
        <source>Done — %d subtitles</source>
        <translation>Fertig — %d Untertitel</translation>
    </message>
    <message id="modelPicker">
        <source>Model</source>
        <translation>Modell</translation>
    </message>
    <message id="audioLanguage">
        <source>Transcription language</source>
        <translation>Transkriptionssprache</translation>
    </message>
    <message id="autoDetect">
        <source>Auto-detect</source>
        <translation>Automatisch erkennen</translation>
    </message>
    <message id="audioFollowApp">
        <source>Follow app language</source>
        <translation>Wie App-Sprache</translation>
    </message>
    <message id="regenerate">
        <source>Regenerate</source>
        <translation>Neu erstellen</translation>
    </message>
    <message id="regenerateHelp">
        <source>Transcribe the video again with the selected model</source>
        <translation>Das Video mit dem ausgewählten Modell erneut transkribieren</translation>
    </message>
    <message id="sidebarToggle">
        <source>Sidebar</source>
        <translation>Seitenleiste</translation>
    </message>
    <message id="sidebarToggleHelp">
        <source>Show or hide the sidebar</source>
        <translation>Seitenleiste ein- oder ausblenden</translation>
    </message>
    <message id="exportSRT">
        <source>Export SRT</source>
        <translation>SRT exportieren</translation>
    </message>
    <message id="exportSRTHelp">
        <source>Export subtitles as SRT for your video editor</source>
        <translation>Untertitel als SRT für dein Videoschnittprogramm exportieren</translation>
    </message>
    <message id="appSettings">
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message id="openVideo">
        <source>Open Video (transcribe)</source>
        <translation>Video öffnen (transkribieren)</translation>
    </message>
    <message id="openVideoHelp">
        <source>Load a video and create subtitles</source>
        <translation>Ein Video laden und Untertitel erstellen</translation>
    </message>
    <message id="openVideoNoTranscription">
        <source>Open Video without transcription</source>
        <translation>Video ohne Transkription öffnen</translation>
    </message>
    <message id="importSRT">
        <source>Import SRT…</source>
        <translation>SRT importieren…</translation>
    </message>
    <message id="addCue">
        <source>Add subtitle</source>
        <translation>Untertitel hinzufügen</translation>
    </message>
    <message id="deleteCue">
        <source>Delete subtitle</source>
        <translation>Untertitel löschen</translation>
    </message>
    <message id="duplicateCue">
        <source>Duplicate subtitle</source>
        <translation>Untertitel duplizieren</translation>
    </message>
    <message id="setStartHere">
        <source>Start here</source>
        <translation>Beginn hier</translation>
    </message>
    <message id="setStartHereHelp">
        <source>Set the subtitle start to the current video position</source>
        <translation>Beginn des Untertitels auf die aktuelle Videoposition setzen</translation>
    </message>
    <message id="setEndHere">
        <source>End here</source>
        <translation>Ende hier</translation>
    </message>
    <message id="setEndHereHelp">
        <source>Set the subtitle end to the current video position</source>
        <translation>Ende des Untertitels auf die aktuelle Videoposition setzen</translation>
    </message>
    <message id="projectMenu">
        <source>Project</source>
        <translation>Projekt</translation>
    </message>
    <message id="saveProject">
        <source>Save Project</source>
        <translation>Projekt speichern</translation>
    </message>
    <message id="saveProjectHelp">
        <source>Save the project to continue later</source>
        <translation>Projekt speichern, um später weiterzuarbeiten</translation>
    </message>
    <message id="saveProjectAs">
        <source>Save Project As…</source>
        <translation>Projekt speichern unter…</translation>
    </message>
    <message id="openProject">
        <source>Open Project…</source>
        <translation>Projekt öffnen…</translation>
    </message>
    <message id="openProjectHelp">
        <source>Open a previously saved project</source>
        <translation>Ein zuvor gespeichertes Projekt öffnen</translation>
    </message>
    <message id="missingVideoNote">
        <source>The video was not found at its original location — subtitles can be edited and exported, but preview and regeneration are unavailable.</source>
        <translation>Das Video wurde am ursprünglichen Speicherort nicht gefunden — Untertitel lassen sich bearbeiten und exportieren, Vorschau und Neuerstellung sind jedoch nicht verfügbar.</translation>
    </message>
    <message id="unsavedBadge">
        <source>unsaved</source>
        <translation>nicht gespeichert</translation>
    </message>
    <message id="quitSaveTitle">
        <source>Save project changes before quitting?</source>
        <translation>Projektänderungen vor dem Beenden speichern?</translation>
    </message>
    <message id="quitSaveMessage">
        <source>If you don't save, your changes will be lost.</source>
        <translation>Wenn du nicht speicherst, gehen deine Änderungen verloren.</translation>
    </message>
    <message id="saveButton">
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message id="dontSaveButton">
        <source>Don't Save</source>
        <translation>Nicht speichern</translation>
    </message>
    <message id="keepSubtitlesTitle">
        <source>Keep existing subtitles?</source>
        <translation>Vorhandene Untertitel behalten?</translation>
    </message>
    <message id="keepSubtitlesMessage">
        <source>This video already has subtitles. Do you want to keep them or delete them?</source>
        <translation>Für dieses Video gibt es bereits Untertitel. Möchtest du sie behalten oder löschen?</translation>
    </message>
    <message id="keepSubtitlesKeep">
        <source>Keep Subtitles</source>
        <translation>Untertitel behalten</translation>
    </message>
    <message id="keepSubtitlesDelete">
        <source>Delete Subtitles</source>
        <translation>Untertitel löschen</translation>
    </message>
    <message id="longVideoTitle">
        <source>Very Long Recording</source>
        <translation>Sehr lange Aufnahme</translation>
    </message>
    <message id="longVideoMessageFmt">
        <source>This recording is %d minutes long. Transcription keeps all audio in memory — it may use over %@ of RAM and take a while. Continue?</source>
        <translation>Diese Aufnahme ist %d Minuten lang. Die Transkription hält das gesamte Audio im Arbeitsspeicher — sie kann über %@ RAM belegen und eine Weile dauern. Fortfahren?</translation>
    </message>
    <message id="continueButton">
        <source>Continue</source>
        <translation>Fortfahren</translation>
    </message>
    <message id="rulesSection">
        <source>Subtitle Rules</source>
        <translation>Untertitelregeln</translation>
    </message>
    <message id="maxCharsPerLineFmt">
        <source>Max characters per line: %d</source>
        <translation>Max. Zeichen pro Zeile: %d</translation>
    </message>
    <message id="maxLinesFmt">
        <source>Max lines: %d</source>
        <translation>Max. Zeilen: %d</translation>
    </message>
    <message id="maxCPSFmt">
        <source>Max characters/s (CPS): %d</source>
        <translation>Max. Zeichen/s (CPS): %d</translation>
    </message>
    <message id="minDurationFmt">
        <source>Min duration: %.1f s</source>
        <translation>Min. Dauer: %.1f s</translation>
    </message>
    <message id="maxDurationFmt">
        <source>Max duration: %.1f s</source>
        <translation>Max. Dauer: %.1f s</translation>
    </message>
    <message id="pauseBreakFmt">
        <source>Pause break: %.1f s</source>
        <translation>Umbruch nach Pause: %.1f s</translation>
    </message>
    <message id="rulesNote">
        <source>Changing a rule makes the transcribed subtitles again at once; Undo brings back your edits.</source>
        <translation>Eine Regeländerung erstellt die transkribierten Untertitel sofort neu; Rückgängig holt deine Änderungen zurück.</translation>
    </message>
    <message id="previewSizeSection">
        <source>Subtitle Size in Video Preview</source>
        <translation>Untertitelgröße in der Videovorschau</translation>
    </message>
    <message id="previewSizeNote">
        <source>Does not affect export — the subtitle size is set in your video editor.</source>
        <translation>Hat keinen Einfluss auf den Export — die Untertitelgröße legst du erst in deinem Videoschnittprogramm fest.</translation>
    </message>
    <message id="sizeBasic">
        <source>Basic</source>
        <translation>Normal</translation>
    </message>
    <message id="sizeMedium">
        <source>Medium</source>
        <translation>Mittel</translation>
    </message>
    <message id="sizeLarge">
        <source>Large</source>
        <translation>Groß</translation>
    </message>
    <message id="modelsSection">
        <source>Downloaded Models</source>
        <translation>Heruntergeladene Modelle</translation>
    </message>
    <message id="notDownloaded">
        <source>not downloaded</source>
        <translation>nicht heruntergeladen</translation>
    </message>
    <message id="deleteModelHelp">
        <source>Delete model from disk</source>
        <translation>Modell vom Datenträger löschen</translation>
    </message>
    <message id="downloadModelHelp">
        <source>Download model</source>
        <translation>Modell herunterladen</translation>
    </message>
    <message id="deleteConfirmTitleFmt">
        <source>Delete model %@?</source>
        <translation>Modell %@ löschen?</translation>
    </message>
    <message id="deleteButtonFmt">
        <source>Delete (%@)</source>
        <translation>Löschen (%@)</translation>
    </message>
    <message id="deleteConfirmMessage">
        <source>The model will be downloaded again on next use.</source>
        <translation>Das Modell wird bei der nächsten Verwendung erneut heruntergeladen.</translation>
    </message>
    <message id="cancel">
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message id="modelSmall">
        <source>Small (fast, for testing)</source>
        <translation>Small (schnell, zum Ausprobieren)</translation>
    </message>
    <message id="modelTurboCompact">
        <source>Large v3 Turbo compact</source>
        <translation>Large v3 Turbo kompakt</translation>
    </message>
    <message id="modelTurbo">
        <source>Large v3 Turbo (recommended)</source>
        <translation>Large v3 Turbo (empfohlen)</translation>
    </message>
    <message id="modelLarge">
        <source>Large v3 (most accurate, slow)</source>
        <translation>Large v3 (am genauesten, langsam)</translation>
    </message>
    <message id="supportTab">
        <source>Support</source>
        <translation>Unterstützen</translation>
    </message>
    <message id="supportTitle">
        <source>Enjoying Vendra?</source>
        <translation>Gefällt dir Vendra?</translation>
    </message>
    <message id="supportMessage">
        <source>The app is free. If it saves you time, you can buy me a coffee — completely optional.</source>
        <translation>Die App ist kostenlos. Wenn sie dir Zeit spart, kannst du mir einen Kaffee spendieren — ganz freiwillig.</translation>
    </message>
    <message id="supportButton">
        <source>Support on Ko-fi</source>
        <translation>Auf Ko-fi unterstützen</translation>
    </message>
    <message id="donateLink">
        <source>Support</source>
        <translation>Unterstützen</translation>
    </message>
    <message id="checkForUpdates">
        <source>Check for Updates…</source>
        <translation>Nach Updates suchen…</translation>
    </message>
    <message id="updateAvailableFmt">
        <source>Version %@ is available.</source>
        <translation>Version %@ ist verfügbar.</translation>
    </message>
    <message id="updateDownloadButton">
        <source>Download</source>
        <translation>Herunterladen</translation>
    </message>
    <message id="updateDismiss">
        <source>Not Now</source>
        <translation>Nicht jetzt</translation>
    </message>
    <message id="updateUpToDateTitle">
        <source>You're up to date</source>
        <translation>Alles auf dem neuesten Stand</translation>
    </message>
    <message id="updateUpToDateMessageFmt">
        <source>Vendra %@ is the latest version.</source>
        <translation>Vendra %@ ist die neueste Version.</translation>
    </message>
    <message id="updateCheckFailedTitle">
        <source>Check Failed</source>
        <translation>Prüfung fehlgeschlagen</translation>
    </message>
    <message id="updateCheckFailedMessage">
        <source>Couldn't check for a new version. Please try again later.</source>
        <translation>Die Suche nach einer neuen Version ist fehlgeschlagen. Bitte versuche es später erneut.</translation>
    </message>
    <message id="updatesSection">
        <source>Updates</source>
        <translation>Updates</translation>
    </message>
    <message id="autoCheckToggle">
        <source>Automatically check for updates</source>
        <translation>Automatisch nach Updates suchen</translation>
    </message>
    <message id="currentVersionFmt">
        <source>Current version: %@</source>
        <translation>Aktuelle Version: %@</translation>
    </message>
    <message id="checkNowButton">
        <source>Check Now</source>
        <translation>Jetzt prüfen</translation>
    </message>
    <message id="pathsSection">
        <source>Paths</source>
        <translation>Ordner</translation>
    </message>
    <message id="openPathTitle">
        <source>Open video</source>
        <translation>Video öffnen</translation>
    </message>
    <message id="openPathDefault">
        <source>Last used folder</source>
        <translation>Zuletzt verwendeter Ordner</translation>
    </message>
    <message id="exportPathTitle">
        <source>Export SRT</source>
        <translation>SRT-Export</translation>
    </message>
    <message id="exportPathDefault">
        <source>Source video folder</source>
        <translation>Ordner des Quellvideos</translation>
    </message>
    <message id="resetPathHelp">
        <source>Restore default behavior</source>
        <translation>Standardverhalten wiederherstellen</translation>
    </message>
    <message id="choosePathHelp">
        <source>Choose a custom folder</source>
        <translation>Eigenen Ordner auswählen</translation>
    </message>
    <message id="chooseFolderPrompt">
        <source>Choose Folder</source>
        <translation>Ordner auswählen</translation>
    </message>
    <message id="generalTab">
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message id="languageSection">
        <source>App Language</source>
        <translation>App-Sprache</translation>
    </message>
    <message id="langSystem">
        <source>System default</source>
        <translation>Systemsprache</translation>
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
        <translation>Beginn</translation>
    </message>
    <message id="colEnd">
        <source>End</source>
        <translation>Ende</translation>
    </message>
    <message id="colDuration">
        <source>Length</source>
        <translation>Dauer</translation>
    </message>
    <message id="colText">
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message id="cpsHelp">
        <source>Characters per second</source>
        <translation>Zeichen pro Sekunde</translation>
    </message>
    <message id="cpsHelpHigh">
        <source>Subtitle is too fast to read — consider shortening the text.</source>
        <translation>Der Untertitel ist zu schnell zum Lesen — kürze am besten den Text.</translation>
    </message>
    <message id="exportFailedFmt">
        <source>Export failed: %@</source>
        <translation>Export fehlgeschlagen: %@</translation>
    </message>
    <message id="downloadFailedFmt">
        <source>Model download failed: %@</source>
        <translation>Modelldownload fehlgeschlagen: %@</translation>
    </message>
    <message id="saveProjectFailedFmt">
        <source>Saving the project failed: %@</source>
        <translation>Speichern des Projekts fehlgeschlagen: %@</translation>
    </message>
    <message id="openProjectFailedFmt">
        <source>Opening the project failed: %@</source>
        <translation>Öffnen des Projekts fehlgeschlagen: %@</translation>
    </message>
    <message id="importSRTFailedFmt">
        <source>SRT import failed: %@</source>
        <translation>SRT-Import fehlgeschlagen: %@</translation>
    </message>
    <message id="menuFile">
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message id="menuEdit">
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message id="menuHelp">
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message id="quitApp">
        <source>Quit Vendra</source>
        <translation>Vendra beenden</translation>
    </message>
    <message id="undo">
        <source>Undo</source>
        <translation>Widerrufen</translation>
    </message>
    <message id="redo">
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message id="aboutVendra">
        <source>About Vendra</source>
        <translation>Über Vendra</translation>
    </message>
    <message id="aboutMessageFmt">
        <source>Version %@. Subtitles from the speech in your videos, made on your own computer.</source>
        <translation>Version %@. Untertitel aus der Sprache deiner Videos, erstellt auf deinem eigenen Computer.</translation>
    </message>
    <message id="play">
        <source>Play</source>
        <translation>Abspielen</translation>
    </message>
    <message id="pause">
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message id="filterMedia">
        <source>Video and audio files</source>
        <translation>Video- und Audiodateien</translation>
    </message>
    <message id="filterSRT">
        <source>SRT subtitles</source>
        <translation>SRT-Untertitel</translation>
    </message>
    <message id="filterProject">
        <source>Vendra projects</source>
        <translation>Vendra-Projekte</translation>
    </message>
    <message id="moveCueTitle">
        <source>Move the whole subtitle?</source>
        <translation>Ganzen Untertitel verschieben?</translation>
    </message>
    <message id="startAfterEndMessageFmt">
        <source>The start %@ lies after the subtitle’s end %@. Move the whole subtitle so that it starts there and keeps its length of %.1f s?</source>
        <translation>Der Beginn %@ liegt nach dem Ende des Untertitels %@. Den ganzen Untertitel so verschieben, dass er dort beginnt und seine Länge von %.1f s behält?</translation>
    </message>
    <message id="endBeforeStartMessageFmt">
        <source>The end %@ lies before the subtitle’s start %@. Move the whole subtitle so that it ends there and keeps its length of %.1f s?</source>
        <translation>Das Ende %@ liegt vor dem Beginn des Untertitels %@. Den ganzen Untertitel so verschieben, dass er dort endet und seine Länge von %.1f s behält?</translation>
    </message>
    <message id="moveCueButton">
        <source>Move Subtitle</source>
        <translation>Untertitel verschieben</translation>
    </message>
    <message id="pastVideoEndTitle">
        <source>After the end of the video</source>
        <translation>Nach dem Ende des Videos</translation>
    </message>
    <message id="pastVideoEndMessageFmt">
        <source>The video is only %@ long, so no subtitle can be shown at %@.</source>
        <translation>Das Video ist nur %@ lang, daher kann bei %@ kein Untertitel erscheinen.</translation>
    </message>
    <message id="endAtVideoEndButton">
        <source>End at the Video’s End</source>
        <translation>Mit dem Video enden</translation>
    </message>
    <message id="timeFormatHint">
        <source>Type a time as hours:minutes:seconds,milliseconds — for example 00:01:05,250.</source>
        <translation>Gib eine Zeit als Stunden:Minuten:Sekunden,Millisekunden ein — zum Beispiel 00:01:05,250.</translation>
    </message>
    <message id="replaceWorkTitle">
        <source>Save the changes to the current subtitles?</source>
        <translation>Änderungen an den aktuellen Untertiteln speichern?</translation>
    </message>
    <message id="replaceWorkMessage">
        <source>What you open now replaces them. If you don’t save, your changes will be lost.</source>
        <translation>Was du jetzt öffnest, ersetzt sie. Wenn du nicht speicherst, gehen deine Änderungen verloren.</translation>
    </message>
    <message id="restoreWorkTitle">
        <source>Restore unsaved work?</source>
        <translation>Ungespeicherte Arbeit wiederherstellen?</translation>
    </message>
    <message id="restoreWorkMessageFmt">
        <source>Vendra did not close properly last time. It kept a copy of %d unsaved subtitles from %@.</source>
        <translation>Vendra wurde beim letzten Mal nicht richtig beendet. Eine Kopie von %d ungespeicherten Untertiteln vom %@ ist erhalten.</translation>
    </message>
    <message id="restoreButton">
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message id="discardButton">
        <source>Discard</source>
        <translation>Verwerfen</translation>
    </message>
    <message id="overlapHelpFmt">
        <source>On screen at the same time as subtitle %d (%@ – %@): their times overlap.</source>
        <translation>Gleichzeitig mit Untertitel %d (%@ – %@) zu sehen: ihre Zeiten überschneiden sich.</translation>
    </message>
    <message id="durationHelp">
        <source>Length</source>
        <translation>Länge</translation>
    </message>
    <message id="durationShortFmt">
        <source>Shorter than the rules’ minimum of %.1f s — hard to read in time.</source>
        <translation>Kürzer als das Minimum der Regeln von %.1f s — kaum rechtzeitig zu lesen.</translation>
    </message>
    <message id="durationLongFmt">
        <source>Longer than the rules’ maximum of %.1f s.</source>
        <translation>Länger als das Maximum der Regeln von %.1f s.</translation>
    </message>
    <message id="lineTooLongFmt">
        <source>Line %d has %d characters; the rules allow %d.</source>
        <translation>Zeile %d hat %d Zeichen; die Regeln erlauben %d.</translation>
    </message>
    <message id="tooManyLinesFmt">
        <source>%d lines; the rules allow %d.</source>
        <translation>%d Zeilen; die Regeln erlauben %d.</translation>
    </message>
    <message id="rulesNoteImported">
        <source>These subtitles were not transcribed here, so the rules only mark what breaks them. Re-segment to split and time them by the rules.</source>
        <translation>Diese Untertitel wurden nicht hier transkribiert, daher markieren die Regeln nur Verstöße. Neu aufteilen teilt und timt sie nach den Regeln.</translation>
    </message>
    <message id="resegmentButton">
        <source>Re-segment with These Rules</source>
        <translation>Nach diesen Regeln neu aufteilen</translation>
    </message>
    <message id="errNoConnection">
        <source>Vendra could not reach the server the model is downloaded from. Check your internet connection and try again.</source>
        <translation>Vendra konnte den Server, von dem das Modell geladen wird, nicht erreichen. Prüfe deine Internetverbindung und versuche es erneut.</translation>
    </message>
    <message id="errServerStatusFmt">
        <source>The model server refused the download (error %d). Try again later.</source>
        <translation>Der Modellserver hat den Download abgelehnt (Fehler %d). Versuche es später erneut.</translation>
    </message>
    <message id="errDownloadDamaged">
        <source>The model download arrived incomplete or damaged. Try again.</source>
        <translation>Der Modelldownload kam unvollständig oder beschädigt an. Versuche es erneut.</translation>
    </message>
    <message id="errModelDamaged">
        <source>The model on disk cannot be used. Delete it under Settings › Models and download it again.</source>
        <translation>Das Modell auf der Festplatte ist unbrauchbar. Lösche es unter Einstellungen › Modelle und lade es erneut.</translation>
    </message>
    <message id="errDiskFull">
        <source>There is not enough free space on the disk. Free some space and try again.</source>
        <translation>Auf dem Datenträger ist nicht genug Platz frei. Schaffe Platz und versuche es erneut.</translation>
    </message>
    <message id="errNoPermission">
        <source>Vendra is not allowed to use this file or folder. Check its permissions, or choose another place.</source>
        <translation>Vendra darf diese Datei oder diesen Ordner nicht verwenden. Prüfe die Zugriffsrechte oder wähle einen anderen Ort.</translation>
    </message>
    <message id="errFileMissing">
        <source>The file or folder no longer exists. It may have been moved or deleted.</source>
        <translation>Die Datei oder der Ordner existiert nicht mehr. Vielleicht wurde sie verschoben oder gelöscht.</translation>
    </message>
    <message id="errIsFolder">
        <source>A folder was chosen where a file is needed. Choose a file.</source>
        <translation>Es wurde ein Ordner gewählt, wo eine Datei nötig ist. Wähle eine Datei.</translation>
    </message>
    <message id="errMediaMissing">
        <source>The video file cannot be found. It may have been moved or deleted; open it again.</source>
        <translation>Die Videodatei ist nicht zu finden. Vielleicht wurde sie verschoben oder gelöscht; öffne sie erneut.</translation>
    </message>
    <message id="errMediaUnreadable">
        <source>This file is not a video or audio file Vendra can read, or it is damaged. Try another file or convert it.</source>
        <translation>Diese Datei ist kein Video oder Audio, das Vendra lesen kann, oder sie ist beschädigt. Versuche eine andere Datei oder konvertiere sie.</translation>
    </message>
    <message id="errNoAudio">
        <source>This video has no sound track, so there is nothing to transcribe.</source>
        <translation>Dieses Video hat keine Tonspur, daher gibt es nichts zu transkribieren.</translation>
    </message>
    <message id="errNotAProject">
        <source>This file is not a Vendra project, or it is damaged.</source>
        <translation>Diese Datei ist kein Vendra-Projekt oder sie ist beschädigt.</translation>
    </message>
    <message id="errOutOfMemory">
        <source>There is not enough memory for this. Close other programs, or choose a smaller model.</source>
        <translation>Dafür reicht der Arbeitsspeicher nicht. Schließe andere Programme oder wähle ein kleineres Modell.</translation>
    </message>
    <message id="errRecognition">
        <source>The speech recognition stopped with an error. Try again, or choose another model.</source>
        <translation>Die Spracherkennung ist mit einem Fehler abgebrochen. Versuche es erneut oder wähle ein anderes Modell.</translation>
    </message>
    <message id="errUnexpected">
        <source>Something unexpected went wrong. Try again; the details say what happened.</source>
        <translation>Etwas Unerwartetes ist schiefgegangen. Versuche es erneut; die Details sagen, was passiert ist.</translation>
    </message>
    <message id="detailsButton">
        <source>Details…</source>
        <translation>Details …</translation>
    </message>
    <message id="statusConnecting">
        <source>Connecting…</source>
        <translation>Verbinde …</translation>
    </message>
    <message id="downloadConfirmTitle">
        <source>Download the model?</source>
        <translation>Modell herunterladen?</translation>
    </message>
    <message id="downloadConfirmMessageFmt">
        <source>%@ is not on this computer yet. Vendra will download %@ and keep %@ on the disk.</source>
        <translation>%@ ist noch nicht auf diesem Computer. Vendra lädt %@ herunter und belegt %@ auf dem Datenträger.</translation>
    </message>
    <message id="downloadButton">
        <source>Download</source>
        <translation>Herunterladen</translation>
    </message>
    <message id="modelSizesFmt">
        <source>Download %@ · on disk %@</source>
        <translation>Download %@ · auf dem Datenträger %@</translation>
    </message>
    <message id="modelOnDiskFmt">
        <source>On disk: %@</source>
        <translation>Auf dem Datenträger: %@</translation>
    </message>
    <message id="importWebVTT">
        <source>Import WebVTT…</source>
        <translation>WebVTT importieren…</translation>
    </message>
    <message id="exportWebVTT">
        <source>Export WebVTT</source>
        <translation>WebVTT exportieren</translation>
    </message>
    <message id="filterWebVTT">
        <source>WebVTT subtitles</source>
        <translation>WebVTT-Untertitel</translation>
    </message>
    <message id="importWebVTTFailedFmt">
        <source>WebVTT import failed: %@</source>
        <translation>WebVTT-Import fehlgeschlagen: %@</translation>
    </message>
    <message id="errNotWebVTT">
        <source>This file does not hold WebVTT subtitles in UTF-8, or it is damaged. The details name the line.</source>
        <translation>Diese Datei enthält keine WebVTT-Untertitel in UTF-8 oder sie ist beschädigt. Die Details nennen die Zeile.</translation>
    </message>
    <message id="openRecent">
        <source>Open Recent</source>
        <translation>Zuletzt verwendet öffnen</translation>
    </message>
    <message id="clearRecent">
        <source>Clear Menu</source>
        <translation>Menü leeren</translation>
    </message>
    <message id="menuView">
        <source>View</source>
        <translation>Darstellung</translation>
    </message>
    <message id="fitTimeline">
        <source>Fit Whole Recording</source>
        <translation>Ganze Aufnahme einpassen</translation>
    </message>
    <message id="menuTiming">
        <source>Timing</source>
        <translation>Timing</translation>
    </message>
    <message id="playPause">
        <source>Play/Pause</source>
        <translation>Wiedergabe/Pause</translation>
    </message>
    <message id="playCue">
        <source>Play Subtitle</source>
        <translation>Untertitel abspielen</translation>
    </message>
    <message id="nextCue">
        <source>Next Subtitle</source>
        <translation>Nächster Untertitel</translation>
    </message>
    <message id="previousCue">
        <source>Previous Subtitle</source>
        <translation>Vorheriger Untertitel</translation>
    </message>
    <message id="moveStartMenu">
        <source>Move Start</source>
        <translation>Beginn verschieben</translation>
    </message>
    <message id="moveEndMenu">
        <source>Move End</source>
        <translation>Ende verschieben</translation>
    </message>
    <message id="moveCueMenu">
        <source>Move Subtitle</source>
        <translation>Untertitel verschieben</translation>
    </message>
    <message id="stepEarlier">
        <source>100 ms Earlier</source>
        <translation>100 ms früher</translation>
    </message>
    <message id="stepLater">
        <source>100 ms Later</source>
        <translation>100 ms später</translation>
    </message>
    <message id="frameEarlier">
        <source>One Frame Earlier</source>
        <translation>Ein Bild früher</translation>
    </message>
    <message id="frameLater">
        <source>One Frame Later</source>
        <translation>Ein Bild später</translation>
    </message>
    <message id="moveRefused">
        <source>That would leave the subtitle shorter than 0.1 s, start it before 0:00 or end it after the video.</source>
        <translation>Der Untertitel wäre dann kürzer als 0,1 s, begänne vor 0:00 oder endete nach dem Video.</translation>
    </message>
    <message id="splitCue">
        <source>Split at Playhead</source>
        <translation>An der Abspielposition teilen</translation>
    </message>
    <message id="splitRefused">
        <source>To split, put the playhead inside the selected subtitle, at least 0.1 s from its start and its end.</source>
        <translation>Zum Teilen die Abspielposition in den ausgewählten Untertitel setzen, mindestens 0,1 s von Beginn und Ende entfernt.</translation>
    </message>
    <message id="splitAtCursorRefused">
        <source>To split at the text cursor, put it between two words; each part must last at least 0.1 s.</source>
        <translation>Zum Teilen am Textcursor setzen Sie ihn zwischen zwei Wörter; jeder Teil muss mindestens 0,1 s dauern.</translation>
    </message>
    <message id="mergeCues">
        <source>Merge with Next</source>
        <translation>Mit nächstem zusammenführen</translation>
    </message>
    <message id="shiftTimes">
        <source>Shift Times…</source>
        <translation>Zeiten verschieben …</translation>
    </message>
    <message id="shiftPrompt">
        <source>Move the selected subtitles by this many seconds (negative moves them earlier):</source>
        <translation>Ausgewählte Untertitel um so viele Sekunden verschieben (negativ: früher):</translation>
    </message>
    <message id="shiftRefused">
        <source>That would move a subtitle before 0:00.</source>
        <translation>Damit begänne ein Untertitel vor 0:00.</translation>
    </message>
    <message id="findReplace">
        <source>Find and Replace…</source>
        <translation>Suchen und ersetzen …</translation>
    </message>
    <message id="findLabel">
        <source>Find:</source>
        <translation>Suchen:</translation>
    </message>
    <message id="replaceLabel">
        <source>Replace with:</source>
        <translation>Ersetzen durch:</translation>
    </message>
    <message id="matchCase">
        <source>Match case</source>
        <translation>Groß-/Kleinschreibung beachten</translation>
    </message>
    <message id="wholeWords">
        <source>Whole words</source>
        <translation>Ganze Wörter</translation>
    </message>
    <message id="findNext">
        <source>Find Next</source>
        <translation>Weitersuchen</translation>
    </message>
    <message id="replaceOne">
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
    <message id="replaceAllButton">
        <source>Replace All</source>
        <translation>Alle ersetzen</translation>
    </message>
    <message id="notFound">
        <source>Not found.</source>
        <translation>Nicht gefunden.</translation>
    </message>
    <message id="replacedCountFmt">
        <source>Replaced: %d</source>
        <translation>Ersetzt: %d</translation>
    </message>
</context>
</TS>
