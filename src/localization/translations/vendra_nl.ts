<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="nl" sourcelanguage="en">
<context>
    <name></name>
    <message id="dropTitle">
        <source>Drop a video (or audio) here</source>
        <translation>Sleep hier een video (of audio) naartoe</translation>
    </message>
    <message id="dropSubtitle">
        <source>Generates subtitles in the speech language chosen in the toolbar, timed by readability rules.</source>
        <translation>Maakt ondertitels in de spreektaal die in de werkbalk is gekozen, getimed volgens leesbaarheidsregels.</translation>
    </message>
    <message id="chooseFile">
        <source>Choose File and Create Subtitles</source>
        <translation>Kies een bestand en maak ondertitels</translation>
    </message>
    <message id="statusReady">
        <source>Ready</source>
        <translation>Gereed</translation>
    </message>
    <message id="statusDownloadingFmt">
        <source>Downloading model… %d %%</source>
        <translation>Model downloaden… %d %%</translation>
    </message>
    <message id="statusLoadingModelFmt">
        <source>Loading model… %d %%</source>
        <translation>Model laden… %d %%</translation>
    </message>
    <message id="statusExtracting">
        <source>Extracting audio…</source>
        <translation>Audio extraheren…</translation>
    </message>
    <message id="statusTranscribingFmt">
        <source>Transcribing… %d %%</source>
        <translation>Transcriberen… %d %%</translation>
    </message>
    <message id="statusDoneFmt">
        <source>Done — %d subtitles</source>
        <translation>Klaar — %d ondertitels</translation>
    </message>
    <message id="modelPicker">
        <source>Model</source>
        <translation>Model</translation>
    </message>
    <message id="audioLanguage">
        <source>Transcription language</source>
        <translation>Transcriptietaal</translation>
    </message>
    <message id="autoDetect">
        <source>Auto-detect</source>
        <translation>Automatisch herkennen</translation>
    </message>
    <message id="audioFollowApp">
        <source>Follow app language</source>
        <translation>Zelfde als app-taal</translation>
    </message>
    <message id="regenerate">
        <source>Regenerate</source>
        <translation>Opnieuw genereren</translation>
    </message>
    <message id="regenerateHelp">
        <source>Transcribe the video again with the selected model</source>
        <translation>De video opnieuw transcriberen met het gekozen model</translation>
    </message>
    <message id="sidebarToggle">
        <source>Sidebar</source>
        <translation>Zijbalk</translation>
    </message>
    <message id="sidebarToggleHelp">
        <source>Show or hide the sidebar</source>
        <translation>Zijbalk tonen of verbergen</translation>
    </message>
    <message id="exportSRT">
        <source>Export SRT</source>
        <translation>SRT exporteren</translation>
    </message>
    <message id="exportSRTHelp">
        <source>Export subtitles as SRT for your video editor</source>
        <translation>Ondertitels als SRT exporteren voor je videobewerkingsprogramma</translation>
    </message>
    <message id="appSettings">
        <source>Settings</source>
        <translation>Instellingen</translation>
    </message>
    <message id="openVideo">
        <source>Open Video (transcribe)</source>
        <translation>Video openen (transcriberen)</translation>
    </message>
    <message id="openVideoHelp">
        <source>Load a video and create subtitles</source>
        <translation>Een video laden en ondertitels maken</translation>
    </message>
    <message id="openVideoNoTranscription">
        <source>Open Video without transcription</source>
        <translation>Video openen zonder transcriptie</translation>
    </message>
    <message id="importSRT">
        <source>Import SRT…</source>
        <translation>SRT importeren…</translation>
    </message>
    <message id="addCue">
        <source>Add subtitle</source>
        <translation>Ondertitel toevoegen</translation>
    </message>
    <message id="deleteCue">
        <source>Delete subtitle</source>
        <translation>Ondertitel verwijderen</translation>
    </message>
    <message id="duplicateCue">
        <source>Duplicate subtitle</source>
        <translation>Ondertitel dupliceren</translation>
    </message>
    <message id="setStartHere">
        <source>Start here</source>
        <translation>Begin hier</translation>
    </message>
    <message id="setStartHereHelp">
        <source>Set the subtitle start to the current video position</source>
        <translation>Begin van de ondertitel op de huidige videopositie zetten</translation>
    </message>
    <message id="setEndHere">
        <source>End here</source>
        <translation>Einde hier</translation>
    </message>
    <message id="setEndHereHelp">
        <source>Set the subtitle end to the current video position</source>
        <translation>Einde van de ondertitel op de huidige videopositie zetten</translation>
    </message>
    <message id="projectMenu">
        <source>Project</source>
        <translation>Project</translation>
    </message>
    <message id="saveProject">
        <source>Save Project</source>
        <translation>Project opslaan</translation>
    </message>
    <message id="saveProjectHelp">
        <source>Save the project to continue later</source>
        <translation>Het project opslaan om later verder te gaan</translation>
    </message>
    <message id="saveProjectAs">
        <source>Save Project As…</source>
        <translation>Project opslaan als…</translation>
    </message>
    <message id="openProject">
        <source>Open Project…</source>
        <translation>Project openen…</translation>
    </message>
    <message id="openProjectHelp">
        <source>Open a previously saved project</source>
        <translation>Een eerder opgeslagen project openen</translation>
    </message>
    <message id="missingVideoNote">
        <source>The video was not found at its original location — subtitles can be edited and exported, but preview and regeneration are unavailable.</source>
        <translation>De video is niet gevonden op de oorspronkelijke locatie — ondertitels kunnen worden bewerkt en geëxporteerd, maar voorvertoning en opnieuw genereren zijn niet beschikbaar.</translation>
    </message>
    <message id="unsavedBadge">
        <source>unsaved</source>
        <translation>niet opgeslagen</translation>
    </message>
    <message id="quitSaveTitle">
        <source>Save project changes before quitting?</source>
        <translation>Projectwijzigingen opslaan voor het afsluiten?</translation>
    </message>
    <message id="quitSaveMessage">
        <source>If you don't save, your changes will be lost.</source>
        <translation>Als je niet opslaat, gaan je wijzigingen verloren.</translation>
    </message>
    <message id="saveButton">
        <source>Save</source>
        <translation>Opslaan</translation>
    </message>
    <message id="dontSaveButton">
        <source>Don't Save</source>
        <translation>Niet opslaan</translation>
    </message>
    <message id="keepSubtitlesTitle">
        <source>Keep existing subtitles?</source>
        <translation>Bestaande ondertitels behouden?</translation>
    </message>
    <message id="keepSubtitlesMessage">
        <source>This video already has subtitles. Do you want to keep them or delete them?</source>
        <translation>Deze video heeft al ondertitels. Wil je ze behouden of verwijderen?</translation>
    </message>
    <message id="keepSubtitlesKeep">
        <source>Keep Subtitles</source>
        <translation>Ondertitels behouden</translation>
    </message>
    <message id="keepSubtitlesDelete">
        <source>Delete Subtitles</source>
        <translation>Ondertitels verwijderen</translation>
    </message>
    <message id="longVideoTitle">
        <source>Very Long Recording</source>
        <translation>Zeer lange opname</translation>
    </message>
    <message id="longVideoMessageFmt">
        <source>This recording is %d minutes long. Transcription keeps all audio in memory — it may use over %@ of RAM and take a while. Continue?</source>
        <translation>Deze opname duurt %d minuten. De transcriptie houdt alle audio in het geheugen — dat kan meer dan %@ RAM kosten en een tijd duren. Doorgaan?</translation>
    </message>
    <message id="continueButton">
        <source>Continue</source>
        <translation>Doorgaan</translation>
    </message>
    <message id="rulesSection">
        <source>Subtitle Rules</source>
        <translation>Ondertitelregels</translation>
    </message>
    <message id="maxCharsPerLineFmt">
        <source>Max characters per line: %d</source>
        <translation>Max. tekens per regel: %d</translation>
    </message>
    <message id="maxLinesFmt">
        <source>Max lines: %d</source>
        <translation>Max. regels: %d</translation>
    </message>
    <message id="maxCPSFmt">
        <source>Max characters/s (CPS): %d</source>
        <translation>Max. tekens/s (CPS): %d</translation>
    </message>
    <message id="minDurationFmt">
        <source>Min duration: %.1f s</source>
        <translation>Min. duur: %.1f s</translation>
    </message>
    <message id="maxDurationFmt">
        <source>Max duration: %.1f s</source>
        <translation>Max. duur: %.1f s</translation>
    </message>
    <message id="pauseBreakFmt">
        <source>Pause break: %.1f s</source>
        <translation>Nieuwe ondertitel na pauze: %.1f s</translation>
    </message>
    <message id="rulesNote">
        <source>Changing a rule makes the transcribed subtitles again at once; Undo brings back your edits.</source>
        <translation>Een regel wijzigen maakt de getranscribeerde ondertitels meteen opnieuw; Ongedaan maken haalt je bewerkingen terug.</translation>
    </message>
    <message id="previewSizeSection">
        <source>Subtitle Size in Video Preview</source>
        <translation>Ondertitelgrootte in de videovoorvertoning</translation>
    </message>
    <message id="previewSizeNote">
        <source>Does not affect export — the subtitle size is set in your video editor.</source>
        <translation>Heeft geen invloed op de export — de ondertitelgrootte stel je in je videobewerkingsprogramma in.</translation>
    </message>
    <message id="sizeBasic">
        <source>Basic</source>
        <translation>Basis</translation>
    </message>
    <message id="sizeMedium">
        <source>Medium</source>
        <translation>Middel</translation>
    </message>
    <message id="sizeLarge">
        <source>Large</source>
        <translation>Groot</translation>
    </message>
    <message id="modelsSection">
        <source>Downloaded Models</source>
        <translation>Gedownloade modellen</translation>
    </message>
    <message id="notDownloaded">
        <source>not downloaded</source>
        <translation>niet gedownload</translation>
    </message>
    <message id="deleteModelHelp">
        <source>Delete model from disk</source>
        <translation>Model van schijf verwijderen</translation>
    </message>
    <message id="downloadModelHelp">
        <source>Download model</source>
        <translation>Model downloaden</translation>
    </message>
    <message id="deleteConfirmTitleFmt">
        <source>Delete model %@?</source>
        <translation>Model %@ verwijderen?</translation>
    </message>
    <message id="deleteButtonFmt">
        <source>Delete (%@)</source>
        <translation>Verwijderen (%@)</translation>
    </message>
    <message id="deleteConfirmMessage">
        <source>The model will be downloaded again on next use.</source>
        <translation>Het model wordt bij het volgende gebruik opnieuw gedownload.</translation>
    </message>
    <message id="cancel">
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
    <message id="modelSmall">
        <source>Small (fast, for testing)</source>
        <translation>Small (snel, om te proberen)</translation>
    </message>
    <message id="modelTurboCompact">
        <source>Large v3 Turbo compact</source>
        <translation>Large v3 Turbo compact</translation>
    </message>
    <message id="modelTurbo">
        <source>Large v3 Turbo (recommended)</source>
        <translation>Large v3 Turbo (aanbevolen)</translation>
    </message>
    <message id="modelLarge">
        <source>Large v3 (most accurate, slow)</source>
        <translation>Large v3 (nauwkeurigst, traag)</translation>
    </message>
    <message id="supportTab">
        <source>Support</source>
        <translation>Steunen</translation>
    </message>
    <message id="supportTitle">
        <source>Enjoying Vendra?</source>
        <translation>Vind je Vendra handig?</translation>
    </message>
    <message id="supportMessage">
        <source>The app is free. If it saves you time, you can buy me a coffee — completely optional.</source>
        <translation>De app is gratis. Bespaart hij je tijd, dan kun je me een kop koffie trakteren — helemaal vrijblijvend.</translation>
    </message>
    <message id="supportButton">
        <source>Support on Ko-fi</source>
        <translation>Steunen via Ko-fi</translation>
    </message>
    <message id="donateLink">
        <source>Support</source>
        <translation>Steunen</translation>
    </message>
    <message id="checkForUpdates">
        <source>Check for Updates…</source>
        <translation>Zoeken naar updates…</translation>
    </message>
    <message id="updateAvailableFmt">
        <source>Version %@ is available.</source>
        <translation>Versie %@ is beschikbaar.</translation>
    </message>
    <message id="updateDownloadButton">
        <source>Download</source>
        <translation>Downloaden</translation>
    </message>
    <message id="updateDismiss">
        <source>Not Now</source>
        <translation>Niet nu</translation>
    </message>
    <message id="updateUpToDateTitle">
        <source>You're up to date</source>
        <translation>Je bent helemaal bij</translation>
    </message>
    <message id="updateUpToDateMessageFmt">
        <source>Vendra %@ is the latest version.</source>
        <translation>Vendra %@ is de nieuwste versie.</translation>
    </message>
    <message id="updateCheckFailedTitle">
        <source>Check Failed</source>
        <translation>Controle mislukt</translation>
    </message>
    <message id="updateCheckFailedMessage">
        <source>Couldn't check for a new version. Please try again later.</source>
        <translation>Kan niet controleren of er een nieuwe versie is. Probeer het later opnieuw.</translation>
    </message>
    <message id="updatesSection">
        <source>Updates</source>
        <translation>Updates</translation>
    </message>
    <message id="autoCheckToggle">
        <source>Automatically check for updates</source>
        <translation>Automatisch zoeken naar updates</translation>
    </message>
    <message id="currentVersionFmt">
        <source>Current version: %@</source>
        <translation>Huidige versie: %@</translation>
    </message>
    <message id="checkNowButton">
        <source>Check Now</source>
        <translation>Nu controleren</translation>
    </message>
    <message id="pathsSection">
        <source>Paths</source>
        <translation>Mappen</translation>
    </message>
    <message id="openPathTitle">
        <source>Open video</source>
        <translation>Video openen</translation>
    </message>
    <message id="openPathDefault">
        <source>Last used folder</source>
        <translation>Laatst gebruikte map</translation>
    </message>
    <message id="exportPathTitle">
        <source>Export SRT</source>
        <translation>SRT-export</translation>
    </message>
    <message id="exportPathDefault">
        <source>Source video folder</source>
        <translation>Map van de bronvideo</translation>
    </message>
    <message id="resetPathHelp">
        <source>Restore default behavior</source>
        <translation>Standaardgedrag herstellen</translation>
    </message>
    <message id="choosePathHelp">
        <source>Choose a custom folder</source>
        <translation>Een eigen map kiezen</translation>
    </message>
    <message id="chooseFolderPrompt">
        <source>Choose Folder</source>
        <translation>Kies map</translation>
    </message>
    <message id="generalTab">
        <source>General</source>
        <translation>Algemeen</translation>
    </message>
    <message id="languageSection">
        <source>App Language</source>
        <translation>App-taal</translation>
    </message>
    <message id="langSystem">
        <source>System default</source>
        <translation>Systeemtaal</translation>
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
        <translation>Begin</translation>
    </message>
    <message id="colEnd">
        <source>End</source>
        <translation>Einde</translation>
    </message>
    <message id="colDuration">
        <source>Length</source>
        <translation>Duur</translation>
    </message>
    <message id="colText">
        <source>Text</source>
        <translation>Tekst</translation>
    </message>
    <message id="cpsHelp">
        <source>Characters per second</source>
        <translation>Tekens per seconde</translation>
    </message>
    <message id="cpsHelpHigh">
        <source>Subtitle is too fast to read — consider shortening the text.</source>
        <translation>Deze ondertitel is te snel om te lezen — overweeg de tekst in te korten.</translation>
    </message>
    <message id="exportFailedFmt">
        <source>Export failed: %@</source>
        <translation>Exporteren mislukt: %@</translation>
    </message>
    <message id="downloadFailedFmt">
        <source>Model download failed: %@</source>
        <translation>Modeldownload mislukt: %@</translation>
    </message>
    <message id="saveProjectFailedFmt">
        <source>Saving the project failed: %@</source>
        <translation>Project opslaan mislukt: %@</translation>
    </message>
    <message id="openProjectFailedFmt">
        <source>Opening the project failed: %@</source>
        <translation>Project openen mislukt: %@</translation>
    </message>
    <message id="importSRTFailedFmt">
        <source>SRT import failed: %@</source>
        <translation>SRT-import mislukt: %@</translation>
    </message>
    <message id="menuFile">
        <source>File</source>
        <translation>Bestand</translation>
    </message>
    <message id="menuEdit">
        <source>Edit</source>
        <translation>Bewerken</translation>
    </message>
    <message id="menuHelp">
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message id="quitApp">
        <source>Quit Vendra</source>
        <translation>Vendra afsluiten</translation>
    </message>
    <message id="undo">
        <source>Undo</source>
        <translation>Herstel</translation>
    </message>
    <message id="redo">
        <source>Redo</source>
        <translation>Opnieuw</translation>
    </message>
    <message id="aboutVendra">
        <source>About Vendra</source>
        <translation>Over Vendra</translation>
    </message>
    <message id="aboutMessageFmt">
        <source>Version %@. Subtitles from the speech in your videos, made on your own computer.</source>
        <translation>Versie %@. Ondertitels uit de spraak in je video’s, gemaakt op je eigen computer.</translation>
    </message>
    <message id="play">
        <source>Play</source>
        <translation>Afspelen</translation>
    </message>
    <message id="pause">
        <source>Pause</source>
        <translation>Pauzeren</translation>
    </message>
    <message id="filterMedia">
        <source>Video and audio files</source>
        <translation>Video- en audiobestanden</translation>
    </message>
    <message id="filterSRT">
        <source>SRT subtitles</source>
        <translation>SRT-ondertitels</translation>
    </message>
    <message id="filterProject">
        <source>Vendra projects</source>
        <translation>Vendra-projecten</translation>
    </message>
    <message id="moveCueTitle">
        <source>Move the whole subtitle?</source>
        <translation>De hele ondertitel verplaatsen?</translation>
    </message>
    <message id="startAfterEndMessageFmt">
        <source>The start %@ lies after the subtitle’s end %@. Move the whole subtitle so that it starts there and keeps its length of %.1f s?</source>
        <translation>Het begin %@ ligt na het einde van de ondertitel %@. De hele ondertitel verplaatsen zodat hij daar begint en zijn lengte van %.1f s houdt?</translation>
    </message>
    <message id="endBeforeStartMessageFmt">
        <source>The end %@ lies before the subtitle’s start %@. Move the whole subtitle so that it ends there and keeps its length of %.1f s?</source>
        <translation>Het einde %@ ligt vóór het begin van de ondertitel %@. De hele ondertitel verplaatsen zodat hij daar eindigt en zijn lengte van %.1f s houdt?</translation>
    </message>
    <message id="moveCueButton">
        <source>Move Subtitle</source>
        <translation>Ondertitel verplaatsen</translation>
    </message>
    <message id="pastVideoEndTitle">
        <source>After the end of the video</source>
        <translation>Na het einde van de video</translation>
    </message>
    <message id="pastVideoEndMessageFmt">
        <source>The video is only %@ long, so no subtitle can be shown at %@.</source>
        <translation>De video is maar %@ lang, dus op %@ kan geen ondertitel verschijnen.</translation>
    </message>
    <message id="endAtVideoEndButton">
        <source>End at the Video’s End</source>
        <translation>Eindigen bij het einde van de video</translation>
    </message>
    <message id="timeFormatHint">
        <source>Type a time as hours:minutes:seconds,milliseconds — for example 00:01:05,250.</source>
        <translation>Typ een tijd als uren:minuten:seconden,milliseconden — bijvoorbeeld 00:01:05,250.</translation>
    </message>
    <message id="replaceWorkTitle">
        <source>Save the changes to the current subtitles?</source>
        <translation>Wijzigingen in de huidige ondertitels opslaan?</translation>
    </message>
    <message id="replaceWorkMessage">
        <source>What you open now replaces them. If you don’t save, your changes will be lost.</source>
        <translation>Wat je nu opent vervangt ze. Als je niet opslaat, gaan je wijzigingen verloren.</translation>
    </message>
    <message id="restoreWorkTitle">
        <source>Restore unsaved work?</source>
        <translation>Niet-opgeslagen werk herstellen?</translation>
    </message>
    <message id="restoreWorkMessageFmt">
        <source>Vendra did not close properly last time. It kept a copy of %d unsaved subtitles from %@.</source>
        <translation>Vendra is de vorige keer niet goed afgesloten. Er is een kopie bewaard van %d niet-opgeslagen ondertitels van %@.</translation>
    </message>
    <message id="restoreButton">
        <source>Restore</source>
        <translation>Herstellen</translation>
    </message>
    <message id="discardButton">
        <source>Discard</source>
        <translation>Weggooien</translation>
    </message>
    <message id="overlapHelpFmt">
        <source>On screen at the same time as subtitle %d (%@ – %@): their times overlap.</source>
        <translation>Tegelijk in beeld met ondertitel %d (%@ – %@): hun tijden overlappen.</translation>
    </message>
    <message id="durationHelp">
        <source>Length</source>
        <translation>Lengte</translation>
    </message>
    <message id="durationShortFmt">
        <source>Shorter than the rules’ minimum of %.1f s — hard to read in time.</source>
        <translation>Korter dan het minimum van de regels van %.1f s — moeilijk op tijd te lezen.</translation>
    </message>
    <message id="durationLongFmt">
        <source>Longer than the rules’ maximum of %.1f s.</source>
        <translation>Langer dan het maximum van de regels van %.1f s.</translation>
    </message>
    <message id="lineTooLongFmt">
        <source>Line %d has %d characters; the rules allow %d.</source>
        <translation>Regel %d heeft %d tekens; de regels staan er %d toe.</translation>
    </message>
    <message id="tooManyLinesFmt">
        <source>%d lines; the rules allow %d.</source>
        <translation>%d regels; de regels staan er %d toe.</translation>
    </message>
    <message id="rulesNoteImported">
        <source>These subtitles were not transcribed here, so the rules only mark what breaks them. Re-segment to split and time them by the rules.</source>
        <translation>Deze ondertitels zijn hier niet getranscribeerd, dus de regels markeren alleen wat ze overtreedt. Opnieuw indelen splitst en timet ze volgens de regels.</translation>
    </message>
    <message id="resegmentButton">
        <source>Re-segment with These Rules</source>
        <translation>Opnieuw indelen met deze regels</translation>
    </message>
    <message id="errNoConnection">
        <source>Vendra could not reach the server the model is downloaded from. Check your internet connection and try again.</source>
        <translation>Vendra kon de server waarvan het model wordt gedownload niet bereiken. Controleer je internetverbinding en probeer het opnieuw.</translation>
    </message>
    <message id="errServerStatusFmt">
        <source>The model server refused the download (error %d). Try again later.</source>
        <translation>De modelserver weigerde de download (fout %d). Probeer het later opnieuw.</translation>
    </message>
    <message id="errDownloadDamaged">
        <source>The model download arrived incomplete or damaged. Try again.</source>
        <translation>De modeldownload kwam onvolledig of beschadigd binnen. Probeer het opnieuw.</translation>
    </message>
    <message id="errModelDamaged">
        <source>The model on disk cannot be used. Delete it under Settings › Models and download it again.</source>
        <translation>Het model op schijf is onbruikbaar. Verwijder het via Instellingen › Modellen en download het opnieuw.</translation>
    </message>
    <message id="errDiskFull">
        <source>There is not enough free space on the disk. Free some space and try again.</source>
        <translation>Er is niet genoeg vrije ruimte op de schijf. Maak ruimte vrij en probeer het opnieuw.</translation>
    </message>
    <message id="errNoPermission">
        <source>Vendra is not allowed to use this file or folder. Check its permissions, or choose another place.</source>
        <translation>Vendra mag dit bestand of deze map niet gebruiken. Controleer de rechten of kies een andere plek.</translation>
    </message>
    <message id="errFileMissing">
        <source>The file or folder no longer exists. It may have been moved or deleted.</source>
        <translation>Het bestand of de map bestaat niet meer. Misschien is het verplaatst of verwijderd.</translation>
    </message>
    <message id="errIsFolder">
        <source>A folder was chosen where a file is needed. Choose a file.</source>
        <translation>Er is een map gekozen waar een bestand nodig is. Kies een bestand.</translation>
    </message>
    <message id="errMediaMissing">
        <source>The video file cannot be found. It may have been moved or deleted; open it again.</source>
        <translation>Het videobestand is niet te vinden. Misschien is het verplaatst of verwijderd; open het opnieuw.</translation>
    </message>
    <message id="errMediaUnreadable">
        <source>This file is not a video or audio file Vendra can read, or it is damaged. Try another file or convert it.</source>
        <translation>Dit bestand is geen video of audio die Vendra kan lezen, of het is beschadigd. Probeer een ander bestand of zet het om.</translation>
    </message>
    <message id="errNoAudio">
        <source>This video has no sound track, so there is nothing to transcribe.</source>
        <translation>Deze video heeft geen geluidsspoor, dus er valt niets te transcriberen.</translation>
    </message>
    <message id="errNotAProject">
        <source>This file is not a Vendra project, or it is damaged.</source>
        <translation>Dit bestand is geen Vendra-project, of het is beschadigd.</translation>
    </message>
    <message id="errOutOfMemory">
        <source>There is not enough memory for this. Close other programs, or choose a smaller model.</source>
        <translation>Er is niet genoeg geheugen. Sluit andere programma’s of kies een kleiner model.</translation>
    </message>
    <message id="errRecognition">
        <source>The speech recognition stopped with an error. Try again, or choose another model.</source>
        <translation>De spraakherkenning stopte met een fout. Probeer het opnieuw of kies een ander model.</translation>
    </message>
    <message id="errUnexpected">
        <source>Something unexpected went wrong. Try again; the details say what happened.</source>
        <translation>Er ging iets onverwachts mis. Probeer het opnieuw; de details vertellen wat er gebeurde.</translation>
    </message>
    <message id="detailsButton">
        <source>Details…</source>
        <translation>Details…</translation>
    </message>
    <message id="statusConnecting">
        <source>Connecting…</source>
        <translation>Verbinden…</translation>
    </message>
    <message id="downloadConfirmTitle">
        <source>Download the model?</source>
        <translation>Het model downloaden?</translation>
    </message>
    <message id="downloadConfirmMessageFmt">
        <source>%@ is not on this computer yet. Vendra will download %@ and keep %@ on the disk.</source>
        <translation>%@ staat nog niet op deze computer. Vendra downloadt %@ en gebruikt %@ op de schijf.</translation>
    </message>
    <message id="downloadButton">
        <source>Download</source>
        <translation>Downloaden</translation>
    </message>
    <message id="modelSizesFmt">
        <source>Download %@ · on disk %@</source>
        <translation>Download %@ · op schijf %@</translation>
    </message>
    <message id="modelOnDiskFmt">
        <source>On disk: %@</source>
        <translation>Op schijf: %@</translation>
    </message>
    <message id="importWebVTT">
        <source>Import WebVTT…</source>
        <translation>WebVTT importeren…</translation>
    </message>
    <message id="exportWebVTT">
        <source>Export WebVTT</source>
        <translation>WebVTT exporteren</translation>
    </message>
    <message id="filterWebVTT">
        <source>WebVTT subtitles</source>
        <translation>WebVTT-ondertitels</translation>
    </message>
    <message id="importWebVTTFailedFmt">
        <source>WebVTT import failed: %@</source>
        <translation>WebVTT-import mislukt: %@</translation>
    </message>
    <message id="errNotWebVTT">
        <source>This file does not hold WebVTT subtitles in UTF-8, or it is damaged. The details name the line.</source>
        <translation>Dit bestand bevat geen WebVTT-ondertitels in UTF-8, of het is beschadigd. De details noemen de regel.</translation>
    </message>
    <message id="openRecent">
        <source>Open Recent</source>
        <translation>Recent geopend</translation>
    </message>
    <message id="clearRecent">
        <source>Clear Menu</source>
        <translation>Menu wissen</translation>
    </message>
    <message id="menuView">
        <source>View</source>
        <translation>Weergave</translation>
    </message>
    <message id="fitTimeline">
        <source>Fit Whole Recording</source>
        <translation>Hele opname passend maken</translation>
    </message>
    <message id="menuTiming">
        <source>Timing</source>
        <translation>Timing</translation>
    </message>
    <message id="playPause">
        <source>Play/Pause</source>
        <translation>Afspelen/pauzeren</translation>
    </message>
    <message id="playCue">
        <source>Play Subtitle</source>
        <translation>Ondertitel afspelen</translation>
    </message>
    <message id="nextCue">
        <source>Next Subtitle</source>
        <translation>Volgende ondertitel</translation>
    </message>
    <message id="previousCue">
        <source>Previous Subtitle</source>
        <translation>Vorige ondertitel</translation>
    </message>
    <message id="moveStartMenu">
        <source>Move Start</source>
        <translation>Begin verplaatsen</translation>
    </message>
    <message id="moveEndMenu">
        <source>Move End</source>
        <translation>Einde verplaatsen</translation>
    </message>
    <message id="moveCueMenu">
        <source>Move Subtitle</source>
        <translation>Ondertitel verplaatsen</translation>
    </message>
    <message id="stepEarlier">
        <source>100 ms Earlier</source>
        <translation>100 ms eerder</translation>
    </message>
    <message id="stepLater">
        <source>100 ms Later</source>
        <translation>100 ms later</translation>
    </message>
    <message id="frameEarlier">
        <source>One Frame Earlier</source>
        <translation>Eén beeld eerder</translation>
    </message>
    <message id="frameLater">
        <source>One Frame Later</source>
        <translation>Eén beeld later</translation>
    </message>
    <message id="moveRefused">
        <source>That would leave the subtitle shorter than 0.1 s, start it before 0:00 or end it after the video.</source>
        <translation>De ondertitel zou dan korter zijn dan 0,1 s, vóór 0:00 beginnen of na de video eindigen.</translation>
    </message>
    <message id="splitCue">
        <source>Split at Playhead</source>
        <translation>Splitsen op de afspeelpositie</translation>
    </message>
    <message id="splitRefused">
        <source>To split, put the playhead inside the selected subtitle, at least 0.1 s from its start and its end.</source>
        <translation>Zet om te splitsen de afspeelpositie binnen de geselecteerde ondertitel, minstens 0,1 s van begin en einde.</translation>
    </message>
    <message id="splitAtCursorRefused">
        <source>To split at the text cursor, put it between two words; each part must last at least 0.1 s.</source>
        <translation>Om bij de tekstcursor te splitsen, plaatst u die tussen twee woorden; elk deel moet minstens 0,1 s duren.</translation>
    </message>
    <message id="mergeCues">
        <source>Merge with Next</source>
        <translation>Samenvoegen met volgende</translation>
    </message>
    <message id="shiftTimes">
        <source>Shift Times…</source>
        <translation>Tijden verschuiven…</translation>
    </message>
    <message id="shiftPrompt">
        <source>Move the selected subtitles by this many seconds (negative moves them earlier):</source>
        <translation>Geselecteerde ondertitels zoveel seconden verschuiven (negatief: eerder):</translation>
    </message>
    <message id="shiftRefused">
        <source>That would move a subtitle before 0:00.</source>
        <translation>Een ondertitel zou dan vóór 0:00 beginnen.</translation>
    </message>
    <message id="findReplace">
        <source>Find and Replace…</source>
        <translation>Zoeken en vervangen…</translation>
    </message>
    <message id="findLabel">
        <source>Find:</source>
        <translation>Zoeken:</translation>
    </message>
    <message id="replaceLabel">
        <source>Replace with:</source>
        <translation>Vervangen door:</translation>
    </message>
    <message id="matchCase">
        <source>Match case</source>
        <translation>Hoofdlettergevoelig</translation>
    </message>
    <message id="wholeWords">
        <source>Whole words</source>
        <translation>Hele woorden</translation>
    </message>
    <message id="findNext">
        <source>Find Next</source>
        <translation>Volgende zoeken</translation>
    </message>
    <message id="replaceOne">
        <source>Replace</source>
        <translation>Vervangen</translation>
    </message>
    <message id="replaceAllButton">
        <source>Replace All</source>
        <translation>Alles vervangen</translation>
    </message>
    <message id="notFound">
        <source>Not found.</source>
        <translation>Niet gevonden.</translation>
    </message>
    <message id="replacedCountFmt">
        <source>Replaced: %d</source>
        <translation>Vervangen: %d</translation>
    </message>
</context>
</TS>
