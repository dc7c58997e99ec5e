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
        <source>Generates Czech subtitles timed by readability rules.</source>
        <translation>Génère des sous-titres tchèques synchronisés selon des règles de lisibilité.</translation>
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
        <source>Export subtitles as SRT for Final Cut Pro</source>
        <translation>Exporter les sous-titres en SRT pour Final Cut Pro</translation>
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
        <source>Rule changes apply to finished subtitles immediately.</source>
        <translation>Les modifications des règles s’appliquent immédiatement aux sous-titres terminés.</translation>
    </message>
    <message id="previewSizeSection">
        <source>Subtitle Size in Video Preview</source>
        <translation>Taille des sous-titres dans l’aperçu vidéo</translation>
    </message>
    <message id="previewSizeNote">
        <source>Does not affect export — subtitle size is set in Final Cut.</source>
        <translation>N’affecte pas l’exportation — la taille des sous-titres se règle dans Final Cut.</translation>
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
        <source>Large v3 Turbo compact (632 MB)</source>
        <translation>Large v3 Turbo compact (632 Mo)</translation>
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
</context>
</TS>
