<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="en">
<context>
    <name></name>
    <message id="dropTitle">
        <source>Drop a video (or audio) here</source>
        <translation>Trascina qui un video (o un audio)</translation>
    </message>
    <message id="dropSubtitle">
        <source>Generates subtitles in the speech language chosen in the toolbar, timed by readability rules.</source>
        <translation>Genera sottotitoli nella lingua parlata scelta nella barra, sincronizzati secondo regole di leggibilità.</translation>
    </message>
    <message id="chooseFile">
        <source>Choose File and Create Subtitles</source>
        <translation>Scegli un file e crea i sottotitoli</translation>
    </message>
    <message id="statusReady">
        <source>Ready</source>
        <translation>Pronto</translation>
    </message>
    <message id="statusDownloadingFmt">
        <source>Downloading model… %d %%</source>
        <translation>Download del modello… %d %%</translation>
    </message>
    <message id="statusLoadingModelFmt">
        <source>Loading model… %d %%</source>
        <translation>Caricamento del modello… %d %%</translation>
    </message>
    <message id="statusExtracting">
        <source>Extracting audio…</source>
        <translation>Estrazione dell’audio…</translation>
    </message>
    <message id="statusTranscribingFmt">
        <source>Transcribing… %d %%</source>
        <translation>Trascrizione… %d %%</translation>
    </message>
    <message id="statusDoneFmt">
        <source>Done — %d subtitles</source>
        <translation>Fatto — %d sottotitoli</translation>
    </message>
    <message id="modelPicker">
        <source>Model</source>
        <translation>Modello</translation>
    </message>
    <message id="audioLanguage">
        <source>Transcription language</source>
        <translation>Lingua della trascrizione</translation>
    </message>
    <message id="autoDetect">
        <source>Auto-detect</source>
        <translation>Rilevamento automatico</translation>
    </message>
    <message id="audioFollowApp">
        <source>Follow app language</source>
        <translation>Come la lingua dell’app</translation>
    </message>
    <message id="regenerate">
        <source>Regenerate</source>
        <translation>Rigenera</translation>
    </message>
    <message id="regenerateHelp">
        <source>Transcribe the video again with the selected model</source>
        <translation>Trascrivi di nuovo il video con il modello selezionato</translation>
    </message>
    <message id="sidebarToggle">
        <source>Sidebar</source>
        <translation>Barra laterale</translation>
    </message>
    <message id="sidebarToggleHelp">
        <source>Show or hide the sidebar</source>
        <translation>Mostra o nascondi la barra laterale</translation>
    </message>
    <message id="exportSRT">
        <source>Export SRT</source>
        <translation>Esporta SRT</translation>
    </message>
    <message id="exportSRTHelp">
        <source>Export subtitles as SRT for your video editor</source>
        <translation>Esporta i sottotitoli in SRT per il tuo programma di montaggio</translation>
    </message>
    <message id="appSettings">
        <source>Settings</source>
        <translation>Impostazioni</translation>
    </message>
    <message id="openVideo">
        <source>Open Video (transcribe)</source>
        <translation>Apri video (trascrivi)</translation>
    </message>
    <message id="openVideoHelp">
        <source>Load a video and create subtitles</source>
        <translation>Carica un video e crea i sottotitoli</translation>
    </message>
    <message id="openVideoNoTranscription">
        <source>Open Video without transcription</source>
        <translation>Apri video senza trascrizione</translation>
    </message>
    <message id="importSRT">
        <source>Import SRT…</source>
        <translation>Importa SRT…</translation>
    </message>
    <message id="addCue">
        <source>Add subtitle</source>
        <translation>Aggiungi sottotitolo</translation>
    </message>
    <message id="deleteCue">
        <source>Delete subtitle</source>
        <translation>Elimina sottotitolo</translation>
    </message>
    <message id="duplicateCue">
        <source>Duplicate subtitle</source>
        <translation>Duplica sottotitolo</translation>
    </message>
    <message id="setStartHere">
        <source>Start here</source>
        <translation>Inizio qui</translation>
    </message>
    <message id="setStartHereHelp">
        <source>Set the subtitle start to the current video position</source>
        <translation>Imposta l’inizio del sottotitolo sulla posizione attuale del video</translation>
    </message>
    <message id="setEndHere">
        <source>End here</source>
        <translation>Fine qui</translation>
    </message>
    <message id="setEndHereHelp">
        <source>Set the subtitle end to the current video position</source>
        <translation>Imposta la fine del sottotitolo sulla posizione attuale del video</translation>
    </message>
    <message id="projectMenu">
        <source>Project</source>
        <translation>Progetto</translation>
    </message>
    <message id="saveProject">
        <source>Save Project</source>
        <translation>Salva progetto</translation>
    </message>
    <message id="saveProjectHelp">
        <source>Save the project to continue later</source>
        <translation>Salva il progetto per continuare più tardi</translation>
    </message>
    <message id="saveProjectAs">
        <source>Save Project As…</source>
        <translation>Salva progetto con nome…</translation>
    </message>
    <message id="openProject">
        <source>Open Project…</source>
        <translation>Apri progetto…</translation>
    </message>
    <message id="openProjectHelp">
        <source>Open a previously saved project</source>
        <translation>Apri un progetto salvato in precedenza</translation>
    </message>
    <message id="missingVideoNote">
        <source>The video was not found at its original location — subtitles can be edited and exported, but preview and regeneration are unavailable.</source>
        <translation>Il video non è stato trovato nella posizione originale — i sottotitoli si possono modificare ed esportare, ma l’anteprima e la rigenerazione non sono disponibili.</translation>
    </message>
    <message id="unsavedBadge">
        <source>unsaved</source>
        <translation>non salvato</translation>
    </message>
    <message id="quitSaveTitle">
        <source>Save project changes before quitting?</source>
        <translation>Salvare le modifiche al progetto prima di uscire?</translation>
    </message>
    <message id="quitSaveMessage">
        <source>If you don't save, your changes will be lost.</source>
        <translation>Se non salvi, le modifiche andranno perse.</translation>
    </message>
    <message id="saveButton">
        <source>Save</source>
        <translation>Salva</translation>
    </message>
    <message id="dontSaveButton">
        <source>Don't Save</source>
        <translation>Non salvare</translation>
    </message>
    <message id="keepSubtitlesTitle">
        <source>Keep existing subtitles?</source>
        <translation>Mantenere i sottotitoli esistenti?</translation>
    </message>
    <message id="keepSubtitlesMessage">
        <source>This video already has subtitles. Do you want to keep them or delete them?</source>
        <translation>Questo video ha già dei sottotitoli. Vuoi mantenerli o eliminarli?</translation>
    </message>
    <message id="keepSubtitlesKeep">
        <source>Keep Subtitles</source>
        <translation>Mantieni sottotitoli</translation>
    </message>
    <message id="keepSubtitlesDelete">
        <source>Delete Subtitles</source>
        <translation>Elimina sottotitoli</translation>
    </message>
    <message id="longVideoTitle">
        <source>Very Long Recording</source>
        <translation>Registrazione molto lunga</translation>
    </message>
    <message id="longVideoMessageFmt">
        <source>This recording is %d minutes long. Transcription keeps all audio in memory — it may use over %@ of RAM and take a while. Continue?</source>
        <translation>Questa registrazione dura %d minuti. La trascrizione tiene tutto l’audio in memoria — potrebbe usare più di %@ di RAM e richiedere parecchio tempo. Continuare?</translation>
    </message>
    <message id="continueButton">
        <source>Continue</source>
        <translation>Continua</translation>
    </message>
    <message id="rulesSection">
        <source>Subtitle Rules</source>
        <translation>Regole dei sottotitoli</translation>
    </message>
    <message id="maxCharsPerLineFmt">
        <source>Max characters per line: %d</source>
        <translation>Caratteri max per riga: %d</translation>
    </message>
    <message id="maxLinesFmt">
        <source>Max lines: %d</source>
        <translation>Righe max: %d</translation>
    </message>
    <message id="maxCPSFmt">
        <source>Max characters/s (CPS): %d</source>
        <translation>Caratteri/s max (CPS): %d</translation>
    </message>
    <message id="minDurationFmt">
        <source>Min duration: %.1f s</source>
        <translation>Durata min: %.1f s</translation>
    </message>
    <message id="maxDurationFmt">
        <source>Max duration: %.1f s</source>
        <translation>Durata max: %.1f s</translation>
    </message>
    <message id="pauseBreakFmt">
        <source>Pause break: %.1f s</source>
        <translation>Interruzione dopo pausa: %.1f s</translation>
    </message>
    <message id="rulesNote">
        <source>Changing a rule makes the transcribed subtitles again at once; Undo brings back your edits.</source>
        <translation>Cambiare una regola ricrea subito i sottotitoli trascritti; Annulla ripristina le tue modifiche.</translation>
    </message>
    <message id="previewSizeSection">
        <source>Subtitle Size in Video Preview</source>
        <translation>Dimensione dei sottotitoli nell’anteprima video</translation>
    </message>
    <message id="previewSizeNote">
        <source>Does not affect export — the subtitle size is set in your video editor.</source>
        <translation>Non influisce sull’esportazione — la dimensione dei sottotitoli si imposta nel tuo programma di montaggio.</translation>
    </message>
    <message id="sizeBasic">
        <source>Basic</source>
        <translation>Base</translation>
    </message>
    <message id="sizeMedium">
        <source>Medium</source>
        <translation>Media</translation>
    </message>
    <message id="sizeLarge">
        <source>Large</source>
        <translation>Grande</translation>
    </message>
    <message id="modelsSection">
        <source>Downloaded Models</source>
        <translation>Modelli scaricati</translation>
    </message>
    <message id="notDownloaded">
        <source>not downloaded</source>
        <translation>non scaricato</translation>
    </message>
    <message id="deleteModelHelp">
        <source>Delete model from disk</source>
        <translation>Elimina il modello dal disco</translation>
    </message>
    <message id="downloadModelHelp">
        <source>Download model</source>
        <translation>Scarica il modello</translation>
    </message>
    <message id="deleteConfirmTitleFmt">
        <source>Delete model %@?</source>
        <translation>Eliminare il modello %@?</translation>
    </message>
    <message id="deleteButtonFmt">
        <source>Delete (%@)</source>
        <translation>Elimina (%@)</translation>
    </message>
    <message id="deleteConfirmMessage">
        <source>The model will be downloaded again on next use.</source>
        <translation>Il modello verrà scaricato di nuovo al prossimo utilizzo.</translation>
    </message>
    <message id="cancel">
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message id="modelSmall">
        <source>Small (fast, for testing)</source>
        <translation>Small (veloce, per prove)</translation>
    </message>
    <message id="modelTurboCompact">
        <source>Large v3 Turbo compact</source>
        <translation>Large v3 Turbo compatto</translation>
    </message>
    <message id="modelTurbo">
        <source>Large v3 Turbo (recommended)</source>
        <translation>Large v3 Turbo (consigliato)</translation>
    </message>
    <message id="modelLarge">
        <source>Large v3 (most accurate, slow)</source>
        <translation>Large v3 (il più preciso, lento)</translation>
    </message>
    <message id="supportTab">
        <source>Support</source>
        <translation>Supporto</translation>
    </message>
    <message id="supportTitle">
        <source>Enjoying Vendra?</source>
        <translation>Ti piace Vendra?</translation>
    </message>
    <message id="supportMessage">
        <source>The app is free. If it saves you time, you can buy me a coffee — completely optional.</source>
        <translation>L’app è gratuita. Se ti fa risparmiare tempo, puoi offrirmi un caffè — del tutto facoltativo.</translation>
    </message>
    <message id="supportButton">
        <source>Support on Ko-fi</source>
        <translation>Sostienimi su Ko-fi</translation>
    </message>
    <message id="donateLink">
        <source>Support</source>
        <translation>Sostieni</translation>
    </message>
    <message id="checkForUpdates">
        <source>Check for Updates…</source>
        <translation>Controlla aggiornamenti…</translation>
    </message>
    <message id="updateAvailableFmt">
        <source>Version %@ is available.</source>
        <translation>È disponibile la versione %@.</translation>
    </message>
    <message id="updateDownloadButton">
        <source>Download</source>
        <translation>Scarica</translation>
    </message>
    <message id="updateDismiss">
        <source>Not Now</source>
        <translation>Non ora</translation>
    </message>
    <message id="updateUpToDateTitle">
        <source>You're up to date</source>
        <translation>Hai la versione più recente</translation>
    </message>
    <message id="updateUpToDateMessageFmt">
        <source>Vendra %@ is the latest version.</source>
        <translation>Vendra %@ è l’ultima versione.</translation>
    </message>
    <message id="updateCheckFailedTitle">
        <source>Check Failed</source>
        <translation>Controllo non riuscito</translation>
    </message>
    <message id="updateCheckFailedMessage">
        <source>Couldn't check for a new version. Please try again later.</source>
        <translation>Impossibile verificare se è disponibile una nuova versione. Riprova più tardi.</translation>
    </message>
    <message id="updatesSection">
        <source>Updates</source>
        <translation>Aggiornamenti</translation>
    </message>
    <message id="autoCheckToggle">
        <source>Automatically check for updates</source>
        <translation>Controlla automaticamente gli aggiornamenti</translation>
    </message>
    <message id="currentVersionFmt">
        <source>Current version: %@</source>
        <translation>Versione attuale: %@</translation>
    </message>
    <message id="checkNowButton">
        <source>Check Now</source>
        <translation>Controlla ora</translation>
    </message>
    <message id="pathsSection">
        <source>Paths</source>
        <translation>Percorsi</translation>
    </message>
    <message id="openPathTitle">
        <source>Open video</source>
        <translation>Apertura video</translation>
    </message>
    <message id="openPathDefault">
        <source>Last used folder</source>
        <translation>Ultima cartella usata</translation>
    </message>
    <message id="exportPathTitle">
        <source>Export SRT</source>
        <translation>Esportazione SRT</translation>
    </message>
    <message id="exportPathDefault">
        <source>Source video folder</source>
        <translation>Cartella del video di origine</translation>
    </message>
    <message id="resetPathHelp">
        <source>Restore default behavior</source>
        <translation>Ripristina il comportamento predefinito</translation>
    </message>
    <message id="choosePathHelp">
        <source>Choose a custom folder</source>
        <translation>Scegli una cartella personalizzata</translation>
    </message>
    <message id="chooseFolderPrompt">
        <source>Choose Folder</source>
        <translation>Scegli cartella</translation>
    </message>
    <message id="generalTab">
        <source>General</source>
        <translation>Generale</translation>
    </message>
    <message id="languageSection">
        <source>App Language</source>
        <translation>Lingua dell’app</translation>
    </message>
    <message id="langSystem">
        <source>System default</source>
        <translation>Lingua di sistema</translation>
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
        <translation>Inizio</translation>
    </message>
    <message id="colEnd">
        <source>End</source>
        <translation>Fine</translation>
    </message>
    <message id="colDuration">
        <source>Length</source>
        <translation>Durata</translation>
    </message>
    <message id="colText">
        <source>Text</source>
        <translation>Testo</translation>
    </message>
    <message id="cpsHelp">
        <source>Characters per second</source>
        <translation>Caratteri al secondo</translation>
    </message>
    <message id="cpsHelpHigh">
        <source>Subtitle is too fast to read — consider shortening the text.</source>
        <translation>Il sottotitolo è troppo veloce da leggere — valuta di accorciare il testo.</translation>
    </message>
    <message id="exportFailedFmt">
        <source>Export failed: %@</source>
        <translation>Esportazione non riuscita: %@</translation>
    </message>
    <message id="downloadFailedFmt">
        <source>Model download failed: %@</source>
        <translation>Download del modello non riuscito: %@</translation>
    </message>
    <message id="saveProjectFailedFmt">
        <source>Saving the project failed: %@</source>
        <translation>Salvataggio del progetto non riuscito: %@</translation>
    </message>
    <message id="openProjectFailedFmt">
        <source>Opening the project failed: %@</source>
        <translation>Apertura del progetto non riuscita: %@</translation>
    </message>
    <message id="importSRTFailedFmt">
        <source>SRT import failed: %@</source>
        <translation>Importazione SRT non riuscita: %@</translation>
    </message>
    <message id="menuFile">
        <source>File</source>
        <translation>File</translation>
    </message>
    <message id="menuEdit">
        <source>Edit</source>
        <translation>Modifica</translation>
    </message>
    <message id="menuHelp">
        <source>Help</source>
        <translation>Aiuto</translation>
    </message>
    <message id="quitApp">
        <source>Quit Vendra</source>
        <translation>Esci da Vendra</translation>
    </message>
    <message id="undo">
        <source>Undo</source>
        <translation>Annulla</translation>
    </message>
    <message id="redo">
        <source>Redo</source>
        <translation>Ripeti</translation>
    </message>
    <message id="aboutVendra">
        <source>About Vendra</source>
        <translation>Informazioni su Vendra</translation>
    </message>
    <message id="aboutMessageFmt">
        <source>Version %@. Subtitles from the speech in your videos, made on your own computer.</source>
        <translation>Versione %@. Sottotitoli dal parlato dei tuoi video, creati sul tuo computer.</translation>
    </message>
    <message id="play">
        <source>Play</source>
        <translation>Riproduci</translation>
    </message>
    <message id="pause">
        <source>Pause</source>
        <translation>Pausa</translation>
    </message>
    <message id="filterMedia">
        <source>Video and audio files</source>
        <translation>File video e audio</translation>
    </message>
    <message id="filterSRT">
        <source>SRT subtitles</source>
        <translation>Sottotitoli SRT</translation>
    </message>
    <message id="filterProject">
        <source>Vendra projects</source>
        <translation>Progetti Vendra</translation>
    </message>
    <message id="moveCueTitle">
        <source>Move the whole subtitle?</source>
        <translation>Spostare l’intero sottotitolo?</translation>
    </message>
    <message id="startAfterEndMessageFmt">
        <source>The start %@ lies after the subtitle’s end %@. Move the whole subtitle so that it starts there and keeps its length of %.1f s?</source>
        <translation>L’inizio %@ cade dopo la fine del sottotitolo %@. Spostare l’intero sottotitolo perché inizi lì e mantenga la durata di %.1f s?</translation>
    </message>
    <message id="endBeforeStartMessageFmt">
        <source>The end %@ lies before the subtitle’s start %@. Move the whole subtitle so that it ends there and keeps its length of %.1f s?</source>
        <translation>La fine %@ cade prima dell’inizio del sottotitolo %@. Spostare l’intero sottotitolo perché finisca lì e mantenga la durata di %.1f s?</translation>
    </message>
    <message id="moveCueButton">
        <source>Move Subtitle</source>
        <translation>Sposta sottotitolo</translation>
    </message>
    <message id="pastVideoEndTitle">
        <source>After the end of the video</source>
        <translation>Dopo la fine del video</translation>
    </message>
    <message id="pastVideoEndMessageFmt">
        <source>The video is only %@ long, so no subtitle can be shown at %@.</source>
        <translation>Il video dura solo %@, quindi a %@ non può comparire alcun sottotitolo.</translation>
    </message>
    <message id="endAtVideoEndButton">
        <source>End at the Video’s End</source>
        <translation>Termina alla fine del video</translation>
    </message>
    <message id="timeFormatHint">
        <source>Type a time as hours:minutes:seconds,milliseconds — for example 00:01:05,250.</source>
        <translation>Scrivi un tempo come ore:minuti:secondi,millisecondi, per esempio 00:01:05,250.</translation>
    </message>
    <message id="replaceWorkTitle">
        <source>Save the changes to the current subtitles?</source>
        <translation>Salvare le modifiche ai sottotitoli attuali?</translation>
    </message>
    <message id="replaceWorkMessage">
        <source>What you open now replaces them. If you don’t save, your changes will be lost.</source>
        <translation>Ciò che apri ora li sostituisce. Se non salvi, le modifiche andranno perse.</translation>
    </message>
    <message id="restoreWorkTitle">
        <source>Restore unsaved work?</source>
        <translation>Ripristinare il lavoro non salvato?</translation>
    </message>
    <message id="restoreWorkMessageFmt">
        <source>Vendra did not close properly last time. It kept a copy of %d unsaved subtitles from %@.</source>
        <translation>L’ultima volta Vendra non si è chiuso correttamente. Ha conservato una copia di %d sottotitoli non salvati del %@.</translation>
    </message>
    <message id="restoreButton">
        <source>Restore</source>
        <translation>Ripristina</translation>
    </message>
    <message id="discardButton">
        <source>Discard</source>
        <translation>Scarta</translation>
    </message>
    <message id="overlapHelpFmt">
        <source>On screen at the same time as subtitle %d (%@ – %@): their times overlap.</source>
        <translation>Sullo schermo insieme al sottotitolo %d (%@ – %@): i loro tempi si sovrappongono.</translation>
    </message>
    <message id="durationHelp">
        <source>Length</source>
        <translation>Durata</translation>
    </message>
    <message id="durationShortFmt">
        <source>Shorter than the rules’ minimum of %.1f s — hard to read in time.</source>
        <translation>Più breve del minimo delle regole di %.1f s: difficile da leggere in tempo.</translation>
    </message>
    <message id="durationLongFmt">
        <source>Longer than the rules’ maximum of %.1f s.</source>
        <translation>Più lungo del massimo delle regole di %.1f s.</translation>
    </message>
    <message id="lineTooLongFmt">
        <source>Line %d has %d characters; the rules allow %d.</source>
        <translation>La riga %d ha %d caratteri; le regole ne consentono %d.</translation>
    </message>
    <message id="tooManyLinesFmt">
        <source>%d lines; the rules allow %d.</source>
        <translation>%d righe; le regole ne consentono %d.</translation>
    </message>
    <message id="rulesNoteImported">
        <source>These subtitles were not transcribed here, so the rules only mark what breaks them. Re-segment to split and time them by the rules.</source>
        <translation>Questi sottotitoli non sono stati trascritti qui, quindi le regole segnalano solo ciò che le viola. Risegmenta per dividerli e sincronizzarli secondo le regole.</translation>
    </message>
    <message id="resegmentButton">
        <source>Re-segment with These Rules</source>
        <translation>Risegmenta con queste regole</translation>
    </message>
    <message id="errNoConnection">
        <source>Vendra could not reach the server the model is downloaded from. Check your internet connection and try again.</source>
        <translation>Vendra non è riuscito a raggiungere il server da cui si scarica il modello. Controlla la connessione a internet e riprova.</translation>
    </message>
    <message id="errServerStatusFmt">
        <source>The model server refused the download (error %d). Try again later.</source>
        <translation>Il server del modello ha rifiutato il download (errore %d). Riprova più tardi.</translation>
    </message>
    <message id="errDownloadDamaged">
        <source>The model download arrived incomplete or damaged. Try again.</source>
        <translation>Il download del modello è arrivato incompleto o danneggiato. Riprova.</translation>
    </message>
    <message id="errModelDamaged">
        <source>The model on disk cannot be used. Delete it under Settings › Models and download it again.</source>
        <translation>Il modello sul disco non è utilizzabile. Eliminalo in Impostazioni › Modelli e scaricalo di nuovo.</translation>
    </message>
    <message id="errDiskFull">
        <source>There is not enough free space on the disk. Free some space and try again.</source>
        <translation>Non c’è abbastanza spazio libero sul disco. Libera spazio e riprova.</translation>
    </message>
    <message id="errNoPermission">
        <source>Vendra is not allowed to use this file or folder. Check its permissions, or choose another place.</source>
        <translation>Vendra non ha il permesso di usare questo file o questa cartella. Controlla i permessi o scegli un altro percorso.</translation>
    </message>
    <message id="errFileMissing">
        <source>The file or folder no longer exists. It may have been moved or deleted.</source>
        <translation>Il file o la cartella non esiste più. Forse è stato spostato o eliminato.</translation>
    </message>
    <message id="errIsFolder">
        <source>A folder was chosen where a file is needed. Choose a file.</source>
        <translation>È stata scelta una cartella dove serve un file. Scegli un file.</translation>
    </message>
    <message id="errMediaMissing">
        <source>The video file cannot be found. It may have been moved or deleted; open it again.</source>
        <translation>Il file video non si trova. Forse è stato spostato o eliminato; aprilo di nuovo.</translation>
    </message>
    <message id="errMediaUnreadable">
        <source>This file is not a video or audio file Vendra can read, or it is damaged. Try another file or convert it.</source>
        <translation>Questo file non è un video o un audio che Vendra sa leggere, oppure è danneggiato. Prova un altro file o convertilo.</translation>
    </message>
    <message id="errNoAudio">
        <source>This video has no sound track, so there is nothing to transcribe.</source>
        <translation>Questo video non ha una traccia audio, quindi non c’è niente da trascrivere.</translation>
    </message>
    <message id="errNotAProject">
        <source>This file is not a Vendra project, or it is damaged.</source>
        <translation>Questo file non è un progetto Vendra, oppure è danneggiato.</translation>
    </message>
    <message id="errOutOfMemory">
        <source>There is not enough memory for this. Close other programs, or choose a smaller model.</source>
        <translation>Non c’è abbastanza memoria. Chiudi altri programmi o scegli un modello più piccolo.</translation>
    </message>
    <message id="errRecognition">
        <source>The speech recognition stopped with an error. Try again, or choose another model.</source>
        <translation>Il riconoscimento vocale si è interrotto con un errore. Riprova o scegli un altro modello.</translation>
    </message>
    <message id="errUnexpected">
        <source>Something unexpected went wrong. Try again; the details say what happened.</source>
        <translation>Qualcosa di imprevisto è andato storto. Riprova; i dettagli dicono cosa è successo.</translation>
    </message>
    <message id="detailsButton">
        <source>Details…</source>
        <translation>Dettagli…</translation>
    </message>
    <message id="statusConnecting">
        <source>Connecting…</source>
        <translation>Connessione…</translation>
    </message>
    <message id="downloadConfirmTitle">
        <source>Download the model?</source>
        <translation>Scaricare il modello?</translation>
    </message>
    <message id="downloadConfirmMessageFmt">
        <source>%@ is not on this computer yet. Vendra will download %@ and keep %@ on the disk.</source>
        <translation>%@ non è ancora su questo computer. Vendra scaricherà %@ e occuperà %@ sul disco.</translation>
    </message>
    <message id="downloadButton">
        <source>Download</source>
        <translation>Scarica</translation>
    </message>
    <message id="modelSizesFmt">
        <source>Download %@ · on disk %@</source>
        <translation>Download %@ · su disco %@</translation>
    </message>
    <message id="modelOnDiskFmt">
        <source>On disk: %@</source>
        <translation>Su disco: %@</translation>
    </message>
    <message id="importWebVTT">
        <source>Import WebVTT…</source>
        <translation>Importa WebVTT…</translation>
    </message>
    <message id="exportWebVTT">
        <source>Export WebVTT</source>
        <translation>Esporta WebVTT</translation>
    </message>
    <message id="filterWebVTT">
        <source>WebVTT subtitles</source>
        <translation>Sottotitoli WebVTT</translation>
    </message>
    <message id="importWebVTTFailedFmt">
        <source>WebVTT import failed: %@</source>
        <translation>Importazione WebVTT non riuscita: %@</translation>
    </message>
    <message id="errNotWebVTT">
        <source>This file does not hold WebVTT subtitles in UTF-8, or it is damaged. The details name the line.</source>
        <translation>Questo file non contiene sottotitoli WebVTT in UTF-8, oppure è danneggiato. I dettagli indicano la riga.</translation>
    </message>
    <message id="openRecent">
        <source>Open Recent</source>
        <translation>Apri recenti</translation>
    </message>
    <message id="clearRecent">
        <source>Clear Menu</source>
        <translation>Cancella menu</translation>
    </message>
    <message id="menuView">
        <source>View</source>
        <translation>Vista</translation>
    </message>
    <message id="fitTimeline">
        <source>Fit Whole Recording</source>
        <translation>Adatta l’intera registrazione</translation>
    </message>
    <message id="menuTiming">
        <source>Timing</source>
        <translation>Sincronizzazione</translation>
    </message>
    <message id="playPause">
        <source>Play/Pause</source>
        <translation>Riproduci/pausa</translation>
    </message>
    <message id="playCue">
        <source>Play Subtitle</source>
        <translation>Riproduci sottotitolo</translation>
    </message>
    <message id="nextCue">
        <source>Next Subtitle</source>
        <translation>Sottotitolo successivo</translation>
    </message>
    <message id="previousCue">
        <source>Previous Subtitle</source>
        <translation>Sottotitolo precedente</translation>
    </message>
    <message id="moveStartMenu">
        <source>Move Start</source>
        <translation>Sposta inizio</translation>
    </message>
    <message id="moveEndMenu">
        <source>Move End</source>
        <translation>Sposta fine</translation>
    </message>
    <message id="moveCueMenu">
        <source>Move Subtitle</source>
        <translation>Sposta sottotitolo</translation>
    </message>
    <message id="stepEarlier">
        <source>100 ms Earlier</source>
        <translation>100 ms prima</translation>
    </message>
    <message id="stepLater">
        <source>100 ms Later</source>
        <translation>100 ms dopo</translation>
    </message>
    <message id="frameEarlier">
        <source>One Frame Earlier</source>
        <translation>Un fotogramma prima</translation>
    </message>
    <message id="frameLater">
        <source>One Frame Later</source>
        <translation>Un fotogramma dopo</translation>
    </message>
    <message id="moveRefused">
        <source>That would leave the subtitle shorter than 0.1 s, start it before 0:00 or end it after the video.</source>
        <translation>Il sottotitolo durerebbe meno di 0,1 s, inizierebbe prima di 0:00 o finirebbe dopo il video.</translation>
    </message>
    <message id="splitCue">
        <source>Split at Playhead</source>
        <translation>Dividi alla posizione attuale</translation>
    </message>
    <message id="splitRefused">
        <source>To split, put the playhead inside the selected subtitle, at least 0.1 s from its start and its end.</source>
        <translation>Per dividere, porta la posizione di riproduzione dentro il sottotitolo selezionato, ad almeno 0,1 s dall’inizio e dalla fine.</translation>
    </message>
    <message id="splitAtCursorRefused">
        <source>To split at the text cursor, put it between two words; each part must last at least 0.1 s.</source>
        <translation>Per dividere al cursore di testo, posizionalo tra due parole; ogni parte deve durare almeno 0,1 s.</translation>
    </message>
    <message id="mergeCues">
        <source>Merge with Next</source>
        <translation>Unisci con il successivo</translation>
    </message>
    <message id="shiftTimes">
        <source>Shift Times…</source>
        <translation>Sposta i tempi…</translation>
    </message>
    <message id="shiftPrompt">
        <source>Move the selected subtitles by this many seconds (negative moves them earlier):</source>
        <translation>Sposta i sottotitoli selezionati di questi secondi (negativo: prima):</translation>
    </message>
    <message id="shiftRefused">
        <source>That would move a subtitle before 0:00.</source>
        <translation>Un sottotitolo inizierebbe prima di 0:00.</translation>
    </message>
    <message id="findReplace">
        <source>Find and Replace…</source>
        <translation>Trova e sostituisci…</translation>
    </message>
    <message id="findLabel">
        <source>Find:</source>
        <translation>Trova:</translation>
    </message>
    <message id="replaceLabel">
        <source>Replace with:</source>
        <translation>Sostituisci con:</translation>
    </message>
    <message id="matchCase">
        <source>Match case</source>
        <translation>Maiuscole/minuscole</translation>
    </message>
    <message id="wholeWords">
        <source>Whole words</source>
        <translation>Parole intere</translation>
    </message>
    <message id="findNext">
        <source>Find Next</source>
        <translation>Trova successivo</translation>
    </message>
    <message id="replaceOne">
        <source>Replace</source>
        <translation>Sostituisci</translation>
    </message>
    <message id="replaceAllButton">
        <source>Replace All</source>
        <translation>Sostituisci tutto</translation>
    </message>
    <message id="notFound">
        <source>Not found.</source>
        <translation>Non trovato.</translation>
    </message>
    <message id="replacedCountFmt">
        <source>Replaced: %d</source>
        <translation>Sostituzioni: %d</translation>
    </message>
</context>
</TS>
