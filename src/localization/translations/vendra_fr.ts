<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name></name>
    <message id="dropTitle">
        <source>Drop a video (or audio) here</source>
        <translation>Déposez une vidéo (ou un fichier audio) ici</translation>
    </message>
    <message id="dropSubtitle">
        <source>Generates subtitles in the speech language chosen in the toolbar, timed by readability rules.</source>
        <translation>Génère des sous-titres dans la langue parlée choisie dans la barre d’outils, synchronisés selon des règles de lisibilité.</translation>
    </message>
    <message id="chooseFile">
        <source>Choose File and Create Subtitles</source>
        <translation>Choisir un fichier et créer les sous-titres</translation>
    </message>
    <message id="statusReady">
        <source>Ready</source>
        <translation>Prêt</translation>
    </message>
    <message id="statusDownloadingFmt">
        <source>Downloading model… %d %%</source>
        <translation>Téléchargement du modèle… %d %%</translation>
    </message>
    <message id="statusLoadingModelFmt">
        <source>Loading model… %d %%</source>
        <translation>Chargement du modèle… %d %%</translation>
    </message>
    <message id="statusExtracting">
        <source>Extracting audio…</source>
        <translation>Extraction de l’audio…</translation>
    </message>
    <message id="statusTranscribingFmt">
        <source>Transcribing… %d %%</source>
        <translation>Transcription… %d %%</translation>
    </message>
    <message id="statusDoneFmt">
        <source>Done — %d subtitles</source>
        <translation>Terminé — %d sous-titres</translation>
    </message>
    <message id="modelPicker">
        <source>Model</source>
        <translation>Modèle</translation>
    </message>
    <message id="audioLanguage">
        <source>Transcription language</source>
        <translation>Langue de la transcription</translation>
    </message>
    <message id="autoDetect">
        <source>Auto-detect</source>
        <translation>Détection automatique</translation>
    </message>
    <message id="audioFollowApp">
        <source>Follow app language</source>
        <translation>Selon la langue de l’app</translation>
    </message>
    <message id="regenerate">
        <source>Regenerate</source>
        <translation>Régénérer</translation>
    </message>
    <message id="regenerateHelp">
        <source>Transcribe the video again with the selected model</source>
        <translation>Transcrire à nouveau la vidéo avec le modèle sélectionné</translation>
    </message>
    <message id="sidebarToggle">
        <source>Sidebar</source>
        <translation>Barre latérale</translation>
    </message>
    <message id="sidebarToggleHelp">
        <source>Show or hide the sidebar</source>
        <translation>Afficher ou masquer la barre latérale</translation>
    </message>
    <message id="exportSRT">
        <source>Export SRT</source>
        <translation>Exporter en SRT</translation>
    </message>
    <message id="exportSRTHelp">
        <source>Export subtitles as SRT for your video editor</source>
        <translation>Exporter les sous-titres en SRT pour votre logiciel de montage</translation>
    </message>
    <message id="appSettings">
        <source>Settings</source>
        <translation>Réglages</translation>
    </message>
    <message id="openVideo">
        <source>Open Video (transcribe)</source>
        <translation>Ouvrir une vidéo (transcrire)</translation>
    </message>
    <message id="openVideoHelp">
        <source>Load a video and create subtitles</source>
        <translation>Charger une vidéo et créer les sous-titres</translation>
    </message>
    <message id="openVideoNoTranscription">
        <source>Open Video without transcription</source>
        <translation>Ouvrir une vidéo sans transcription</translation>
    </message>
    <message id="importSRT">
        <source>Import SRT…</source>
        <translation>Importer un SRT…</translation>
    </message>
    <message id="addCue">
        <source>Add subtitle</source>
        <translation>Ajouter un sous-titre</translation>
    </message>
    <message id="deleteCue">
        <source>Delete subtitle</source>
        <translation>Supprimer le sous-titre</translation>
    </message>
    <message id="duplicateCue">
        <source>Duplicate subtitle</source>
        <translation>Dupliquer le sous-titre</translation>
    </message>
    <message id="setStartHere">
        <source>Start here</source>
        <translation>Début ici</translation>
    </message>
    <message id="setStartHereHelp">
        <source>Set the subtitle start to the current video position</source>
        <translation>Placer le début du sous-titre à la position actuelle de la vidéo</translation>
    </message>
    <message id="setEndHere">
        <source>End here</source>
        <translation>Fin ici</translation>
    </message>
    <message id="setEndHereHelp">
        <source>Set the subtitle end to the current video position</source>
        <translation>Placer la fin du sous-titre à la position actuelle de la vidéo</translation>
    </message>
    <message id="projectMenu">
        <source>Project</source>
        <translation>Projet</translation>
    </message>
    <message id="saveProject">
        <source>Save Project</source>
        <translation>Enregistrer le projet</translation>
    </message>
    <message id="saveProjectHelp">
        <source>Save the project to continue later</source>
        <translation>Enregistrer le projet pour le reprendre plus tard</translation>
    </message>
    <message id="saveProjectAs">
        <source>Save Project As…</source>
        <translation>Enregistrer le projet sous…</translation>
    </message>
    <message id="openProject">
        <source>Open Project…</source>
        <translation>Ouvrir un projet…</translation>
    </message>
    <message id="openProjectHelp">
        <source>Open a previously saved project</source>
        <translation>Ouvrir un projet enregistré précédemment</translation>
    </message>
    <message id="missingVideoNote">
        <source>The video was not found at its original location — subtitles can be edited and exported, but preview and regeneration are unavailable.</source>
        <translation>La vidéo est introuvable à son emplacement d’origine — les sous-titres peuvent être modifiés et exportés, mais l’aperçu et la régénération ne sont pas disponibles.</translation>
    </message>
    <message id="unsavedBadge">
        <source>unsaved</source>
        <translation>non enregistré</translation>
    </message>
    <message id="quitSaveTitle">
        <source>Save project changes before quitting?</source>
        <translation>Enregistrer les modifications du projet avant de quitter ?</translation>
    </message>
    <message id="quitSaveMessage">
        <source>If you don't save, your changes will be lost.</source>
        <translation>Si vous n’enregistrez pas, vos modifications seront perdues.</translation>
    </message>
    <message id="saveButton">
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message id="dontSaveButton">
        <source>Don't Save</source>
        <translation>Ne pas enregistrer</translation>
    </message>
    <message id="keepSubtitlesTitle">
        <source>Keep existing subtitles?</source>
        <translation>Conserver les sous-titres existants ?</translation>
    </message>
    <message id="keepSubtitlesMessage">
        <source>This video already has subtitles. Do you want to keep them or delete them?</source>
        <translation>Cette vidéo a déjà des sous-titres. Voulez-vous les conserver ou les supprimer ?</translation>
    </message>
    <message id="keepSubtitlesKeep">
        <source>Keep Subtitles</source>
        <translation>Conserver les sous-titres</translation>
    </message>
    <message id="keepSubtitlesDelete">
        <source>Delete Subtitles</source>
        <translation>Supprimer les sous-titres</translation>
    </message>
    <message id="longVideoTitle">
        <source>Very Long Recording</source>
        <translation>Enregistrement très long</translation>
    </message>
    <message id="longVideoMessageFmt">
        <source>This recording is %d minutes long. Transcription keeps all audio in memory — it may use over %@ of RAM and take a while. Continue?</source>
        <translation>Cet enregistrement dure %d minutes. La transcription garde tout l’audio en mémoire — elle peut utiliser plus de %@ de RAM et prendre un certain temps. Continuer ?</translation>
    </message>
    <message id="continueButton">
        <source>Continue</source>
        <translation>Continuer</translation>
    </message>
    <message id="rulesSection">
        <source>Subtitle Rules</source>
        <translation>Règles des sous-titres</translation>
    </message>
    <message id="maxCharsPerLineFmt">
        <source>Max characters per line: %d</source>
        <translation>Caractères max. par ligne : %d</translation>
    </message>
    <message id="maxLinesFmt">
        <source>Max lines: %d</source>
        <translation>Lignes max. : %d</translation>
    </message>
    <message id="maxCPSFmt">
        <source>Max characters/s (CPS): %d</source>
        <translation>Caractères/s max. (CPS) : %d</translation>
    </message>
    <message id="minDurationFmt">
        <source>Min duration: %.1f s</source>
        <translation>Durée min. : %.1f s</translation>
    </message>
    <message id="maxDurationFmt">
        <source>Max duration: %.1f s</source>
        <translation>Durée max. : %.1f s</translation>
    </message>
    <message id="pauseBreakFmt">
        <source>Pause break: %.1f s</source>
        <translation>Coupure après une pause : %.1f s</translation>
    </message>
    <message id="rulesNote">
        <source>Changing a rule makes the transcribed subtitles again at once; Undo brings back your edits.</source>
        <translation>Modifier une règle refait aussitôt les sous-titres transcrits ; Annuler rétablit vos modifications.</translation>
    </message>
    <message id="previewSizeSection">
        <source>Subtitle Size in Video Preview</source>
        <translation>Taille des sous-titres dans l’aperçu vidéo</translation>
    </message>
    <message id="previewSizeNote">
        <source>Does not affect export — the subtitle size is set in your video editor.</source>
        <translation>N’affecte pas l’exportation — la taille des sous-titres se règle dans votre logiciel de montage.</translation>
    </message>
    <message id="sizeBasic">
        <source>Basic</source>
        <translation>Standard</translation>
    </message>
    <message id="sizeMedium">
        <source>Medium</source>
        <translation>Moyenne</translation>
    </message>
    <message id="sizeLarge">
        <source>Large</source>
        <translation>Grande</translation>
    </message>
    <message id="modelsSection">
        <source>Downloaded Models</source>
        <translation>Modèles téléchargés</translation>
    </message>
    <message id="notDownloaded">
        <source>not downloaded</source>
        <translation>non téléchargé</translation>
    </message>
    <message id="deleteModelHelp">
        <source>Delete model from disk</source>
        <translation>Supprimer le modèle du disque</translation>
    </message>
    <message id="downloadModelHelp">
        <source>Download model</source>
        <translation>Télécharger le modèle</translation>
    </message>
    <message id="deleteConfirmTitleFmt">
        <source>Delete model %@?</source>
        <translation>Supprimer le modèle %@ ?</translation>
    </message>
    <message id="deleteButtonFmt">
        <source>Delete (%@)</source>
        <translation>Supprimer (%@)</translation>
    </message>
    <message id="deleteConfirmMessage">
        <source>The model will be downloaded again on next use.</source>
        <translation>Le modèle sera de nouveau téléchargé lors de sa prochaine utilisation.</translation>
    </message>
    <message id="cancel">
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message id="modelSmall">
        <source>Small (fast, for testing)</source>
        <translation>Small (rapide, pour essayer)</translation>
    </message>
    <message id="modelTurboCompact">
        <source>Large v3 Turbo compact</source>
        <translation>Large v3 Turbo compact</translation>
    </message>
    <message id="modelTurbo">
        <source>Large v3 Turbo (recommended)</source>
        <translation>Large v3 Turbo (recommandé)</translation>
    </message>
    <message id="modelLarge">
        <source>Large v3 (most accurate, slow)</source>
        <translation>Large v3 (le plus précis, lent)</translation>
    </message>
    <message id="supportTab">
        <source>Support</source>
        <translation>Soutien</translation>
    </message>
    <message id="supportTitle">
        <source>Enjoying Vendra?</source>
        <translation>Vous aimez Vendra ?</translation>
    </message>
    <message id="supportMessage">
        <source>The app is free. If it saves you time, you can buy me a coffee — completely optional.</source>
        <translation>L’app est gratuite. Si elle vous fait gagner du temps, vous pouvez m’offrir un café — c’est entièrement facultatif.</translation>
    </message>
    <message id="supportButton">
        <source>Support on Ko-fi</source>
        <translation>Soutenir sur Ko-fi</translation>
    </message>
    <message id="donateLink">
        <source>Support</source>
        <translation>Soutenir</translation>
    </message>
    <message id="checkForUpdates">
        <source>Check for Updates…</source>
        <translation>Rechercher des mises à jour…</translation>
    </message>
    <message id="updateAvailableFmt">
        <source>Version %@ is available.</source>
        <translation>La version %@ est disponible.</translation>
    </message>
    <message id="updateDownloadButton">
        <source>Download</source>
        <translation>Télécharger</translation>
    </message>
    <message id="updateDismiss">
        <source>Not Now</source>
        <translation>Plus tard</translation>
    </message>
    <message id="updateUpToDateTitle">
        <source>You're up to date</source>
        <translation>Vous êtes à jour</translation>
    </message>
    <message id="updateUpToDateMessageFmt">
        <source>Vendra %@ is the latest version.</source>
        <translation>Vendra %@ est la dernière version.</translation>
    </message>
    <message id="updateCheckFailedTitle">
        <source>Check Failed</source>
        <translation>Échec de la vérification</translation>
    </message>
    <message id="updateCheckFailedMessage">
        <source>Couldn't check for a new version. Please try again later.</source>
        <translation>Impossible de vérifier si une nouvelle version existe. Veuillez réessayer plus tard.</translation>
    </message>
    <message id="updatesSection">
        <source>Updates</source>
        <translation>Mises à jour</translation>
    </message>
    <message id="autoCheckToggle">
        <source>Automatically check for updates</source>
        <translation>Rechercher automatiquement les mises à jour</translation>
    </message>
    <message id="currentVersionFmt">
        <source>Current version: %@</source>
        <translation>Version actuelle : %@</translation>
    </message>
    <message id="checkNowButton">
        <source>Check Now</source>
        <translation>Vérifier maintenant</translation>
    </message>
    <message id="pathsSection">
        <source>Paths</source>
        <translation>Emplacements</translation>
    </message>
    <message id="openPathTitle">
        <source>Open video</source>
        <translation>Ouverture des vidéos</translation>
    </message>
    <message id="openPathDefault">
        <source>Last used folder</source>
        <translation>Dernier dossier utilisé</translation>
    </message>
    <message id="exportPathTitle">
        <source>Export SRT</source>
        <translation>Exportation SRT</translation>
    </message>
    <message id="exportPathDefault">
        <source>Source video folder</source>
        <translation>Dossier de la vidéo source</translation>
    </message>
    <message id="resetPathHelp">
        <source>Restore default behavior</source>
        <translation>Rétablir le comportement par défaut</translation>
    </message>
    <message id="choosePathHelp">
        <source>Choose a custom folder</source>
        <translation>Choisir un dossier personnalisé</translation>
    </message>
    <message id="chooseFolderPrompt">
        <source>Choose Folder</source>
        <translation>Choisir le dossier</translation>
    </message>
    <message id="generalTab">
        <source>General</source>
        <translation>Général</translation>
    </message>
    <message id="languageSection">
        <source>App Language</source>
        <translation>Langue de l’app</translation>
    </message>
    <message id="langSystem">
        <source>System default</source>
        <translation>Selon le système</translation>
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
        <translation>Début</translation>
    </message>
    <message id="colEnd">
        <source>End</source>
        <translation>Fin</translation>
    </message>
    <message id="colDuration">
        <source>Length</source>
        <translation>Durée</translation>
    </message>
    <message id="colText">
        <source>Text</source>
        <translation>Texte</translation>
    </message>
    <message id="cpsHelp">
        <source>Characters per second</source>
        <translation>Caractères par seconde</translation>
    </message>
    <message id="cpsHelpHigh">
        <source>Subtitle is too fast to read — consider shortening the text.</source>
        <translation>Le sous-titre défile trop vite pour être lu — pensez à raccourcir le texte.</translation>
    </message>
    <message id="exportFailedFmt">
        <source>Export failed: %@</source>
        <translation>Échec de l’exportation : %@</translation>
    </message>
    <message id="downloadFailedFmt">
        <source>Model download failed: %@</source>
        <translation>Échec du téléchargement du modèle : %@</translation>
    </message>
    <message id="saveProjectFailedFmt">
        <source>Saving the project failed: %@</source>
        <translation>Échec de l’enregistrement du projet : %@</translation>
    </message>
    <message id="openProjectFailedFmt">
        <source>Opening the project failed: %@</source>
        <translation>Échec de l’ouverture du projet : %@</translation>
    </message>
    <message id="importSRTFailedFmt">
        <source>SRT import failed: %@</source>
        <translation>Échec de l’importation du SRT : %@</translation>
    </message>
    <message id="menuFile">
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message id="menuEdit">
        <source>Edit</source>
        <translation>Édition</translation>
    </message>
    <message id="menuHelp">
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message id="quitApp">
        <source>Quit Vendra</source>
        <translation>Quitter Vendra</translation>
    </message>
    <message id="undo">
        <source>Undo</source>
        <translation>Annuler</translation>
    </message>
    <message id="redo">
        <source>Redo</source>
        <translation>Rétablir</translation>
    </message>
    <message id="aboutVendra">
        <source>About Vendra</source>
        <translation>À propos de Vendra</translation>
    </message>
    <message id="aboutMessageFmt">
        <source>Version %@. Subtitles from the speech in your videos, made on your own computer.</source>
        <translation>Version %@. Des sous-titres tirés de la parole de vos vidéos, créés sur votre propre ordinateur.</translation>
    </message>
    <message id="play">
        <source>Play</source>
        <translation>Lire</translation>
    </message>
    <message id="pause">
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message id="filterMedia">
        <source>Video and audio files</source>
        <translation>Fichiers vidéo et audio</translation>
    </message>
    <message id="filterSRT">
        <source>SRT subtitles</source>
        <translation>Sous-titres SRT</translation>
    </message>
    <message id="filterProject">
        <source>Vendra projects</source>
        <translation>Projets Vendra</translation>
    </message>
    <message id="moveCueTitle">
        <source>Move the whole subtitle?</source>
        <translation>Déplacer tout le sous-titre ?</translation>
    </message>
    <message id="startAfterEndMessageFmt">
        <source>The start %@ lies after the subtitle’s end %@. Move the whole subtitle so that it starts there and keeps its length of %.1f s?</source>
        <translation>Le début %@ se situe après la fin du sous-titre %@. Déplacer tout le sous-titre pour qu’il commence là et garde sa durée de %.1f s ?</translation>
    </message>
    <message id="endBeforeStartMessageFmt">
        <source>The end %@ lies before the subtitle’s start %@. Move the whole subtitle so that it ends there and keeps its length of %.1f s?</source>
        <translation>La fin %@ se situe avant le début du sous-titre %@. Déplacer tout le sous-titre pour qu’il se termine là et garde sa durée de %.1f s ?</translation>
    </message>
    <message id="moveCueButton">
        <source>Move Subtitle</source>
        <translation>Déplacer le sous-titre</translation>
    </message>
    <message id="pastVideoEndTitle">
        <source>After the end of the video</source>
        <translation>Après la fin de la vidéo</translation>
    </message>
    <message id="pastVideoEndMessageFmt">
        <source>The video is only %@ long, so no subtitle can be shown at %@.</source>
        <translation>La vidéo ne dure que %@ : aucun sous-titre ne peut s’afficher à %@.</translation>
    </message>
    <message id="endAtVideoEndButton">
        <source>End at the Video’s End</source>
        <translation>Finir à la fin de la vidéo</translation>
    </message>
    <message id="timeFormatHint">
        <source>Type a time as hours:minutes:seconds,milliseconds — for example 00:01:05,250.</source>
        <translation>Saisissez un temps sous la forme heures:minutes:secondes,millisecondes — par exemple 00:01:05,250.</translation>
    </message>
    <message id="replaceWorkTitle">
        <source>Save the changes to the current subtitles?</source>
        <translation>Enregistrer les modifications des sous-titres actuels ?</translation>
    </message>
    <message id="replaceWorkMessage">
        <source>What you open now replaces them. If you don’t save, your changes will be lost.</source>
        <translation>Ce que vous ouvrez maintenant les remplace. Si vous n’enregistrez pas, vos modifications seront perdues.</translation>
    </message>
    <message id="restoreWorkTitle">
        <source>Restore unsaved work?</source>
        <translation>Restaurer le travail non enregistré ?</translation>
    </message>
    <message id="restoreWorkMessageFmt">
        <source>Vendra did not close properly last time. It kept a copy of %d unsaved subtitles from %@.</source>
        <translation>Vendra ne s’est pas fermé correctement la dernière fois. Une copie de %d sous-titres non enregistrés du %@ a été conservée.</translation>
    </message>
    <message id="restoreButton">
        <source>Restore</source>
        <translation>Restaurer</translation>
    </message>
    <message id="discardButton">
        <source>Discard</source>
        <translation>Supprimer</translation>
    </message>
    <message id="overlapHelpFmt">
        <source>On screen at the same time as subtitle %d (%@ – %@): their times overlap.</source>
        <translation>À l’écran en même temps que le sous-titre %d (%@ – %@) : leurs temps se chevauchent.</translation>
    </message>
    <message id="durationHelp">
        <source>Length</source>
        <translation>Durée</translation>
    </message>
    <message id="durationShortFmt">
        <source>Shorter than the rules’ minimum of %.1f s — hard to read in time.</source>
        <translation>Plus court que le minimum des règles de %.1f s — difficile à lire à temps.</translation>
    </message>
    <message id="durationLongFmt">
        <source>Longer than the rules’ maximum of %.1f s.</source>
        <translation>Plus long que le maximum des règles de %.1f s.</translation>
    </message>
    <message id="lineTooLongFmt">
        <source>Line %d has %d characters; the rules allow %d.</source>
        <translation>La ligne %d compte %d caractères ; les règles en permettent %d.</translation>
    </message>
    <message id="tooManyLinesFmt">
        <source>%d lines; the rules allow %d.</source>
        <translation>%d lignes ; les règles en permettent %d.</translation>
    </message>
    <message id="rulesNoteImported">
        <source>These subtitles were not transcribed here, so the rules only mark what breaks them. Re-segment to split and time them by the rules.</source>
        <translation>Ces sous-titres n’ont pas été transcrits ici : les règles signalent seulement ce qui les enfreint. Re-segmentez pour les découper et les synchroniser selon les règles.</translation>
    </message>
    <message id="resegmentButton">
        <source>Re-segment with These Rules</source>
        <translation>Re-segmenter selon ces règles</translation>
    </message>
    <message id="errNoConnection">
        <source>Vendra could not reach the server the model is downloaded from. Check your internet connection and try again.</source>
        <translation>Vendra n’a pas pu joindre le serveur d’où le modèle est téléchargé. Vérifiez votre connexion à Internet et réessayez.</translation>
    </message>
    <message id="errServerStatusFmt">
        <source>The model server refused the download (error %d). Try again later.</source>
        <translation>Le serveur du modèle a refusé le téléchargement (erreur %d). Réessayez plus tard.</translation>
    </message>
    <message id="errDownloadDamaged">
        <source>The model download arrived incomplete or damaged. Try again.</source>
        <translation>Le modèle téléchargé est arrivé incomplet ou endommagé. Réessayez.</translation>
    </message>
    <message id="errModelDamaged">
        <source>The model on disk cannot be used. Delete it under Settings › Models and download it again.</source>
        <translation>Le modèle sur le disque est inutilisable. Supprimez-le dans Réglages › Modèles et téléchargez-le à nouveau.</translation>
    </message>
    <message id="errDiskFull">
        <source>There is not enough free space on the disk. Free some space and try again.</source>
        <translation>L’espace libre sur le disque est insuffisant. Libérez de la place et réessayez.</translation>
    </message>
    <message id="errNoPermission">
        <source>Vendra is not allowed to use this file or folder. Check its permissions, or choose another place.</source>
        <translation>Vendra n’a pas le droit d’utiliser ce fichier ou ce dossier. Vérifiez ses autorisations ou choisissez un autre emplacement.</translation>
    </message>
    <message id="errFileMissing">
        <source>The file or folder no longer exists. It may have been moved or deleted.</source>
        <translation>Le fichier ou le dossier n’existe plus. Il a peut-être été déplacé ou supprimé.</translation>
    </message>
    <message id="errIsFolder">
        <source>A folder was chosen where a file is needed. Choose a file.</source>
        <translation>Un dossier a été choisi là où il faut un fichier. Choisissez un fichier.</translation>
    </message>
    <message id="errMediaMissing">
        <source>The video file cannot be found. It may have been moved or deleted; open it again.</source>
        <translation>Le fichier vidéo est introuvable. Il a peut-être été déplacé ou supprimé ; ouvrez-le à nouveau.</translation>
    </message>
    <message id="errMediaUnreadable">
        <source>This file is not a video or audio file Vendra can read, or it is damaged. Try another file or convert it.</source>
        <translation>Ce fichier n’est pas une vidéo ou un son que Vendra sait lire, ou il est endommagé. Essayez un autre fichier ou convertissez-le.</translation>
    </message>
    <message id="errNoAudio">
        <source>This video has no sound track, so there is nothing to transcribe.</source>
        <translation>Cette vidéo n’a pas de piste son : il n’y a rien à transcrire.</translation>
    </message>
    <message id="errNotAProject">
        <source>This file is not a Vendra project, or it is damaged.</source>
        <translation>Ce fichier n’est pas un projet Vendra, ou il est endommagé.</translation>
    </message>
    <message id="errOutOfMemory">
        <source>There is not enough memory for this. Close other programs, or choose a smaller model.</source>
        <translation>La mémoire est insuffisante. Fermez d’autres programmes ou choisissez un modèle plus petit.</translation>
    </message>
    <message id="errRecognition">
        <source>The speech recognition stopped with an error. Try again, or choose another model.</source>
        <translation>La reconnaissance vocale s’est arrêtée sur une erreur. Réessayez ou choisissez un autre modèle.</translation>
    </message>
    <message id="errUnexpected">
        <source>Something unexpected went wrong. Try again; the details say what happened.</source>
        <translation>Un problème inattendu est survenu. Réessayez ; les détails indiquent ce qui s’est passé.</translation>
    </message>
    <message id="detailsButton">
        <source>Details…</source>
        <translation>Détails…</translation>
    </message>
    <message id="statusConnecting">
        <source>Connecting…</source>
        <translation>Connexion…</translation>
    </message>
    <message id="downloadConfirmTitle">
        <source>Download the model?</source>
        <translation>Télécharger le modèle ?</translation>
    </message>
    <message id="downloadConfirmMessageFmt">
        <source>%@ is not on this computer yet. Vendra will download %@ and keep %@ on the disk.</source>
        <translation>%@ n’est pas encore sur cet ordinateur. Vendra va télécharger %@ et occuper %@ sur le disque.</translation>
    </message>
    <message id="downloadButton">
        <source>Download</source>
        <translation>Télécharger</translation>
    </message>
    <message id="modelSizesFmt">
        <source>Download %@ · on disk %@</source>
        <translation>Téléchargement %@ · sur le disque %@</translation>
    </message>
    <message id="modelOnDiskFmt">
        <source>On disk: %@</source>
        <translation>Sur le disque : %@</translation>
    </message>
    <message id="importWebVTT">
        <source>Import WebVTT…</source>
        <translation>Importer un WebVTT…</translation>
    </message>
    <message id="exportWebVTT">
        <source>Export WebVTT</source>
        <translation>Exporter en WebVTT</translation>
    </message>
    <message id="filterWebVTT">
        <source>WebVTT subtitles</source>
        <translation>Sous-titres WebVTT</translation>
    </message>
    <message id="importWebVTTFailedFmt">
        <source>WebVTT import failed: %@</source>
        <translation>Échec de l’importation du WebVTT : %@</translation>
    </message>
    <message id="errNotWebVTT">
        <source>This file does not hold WebVTT subtitles in UTF-8, or it is damaged. The details name the line.</source>
        <translation>Ce fichier ne contient pas de sous-titres WebVTT en UTF-8, ou il est endommagé. Les détails indiquent la ligne.</translation>
    </message>
    <message id="openRecent">
        <source>Open Recent</source>
        <translation>Ouvrir un élément récent</translation>
    </message>
    <message id="clearRecent">
        <source>Clear Menu</source>
        <translation>Effacer le menu</translation>
    </message>
    <message id="menuView">
        <source>View</source>
        <translation>Présentation</translation>
    </message>
    <message id="fitTimeline">
        <source>Fit Whole Recording</source>
        <translation>Ajuster tout l’enregistrement</translation>
    </message>
    <message id="menuTiming">
        <source>Timing</source>
        <translation>Synchronisation</translation>
    </message>
    <message id="playPause">
        <source>Play/Pause</source>
        <translation>Lecture/pause</translation>
    </message>
    <message id="playCue">
        <source>Play Subtitle</source>
        <translation>Lire le sous-titre</translation>
    </message>
    <message id="nextCue">
        <source>Next Subtitle</source>
        <translation>Sous-titre suivant</translation>
    </message>
    <message id="previousCue">
        <source>Previous Subtitle</source>
        <translation>Sous-titre précédent</translation>
    </message>
    <message id="moveStartMenu">
        <source>Move Start</source>
        <translation>Déplacer le début</translation>
    </message>
    <message id="moveEndMenu">
        <source>Move End</source>
        <translation>Déplacer la fin</translation>
    </message>
    <message id="moveCueMenu">
        <source>Move Subtitle</source>
        <translation>Déplacer le sous-titre</translation>
    </message>
    <message id="stepEarlier">
        <source>100 ms Earlier</source>
        <translation>100 ms plus tôt</translation>
    </message>
    <message id="stepLater">
        <source>100 ms Later</source>
        <translation>100 ms plus tard</translation>
    </message>
    <message id="frameEarlier">
        <source>One Frame Earlier</source>
        <translation>Une image plus tôt</translation>
    </message>
    <message id="frameLater">
        <source>One Frame Later</source>
        <translation>Une image plus tard</translation>
    </message>
    <message id="moveRefused">
        <source>That would leave the subtitle shorter than 0.1 s, start it before 0:00 or end it after the video.</source>
        <translation>Le sous-titre durerait moins de 0,1 s, commencerait avant 0:00 ou finirait après la vidéo.</translation>
    </message>
    <message id="splitCue">
        <source>Split at Playhead</source>
        <translation>Scinder à la position de lecture</translation>
    </message>
    <message id="splitRefused">
        <source>To split, put the playhead inside the selected subtitle, at least 0.1 s from its start and its end.</source>
        <translation>Pour scinder, placez la position de lecture dans le sous-titre sélectionné, à au moins 0,1 s de son début et de sa fin.</translation>
    </message>
    <message id="splitAtCursorRefused">
        <source>To split at the text cursor, put it between two words; each part must last at least 0.1 s.</source>
        <translation>Pour scinder au curseur de texte, placez-le entre deux mots ; chaque partie doit durer au moins 0,1 s.</translation>
    </message>
    <message id="mergeCues">
        <source>Merge with Next</source>
        <translation>Fusionner avec le suivant</translation>
    </message>
    <message id="shiftTimes">
        <source>Shift Times…</source>
        <translation>Décaler les temps…</translation>
    </message>
    <message id="shiftPrompt">
        <source>Move the selected subtitles by this many seconds (negative moves them earlier):</source>
        <translation>Décaler les sous-titres sélectionnés de ce nombre de secondes (négatif : plus tôt) :</translation>
    </message>
    <message id="shiftRefused">
        <source>That would move a subtitle before 0:00.</source>
        <translation>Un sous-titre commencerait avant 0:00.</translation>
    </message>
    <message id="findReplace">
        <source>Find and Replace…</source>
        <translation>Rechercher et remplacer…</translation>
    </message>
    <message id="findLabel">
        <source>Find:</source>
        <translation>Rechercher :</translation>
    </message>
    <message id="replaceLabel">
        <source>Replace with:</source>
        <translation>Remplacer par :</translation>
    </message>
    <message id="matchCase">
        <source>Match case</source>
        <translation>Respecter la casse</translation>
    </message>
    <message id="wholeWords">
        <source>Whole words</source>
        <translation>Mots entiers</translation>
    </message>
    <message id="findNext">
        <source>Find Next</source>
        <translation>Suivant</translation>
    </message>
    <message id="replaceOne">
        <source>Replace</source>
        <translation>Remplacer</translation>
    </message>
    <message id="replaceAllButton">
        <source>Replace All</source>
        <translation>Tout remplacer</translation>
    </message>
    <message id="notFound">
        <source>Not found.</source>
        <translation>Introuvable.</translation>
    </message>
    <message id="replacedCountFmt">
        <source>Replaced: %d</source>
        <translation>Remplacements : %d</translation>
    </message>
</context>
</TS>
