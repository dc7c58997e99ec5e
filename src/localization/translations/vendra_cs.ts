<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="cs" sourcelanguage="en">
<context>
    <name></name>
    <message id="dropTitle">
        <source>Drop a video (or audio) here</source>
        <translation>Přetáhni sem video (nebo audio)</translation>
    </message>
    <message id="dropSubtitle">
        <source>Generates subtitles in the speech language chosen in the toolbar, timed by readability rules.</source>
        <translation>Vygeneruji titulky v jazyce řeči zvoleném na liště, s časováním podle pravidel čitelnosti.</translation>
    </message>
    <message id="chooseFile">
        <source>Choose File and Create Subtitles</source>
        <translation>Vybrat soubor a vytvořit titulky</translation>
    </message>
    <message id="statusReady">
        <source>Ready</source>
        <translation>Připraveno</translation>
    </message>
    <message id="statusDownloadingFmt">
        <source>Downloading model… %d %%</source>
        <translation>Stahuji model… %d %%</translation>
    </message>
    <message id="statusLoadingModelFmt">
        <source>Loading model… %d %%</source>
        <translation>Načítám model… %d %%</translation>
    </message>
    <message id="statusExtracting">
        <source>Extracting audio…</source>
        <translation>Extrahuji zvuk z videa…</translation>
    </message>
    <message id="statusTranscribingFmt">
        <source>Transcribing… %d %%</source>
        <translation>Přepisuji… %d %%</translation>
    </message>
    <message id="statusDoneFmt">
        <source>Done — %d subtitles</source>
        <translation>Hotovo — %d titulků</translation>
    </message>
    <message id="modelPicker">
        <source>Model</source>
        <translation>Model</translation>
    </message>
    <message id="audioLanguage">
        <source>Transcription language</source>
        <translation>Jazyk přepisu</translation>
    </message>
    <message id="autoDetect">
        <source>Auto-detect</source>
        <translation>Automaticky rozpoznat</translation>
    </message>
    <message id="audioFollowApp">
        <source>Follow app language</source>
        <translation>Podle jazyka aplikace</translation>
    </message>
    <message id="regenerate">
        <source>Regenerate</source>
        <translation>Přegenerovat</translation>
    </message>
    <message id="regenerateHelp">
        <source>Transcribe the video again with the selected model</source>
        <translation>Znovu přepsat video aktuálně zvoleným modelem</translation>
    </message>
    <message id="sidebarToggle">
        <source>Sidebar</source>
        <translation>Boční panel</translation>
    </message>
    <message id="sidebarToggleHelp">
        <source>Show or hide the sidebar</source>
        <translation>Zobrazit či skrýt boční panel</translation>
    </message>
    <message id="exportSRT">
        <source>Export SRT</source>
        <translation>Export SRT</translation>
    </message>
    <message id="exportSRTHelp">
        <source>Export subtitles as SRT for your video editor</source>
        <translation>Exportovat titulky jako SRT pro váš video editor</translation>
    </message>
    <message id="appSettings">
        <source>Settings</source>
        <translation>Nastavení</translation>
    </message>
    <message id="openVideo">
        <source>Open Video (transcribe)</source>
        <translation>Otevřít video (s přepisem)</translation>
    </message>
    <message id="openVideoHelp">
        <source>Load a video and create subtitles</source>
        <translation>Načíst video a vytvořit titulky</translation>
    </message>
    <message id="openVideoNoTranscription">
        <source>Open Video without transcription</source>
        <translation>Otevřít video bez přepisu</translation>
    </message>
    <message id="importSRT">
        <source>Import SRT…</source>
        <translation>Importovat SRT…</translation>
    </message>
    <message id="addCue">
        <source>Add subtitle</source>
        <translation>Přidat titulek</translation>
    </message>
    <message id="deleteCue">
        <source>Delete subtitle</source>
        <translation>Smazat titulek</translation>
    </message>
    <message id="duplicateCue">
        <source>Duplicate subtitle</source>
        <translation>Duplikovat titulek</translation>
    </message>
    <message id="setStartHere">
        <source>Start here</source>
        <translation>Začátek zde</translation>
    </message>
    <message id="setStartHereHelp">
        <source>Set the subtitle start to the current video position</source>
        <translation>Nastavit začátek titulku na aktuální pozici videa</translation>
    </message>
    <message id="setEndHere">
        <source>End here</source>
        <translation>Konec zde</translation>
    </message>
    <message id="setEndHereHelp">
        <source>Set the subtitle end to the current video position</source>
        <translation>Nastavit konec titulku na aktuální pozici videa</translation>
    </message>
    <message id="projectMenu">
        <source>Project</source>
        <translation>Projekt</translation>
    </message>
    <message id="saveProject">
        <source>Save Project</source>
        <translation>Uložit projekt</translation>
    </message>
    <message id="saveProjectHelp">
        <source>Save the project to continue later</source>
        <translation>Uložit projekt pro pozdější pokračování</translation>
    </message>
    <message id="saveProjectAs">
        <source>Save Project As…</source>
        <translation>Uložit projekt jako…</translation>
    </message>
    <message id="openProject">
        <source>Open Project…</source>
        <translation>Otevřít projekt…</translation>
    </message>
    <message id="openProjectHelp">
        <source>Open a previously saved project</source>
        <translation>Otevřít dříve uložený projekt</translation>
    </message>
    <message id="missingVideoNote">
        <source>The video was not found at its original location — subtitles can be edited and exported, but preview and regeneration are unavailable.</source>
        <translation>Video se nenašlo na původním místě — titulky lze upravovat a exportovat, náhled a přegenerování nejsou dostupné.</translation>
    </message>
    <message id="unsavedBadge">
        <source>unsaved</source>
        <translation>neuloženo</translation>
    </message>
    <message id="quitSaveTitle">
        <source>Save project changes before quitting?</source>
        <translation>Uložit změny projektu před ukončením?</translation>
    </message>
    <message id="quitSaveMessage">
        <source>If you don't save, your changes will be lost.</source>
        <translation>Pokud změny neuložíte, budou ztraceny.</translation>
    </message>
    <message id="saveButton">
        <source>Save</source>
        <translation>Uložit</translation>
    </message>
    <message id="dontSaveButton">
        <source>Don't Save</source>
        <translation>Neukládat</translation>
    </message>
    <message id="keepSubtitlesTitle">
        <source>Keep existing subtitles?</source>
        <translation>Ponechat stávající titulky?</translation>
    </message>
    <message id="keepSubtitlesMessage">
        <source>This video already has subtitles. Do you want to keep them or delete them?</source>
        <translation>K tomuto videu už jsou vytvořené titulky. Chceš je zachovat, nebo smazat?</translation>
    </message>
    <message id="keepSubtitlesKeep">
        <source>Keep Subtitles</source>
        <translation>Zachovat titulky</translation>
    </message>
    <message id="keepSubtitlesDelete">
        <source>Delete Subtitles</source>
        <translation>Smazat titulky</translation>
    </message>
    <message id="longVideoTitle">
        <source>Very Long Recording</source>
        <translation>Velmi dlouhá nahrávka</translation>
    </message>
    <message id="longVideoMessageFmt">
        <source>This recording is %d minutes long. Transcription keeps all audio in memory — it may use over %@ of RAM and take a while. Continue?</source>
        <translation>Nahrávka má %d minut. Přepis drží celý zvuk v paměti — může zabrat přes %@ RAM a trvat dlouho. Pokračovat?</translation>
    </message>
    <message id="continueButton">
        <source>Continue</source>
        <translation>Pokračovat</translation>
    </message>
    <message id="rulesSection">
        <source>Subtitle Rules</source>
        <translation>Pravidla titulků</translation>
    </message>
    <message id="maxCharsPerLineFmt">
        <source>Max characters per line: %d</source>
        <translation>Max. znaků na řádek: %d</translation>
    </message>
    <message id="maxLinesFmt">
        <source>Max lines: %d</source>
        <translation>Max. řádků: %d</translation>
    </message>
    <message id="maxCPSFmt">
        <source>Max characters/s (CPS): %d</source>
        <translation>Max. znaků/s (CPS): %d</translation>
    </message>
    <message id="minDurationFmt">
        <source>Min duration: %.1f s</source>
        <translation>Min. délka: %.1f s</translation>
    </message>
    <message id="maxDurationFmt">
        <source>Max duration: %.1f s</source>
        <translation>Max. délka: %.1f s</translation>
    </message>
    <message id="pauseBreakFmt">
        <source>Pause break: %.1f s</source>
        <translation>Pauza pro zlom: %.1f s</translation>
    </message>
    <message id="rulesNote">
        <source>Changing a rule makes the transcribed subtitles again at once; Undo brings back your edits.</source>
        <translation>Změna pravidla titulky z přepisu hned vytvoří znovu; Zpět vrátí vaše úpravy.</translation>
    </message>
    <message id="previewSizeSection">
        <source>Subtitle Size in Video Preview</source>
        <translation>Velikost titulků v náhledu videa</translation>
    </message>
    <message id="previewSizeNote">
        <source>Does not affect export — the subtitle size is set in your video editor.</source>
        <translation>Nemá vliv na export — velikost titulků nastavíte až ve svém video editoru.</translation>
    </message>
    <message id="sizeBasic">
        <source>Basic</source>
        <translation>Základní</translation>
    </message>
    <message id="sizeMedium">
        <source>Medium</source>
        <translation>Střední</translation>
    </message>
    <message id="sizeLarge">
        <source>Large</source>
        <translation>Velké</translation>
    </message>
    <message id="modelsSection">
        <source>Downloaded Models</source>
        <translation>Stažené modely</translation>
    </message>
    <message id="notDownloaded">
        <source>not downloaded</source>
        <translation>nestaženo</translation>
    </message>
    <message id="deleteModelHelp">
        <source>Delete model from disk</source>
        <translation>Smazat model z disku</translation>
    </message>
    <message id="downloadModelHelp">
        <source>Download model</source>
        <translation>Stáhnout model</translation>
    </message>
    <message id="deleteConfirmTitleFmt">
        <source>Delete model %@?</source>
        <translation>Smazat model %@?</translation>
    </message>
    <message id="deleteButtonFmt">
        <source>Delete (%@)</source>
        <translation>Smazat (%@)</translation>
    </message>
    <message id="deleteConfirmMessage">
        <source>The model will be downloaded again on next use.</source>
        <translation>Při příštím použití se model znovu stáhne.</translation>
    </message>
    <message id="cancel">
        <source>Cancel</source>
        <translation>Zrušit</translation>
    </message>
    <message id="modelSmall">
        <source>Small (fast, for testing)</source>
        <translation>Small (rychlý, na zkoušku)</translation>
    </message>
    <message id="modelTurboCompact">
        <source>Large v3 Turbo compact</source>
        <translation>Large v3 Turbo úsporný</translation>
    </message>
    <message id="modelTurbo">
        <source>Large v3 Turbo (recommended)</source>
        <translation>Large v3 Turbo (doporučeno)</translation>
    </message>
    <message id="modelLarge">
        <source>Large v3 (most accurate, slow)</source>
        <translation>Large v3 (nejpřesnější, pomalý)</translation>
    </message>
    <message id="supportTab">
        <source>Support</source>
        <translation>Podpora</translation>
    </message>
    <message id="supportTitle">
        <source>Enjoying Vendra?</source>
        <translation>Líbí se ti Vendra?</translation>
    </message>
    <message id="supportMessage">
        <source>The app is free. If it saves you time, you can buy me a coffee — completely optional.</source>
        <translation>Aplikace je zdarma. Pokud ti šetří čas, můžeš mi koupit kávu — je to čistě dobrovolné.</translation>
    </message>
    <message id="supportButton">
        <source>Support on Ko-fi</source>
        <translation>Podpořit na Ko-fi</translation>
    </message>
    <message id="donateLink">
        <source>Support</source>
        <translation>Podpořit</translation>
    </message>
    <message id="checkForUpdates">
        <source>Check for Updates…</source>
        <translation>Zkontrolovat aktualizace…</translation>
    </message>
    <message id="updateAvailableFmt">
        <source>Version %@ is available.</source>
        <translation>K dispozici je nová verze %@.</translation>
    </message>
    <message id="updateDownloadButton">
        <source>Download</source>
        <translation>Stáhnout</translation>
    </message>
    <message id="updateDismiss">
        <source>Not Now</source>
        <translation>Teď ne</translation>
    </message>
    <message id="updateUpToDateTitle">
        <source>You're up to date</source>
        <translation>Máš nejnovější verzi</translation>
    </message>
    <message id="updateUpToDateMessageFmt">
        <source>Vendra %@ is the latest version.</source>
        <translation>Vendra %@ je aktuální.</translation>
    </message>
    <message id="updateCheckFailedTitle">
        <source>Check Failed</source>
        <translation>Kontrola se nezdařila</translation>
    </message>
    <message id="updateCheckFailedMessage">
        <source>Couldn't check for a new version. Please try again later.</source>
        <translation>Nepodařilo se ověřit dostupnost nové verze. Zkus to prosím později.</translation>
    </message>
    <message id="updatesSection">
        <source>Updates</source>
        <translation>Aktualizace</translation>
    </message>
    <message id="autoCheckToggle">
        <source>Automatically check for updates</source>
        <translation>Automaticky kontrolovat aktualizace</translation>
    </message>
    <message id="currentVersionFmt">
        <source>Current version: %@</source>
        <translation>Aktuální verze: %@</translation>
    </message>
    <message id="checkNowButton">
        <source>Check Now</source>
        <translation>Zkontrolovat teď</translation>
    </message>
    <message id="pathsSection">
        <source>Paths</source>
        <translation>Cesty</translation>
    </message>
    <message id="openPathTitle">
        <source>Open video</source>
        <translation>Otevírání videa</translation>
    </message>
    <message id="openPathDefault">
        <source>Last used folder</source>
        <translation>Poslední použitá složka</translation>
    </message>
    <message id="exportPathTitle">
        <source>Export SRT</source>
        <translation>Export SRT</translation>
    </message>
    <message id="exportPathDefault">
        <source>Source video folder</source>
        <translation>Složka zdrojového videa</translation>
    </message>
    <message id="resetPathHelp">
        <source>Restore default behavior</source>
        <translation>Vrátit výchozí chování</translation>
    </message>
    <message id="choosePathHelp">
        <source>Choose a custom folder</source>
        <translation>Vybrat vlastní složku</translation>
    </message>
    <message id="chooseFolderPrompt">
        <source>Choose Folder</source>
        <translation>Vybrat složku</translation>
    </message>
    <message id="generalTab">
        <source>General</source>
        <translation>Obecné</translation>
    </message>
    <message id="languageSection">
        <source>App Language</source>
        <translation>Jazyk aplikace</translation>
    </message>
    <message id="langSystem">
        <source>System default</source>
        <translation>Podle systému</translation>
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
        <translation>Začátek</translation>
    </message>
    <message id="colEnd">
        <source>End</source>
        <translation>Konec</translation>
    </message>
    <message id="colDuration">
        <source>Length</source>
        <translation>Délka</translation>
    </message>
    <message id="colText">
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message id="cpsHelp">
        <source>Characters per second</source>
        <translation>Znaky za sekundu</translation>
    </message>
    <message id="cpsHelpHigh">
        <source>Subtitle is too fast to read — consider shortening the text.</source>
        <translation>Titulek je moc rychlý na přečtení — zvaž zkrácení textu.</translation>
    </message>
    <message id="exportFailedFmt">
        <source>Export failed: %@</source>
        <translation>Export selhal: %@</translation>
    </message>
    <message id="downloadFailedFmt">
        <source>Model download failed: %@</source>
        <translation>Stažení modelu selhalo: %@</translation>
    </message>
    <message id="saveProjectFailedFmt">
        <source>Saving the project failed: %@</source>
        <translation>Uložení projektu selhalo: %@</translation>
    </message>
    <message id="openProjectFailedFmt">
        <source>Opening the project failed: %@</source>
        <translation>Otevření projektu selhalo: %@</translation>
    </message>
    <message id="importSRTFailedFmt">
        <source>SRT import failed: %@</source>
        <translation>Import SRT selhal: %@</translation>
    </message>
    <message id="menuFile">
        <source>File</source>
        <translation>Soubor</translation>
    </message>
    <message id="menuEdit">
        <source>Edit</source>
        <translation>Úpravy</translation>
    </message>
    <message id="menuHelp">
        <source>Help</source>
        <translation>Nápověda</translation>
    </message>
    <message id="quitApp">
        <source>Quit Vendra</source>
        <translation>Ukončit aplikaci Vendra</translation>
    </message>
    <message id="undo">
        <source>Undo</source>
        <translation>Zpět</translation>
    </message>
    <message id="redo">
        <source>Redo</source>
        <translation>Znovu</translation>
    </message>
    <message id="aboutVendra">
        <source>About Vendra</source>
        <translation>O aplikaci Vendra</translation>
    </message>
    <message id="aboutMessageFmt">
        <source>Version %@. Subtitles from the speech in your videos, made on your own computer.</source>
        <translation>Verze %@. Titulky z řeči ve tvých videích, vytvořené přímo v tvém počítači.</translation>
    </message>
    <message id="play">
        <source>Play</source>
        <translation>Přehrát</translation>
    </message>
    <message id="pause">
        <source>Pause</source>
        <translation>Pozastavit</translation>
    </message>
    <message id="filterMedia">
        <source>Video and audio files</source>
        <translation>Video a zvukové soubory</translation>
    </message>
    <message id="filterSRT">
        <source>SRT subtitles</source>
        <translation>Titulky SRT</translation>
    </message>
    <message id="filterProject">
        <source>Vendra projects</source>
        <translation>Projekty Vendra</translation>
    </message>
    <message id="moveCueTitle">
        <source>Move the whole subtitle?</source>
        <translation>Posunout celý titulek?</translation>
    </message>
    <message id="startAfterEndMessageFmt">
        <source>The start %@ lies after the subtitle’s end %@. Move the whole subtitle so that it starts there and keeps its length of %.1f s?</source>
        <translation>Začátek %@ leží za koncem titulku %@. Posunout celý titulek, aby tam začínal a zachoval si délku %.1f s?</translation>
    </message>
    <message id="endBeforeStartMessageFmt">
        <source>The end %@ lies before the subtitle’s start %@. Move the whole subtitle so that it ends there and keeps its length of %.1f s?</source>
        <translation>Konec %@ leží před začátkem titulku %@. Posunout celý titulek, aby tam končil a zachoval si délku %.1f s?</translation>
    </message>
    <message id="moveCueButton">
        <source>Move Subtitle</source>
        <translation>Posunout titulek</translation>
    </message>
    <message id="pastVideoEndTitle">
        <source>After the end of the video</source>
        <translation>Za koncem videa</translation>
    </message>
    <message id="pastVideoEndMessageFmt">
        <source>The video is only %@ long, so no subtitle can be shown at %@.</source>
        <translation>Video je dlouhé jen %@, takže v čase %@ nemůže být žádný titulek.</translation>
    </message>
    <message id="endAtVideoEndButton">
        <source>End at the Video’s End</source>
        <translation>Ukončit s koncem videa</translation>
    </message>
    <message id="timeFormatHint">
        <source>Type a time as hours:minutes:seconds,milliseconds — for example 00:01:05,250.</source>
        <translation>Čas zadejte jako hodiny:minuty:sekundy,milisekundy — například 00:01:05,250.</translation>
    </message>
    <message id="replaceWorkTitle">
        <source>Save the changes to the current subtitles?</source>
        <translation>Uložit změny současných titulků?</translation>
    </message>
    <message id="replaceWorkMessage">
        <source>What you open now replaces them. If you don’t save, your changes will be lost.</source>
        <translation>To, co teď otevřete, je nahradí. Pokud změny neuložíte, budou ztraceny.</translation>
    </message>
    <message id="restoreWorkTitle">
        <source>Restore unsaved work?</source>
        <translation>Obnovit neuloženou práci?</translation>
    </message>
    <message id="restoreWorkMessageFmt">
        <source>Vendra did not close properly last time. It kept a copy of %d unsaved subtitles from %@.</source>
        <translation>Vendra se minule neukončila správně. Uchovala kopii %d neuložených titulků z %@.</translation>
    </message>
    <message id="restoreButton">
        <source>Restore</source>
        <translation>Obnovit</translation>
    </message>
    <message id="discardButton">
        <source>Discard</source>
        <translation>Zahodit</translation>
    </message>
    <message id="overlapHelpFmt">
        <source>On screen at the same time as subtitle %d (%@ – %@): their times overlap.</source>
        <translation>Na obrazovce současně s titulkem %d (%@ – %@): jejich časy se překrývají.</translation>
    </message>
    <message id="durationHelp">
        <source>Length</source>
        <translation>Délka</translation>
    </message>
    <message id="durationShortFmt">
        <source>Shorter than the rules’ minimum of %.1f s — hard to read in time.</source>
        <translation>Kratší než minimum pravidel %.1f s — těžko se stihne přečíst.</translation>
    </message>
    <message id="durationLongFmt">
        <source>Longer than the rules’ maximum of %.1f s.</source>
        <translation>Delší než maximum pravidel %.1f s.</translation>
    </message>
    <message id="lineTooLongFmt">
        <source>Line %d has %d characters; the rules allow %d.</source>
        <translation>Řádek %d má %d znaků; pravidla povolují %d.</translation>
    </message>
    <message id="tooManyLinesFmt">
        <source>%d lines; the rules allow %d.</source>
        <translation>%d řádky; pravidla povolují %d.</translation>
    </message>
    <message id="rulesNoteImported">
        <source>These subtitles were not transcribed here, so the rules only mark what breaks them. Re-segment to split and time them by the rules.</source>
        <translation>Tyto titulky nevznikly přepisem zde, proto pravidla jen označí, co je porušuje. Přerozdělením je rozdělíte a načasujete podle pravidel.</translation>
    </message>
    <message id="resegmentButton">
        <source>Re-segment with These Rules</source>
        <translation>Přerozdělit podle těchto pravidel</translation>
    </message>
    <message id="errNoConnection">
        <source>Vendra could not reach the server the model is downloaded from. Check your internet connection and try again.</source>
        <translation>Vendra se nespojila se serverem, ze kterého se stahuje model. Zkontrolujte připojení k internetu a zkuste to znovu.</translation>
    </message>
    <message id="errServerStatusFmt">
        <source>The model server refused the download (error %d). Try again later.</source>
        <translation>Server s modelem stažení odmítl (chyba %d). Zkuste to později.</translation>
    </message>
    <message id="errDownloadDamaged">
        <source>The model download arrived incomplete or damaged. Try again.</source>
        <translation>Stažený model dorazil neúplný nebo poškozený. Zkuste to znovu.</translation>
    </message>
    <message id="errModelDamaged">
        <source>The model on disk cannot be used. Delete it under Settings › Models and download it again.</source>
        <translation>Model na disku nelze použít. Smažte ho v Nastavení › Modely a stáhněte znovu.</translation>
    </message>
    <message id="errDiskFull">
        <source>There is not enough free space on the disk. Free some space and try again.</source>
        <translation>Na disku není dost volného místa. Uvolněte místo a zkuste to znovu.</translation>
    </message>
    <message id="errNoPermission">
        <source>Vendra is not allowed to use this file or folder. Check its permissions, or choose another place.</source>
        <translation>Vendra nemá oprávnění k tomuto souboru nebo složce. Zkontrolujte oprávnění, nebo zvolte jiné místo.</translation>
    </message>
    <message id="errFileMissing">
        <source>The file or folder no longer exists. It may have been moved or deleted.</source>
        <translation>Soubor nebo složka už neexistuje. Možná byl přesunut nebo smazán.</translation>
    </message>
    <message id="errIsFolder">
        <source>A folder was chosen where a file is needed. Choose a file.</source>
        <translation>Byla zvolena složka, ale je potřeba soubor. Zvolte soubor.</translation>
    </message>
    <message id="errMediaMissing">
        <source>The video file cannot be found. It may have been moved or deleted; open it again.</source>
        <translation>Video nelze najít. Možná bylo přesunuto nebo smazáno; otevřete ho znovu.</translation>
    </message>
    <message id="errMediaUnreadable">
        <source>This file is not a video or audio file Vendra can read, or it is damaged. Try another file or convert it.</source>
        <translation>Tento soubor není video ani audio, které Vendra umí přečíst, nebo je poškozený. Zkuste jiný soubor nebo ho převeďte.</translation>
    </message>
    <message id="errNoAudio">
        <source>This video has no sound track, so there is nothing to transcribe.</source>
        <translation>Toto video nemá zvukovou stopu, takže není co přepsat.</translation>
    </message>
    <message id="errNotAProject">
        <source>This file is not a Vendra project, or it is damaged.</source>
        <translation>Tento soubor není projekt Vendra, nebo je poškozený.</translation>
    </message>
    <message id="errOutOfMemory">
        <source>There is not enough memory for this. Close other programs, or choose a smaller model.</source>
        <translation>Na to není dost paměti. Zavřete jiné programy, nebo zvolte menší model.</translation>
    </message>
    <message id="errRecognition">
        <source>The speech recognition stopped with an error. Try again, or choose another model.</source>
        <translation>Rozpoznávání řeči skončilo chybou. Zkuste to znovu, nebo zvolte jiný model.</translation>
    </message>
    <message id="errUnexpected">
        <source>Something unexpected went wrong. Try again; the details say what happened.</source>
        <translation>Stalo se něco neočekávaného. Zkuste to znovu; podrobnosti řeknou, co se stalo.</translation>
    </message>
    <message id="detailsButton">
        <source>Details…</source>
        <translation>Podrobnosti…</translation>
    </message>
    <message id="statusConnecting">
        <source>Connecting…</source>
        <translation>Připojuji se…</translation>
    </message>
    <message id="downloadConfirmTitle">
        <source>Download the model?</source>
        <translation>Stáhnout model?</translation>
    </message>
    <message id="downloadConfirmMessageFmt">
        <source>%@ is not on this computer yet. Vendra will download %@ and keep %@ on the disk.</source>
        <translation>%@ v počítači ještě není. Vendra stáhne %@ a na disku zabere %@.</translation>
    </message>
    <message id="downloadButton">
        <source>Download</source>
        <translation>Stáhnout</translation>
    </message>
    <message id="modelSizesFmt">
        <source>Download %@ · on disk %@</source>
        <translation>Stažení %@ · na disku %@</translation>
    </message>
    <message id="modelOnDiskFmt">
        <source>On disk: %@</source>
        <translation>Na disku: %@</translation>
    </message>
    <message id="importWebVTT">
        <source>Import WebVTT…</source>
        <translation>Importovat WebVTT…</translation>
    </message>
    <message id="exportWebVTT">
        <source>Export WebVTT</source>
        <translation>Export WebVTT</translation>
    </message>
    <message id="filterWebVTT">
        <source>WebVTT subtitles</source>
        <translation>Titulky WebVTT</translation>
    </message>
    <message id="importWebVTTFailedFmt">
        <source>WebVTT import failed: %@</source>
        <translation>Import WebVTT selhal: %@</translation>
    </message>
    <message id="errNotWebVTT">
        <source>This file does not hold WebVTT subtitles in UTF-8, or it is damaged. The details name the line.</source>
        <translation>Tento soubor neobsahuje titulky WebVTT v UTF-8, nebo je poškozený. Podrobnosti uvádějí řádek.</translation>
    </message>
    <message id="openRecent">
        <source>Open Recent</source>
        <translation>Otevřít nedávné</translation>
    </message>
    <message id="clearRecent">
        <source>Clear Menu</source>
        <translation>Vymazat nabídku</translation>
    </message>
    <message id="menuView">
        <source>View</source>
        <translation>Zobrazení</translation>
    </message>
    <message id="fitTimeline">
        <source>Fit Whole Recording</source>
        <translation>Zobrazit celý záznam</translation>
    </message>
    <message id="menuTiming">
        <source>Timing</source>
        <translation>Časování</translation>
    </message>
    <message id="playPause">
        <source>Play/Pause</source>
        <translation>Přehrát/pozastavit</translation>
    </message>
    <message id="playCue">
        <source>Play Subtitle</source>
        <translation>Přehrát titulek</translation>
    </message>
    <message id="nextCue">
        <source>Next Subtitle</source>
        <translation>Další titulek</translation>
    </message>
    <message id="previousCue">
        <source>Previous Subtitle</source>
        <translation>Předchozí titulek</translation>
    </message>
    <message id="moveStartMenu">
        <source>Move Start</source>
        <translation>Posunout začátek</translation>
    </message>
    <message id="moveEndMenu">
        <source>Move End</source>
        <translation>Posunout konec</translation>
    </message>
    <message id="moveCueMenu">
        <source>Move Subtitle</source>
        <translation>Posunout titulek</translation>
    </message>
    <message id="stepEarlier">
        <source>100 ms Earlier</source>
        <translation>O 100 ms dříve</translation>
    </message>
    <message id="stepLater">
        <source>100 ms Later</source>
        <translation>O 100 ms později</translation>
    </message>
    <message id="frameEarlier">
        <source>One Frame Earlier</source>
        <translation>O snímek dříve</translation>
    </message>
    <message id="frameLater">
        <source>One Frame Later</source>
        <translation>O snímek později</translation>
    </message>
    <message id="moveRefused">
        <source>That would leave the subtitle shorter than 0.1 s, start it before 0:00 or end it after the video.</source>
        <translation>Titulek by pak byl kratší než 0,1 s, začínal by před 0:00 nebo končil po konci videa.</translation>
    </message>
    <message id="splitCue">
        <source>Split at Playhead</source>
        <translation>Rozdělit v místě přehrávání</translation>
    </message>
    <message id="splitRefused">
        <source>To split, put the playhead inside the selected subtitle, at least 0.1 s from its start and its end.</source>
        <translation>Pro rozdělení nastavte místo přehrávání dovnitř vybraného titulku, alespoň 0,1 s od jeho začátku i konce.</translation>
    </message>
    <message id="splitAtCursorRefused">
        <source>To split at the text cursor, put it between two words; each part must last at least 0.1 s.</source>
        <translation>Pro rozdělení u textového kurzoru jej umístěte mezi dvě slova; každá část musí trvat alespoň 0,1 s.</translation>
    </message>
    <message id="mergeCues">
        <source>Merge with Next</source>
        <translation>Sloučit s dalším</translation>
    </message>
    <message id="shiftTimes">
        <source>Shift Times…</source>
        <translation>Posunout časy…</translation>
    </message>
    <message id="shiftPrompt">
        <source>Move the selected subtitles by this many seconds (negative moves them earlier):</source>
        <translation>Posunout vybrané titulky o tolik sekund (záporné číslo je posune dříve):</translation>
    </message>
    <message id="shiftRefused">
        <source>That would move a subtitle before 0:00.</source>
        <translation>Titulek by se tím posunul před 0:00.</translation>
    </message>
    <message id="findReplace">
        <source>Find and Replace…</source>
        <translation>Najít a nahradit…</translation>
    </message>
    <message id="findLabel">
        <source>Find:</source>
        <translation>Najít:</translation>
    </message>
    <message id="replaceLabel">
        <source>Replace with:</source>
        <translation>Nahradit čím:</translation>
    </message>
    <message id="matchCase">
        <source>Match case</source>
        <translation>Rozlišovat velikost písmen</translation>
    </message>
    <message id="wholeWords">
        <source>Whole words</source>
        <translation>Celá slova</translation>
    </message>
    <message id="findNext">
        <source>Find Next</source>
        <translation>Najít další</translation>
    </message>
    <message id="replaceOne">
        <source>Replace</source>
        <translation>Nahradit</translation>
    </message>
    <message id="replaceAllButton">
        <source>Replace All</source>
        <translation>Nahradit vše</translation>
    </message>
    <message id="notFound">
        <source>Not found.</source>
        <translation>Nenalezeno.</translation>
    </message>
    <message id="replacedCountFmt">
        <source>Replaced: %d</source>
        <translation>Nahrazeno: %d</translation>
    </message>
</context>
</TS>
