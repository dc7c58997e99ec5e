<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name></name>
    <message id="dropTitle">
        <source>Drop a video (or audio) here</source>
        <translation>Arrastra aquí un vídeo (o audio)</translation>
    </message>
    <message id="dropSubtitle">
        <source>Generates subtitles in the speech language chosen in the toolbar, timed by readability rules.</source>
        <translation>Genera subtítulos en el idioma del habla elegido en la barra, sincronizados según las reglas de legibilidad.</translation>
    </message>
    <message id="chooseFile">
        <source>Choose File and Create Subtitles</source>
        <translation>Elegir archivo y crear subtítulos</translation>
    </message>
    <message id="statusReady">
        <source>Ready</source>
        <translation>Listo</translation>
    </message>
    <message id="statusDownloadingFmt">
        <source>Downloading model… %d %%</source>
        <translation>Descargando modelo… %d %%</translation>
    </message>
    <message id="statusLoadingModelFmt">
        <source>Loading model… %d %%</source>
        <translation>Cargando modelo… %d %%</translation>
    </message>
    <message id="statusExtracting">
        <source>Extracting audio…</source>
        <translation>Extrayendo audio…</translation>
    </message>
    <message id="statusTranscribingFmt">
        <source>Transcribing… %d %%</source>
        <translation>Transcribiendo… %d %%</translation>
    </message>
    <message id="statusDoneFmt">
        <source>Done — %d subtitles</source>
        <translation>Listo — %d subtítulos</translation>
    </message>
    <message id="modelPicker">
        <source>Model</source>
        <translation>Modelo</translation>
    </message>
    <message id="audioLanguage">
        <source>Transcription language</source>
        <translation>Idioma de la transcripción</translation>
    </message>
    <message id="autoDetect">
        <source>Auto-detect</source>
        <translation>Detectar automáticamente</translation>
    </message>
    <message id="audioFollowApp">
        <source>Follow app language</source>
        <translation>Según el idioma de la app</translation>
    </message>
    <message id="regenerate">
        <source>Regenerate</source>
        <translation>Regenerar</translation>
    </message>
    <message id="regenerateHelp">
        <source>Transcribe the video again with the selected model</source>
        <translation>Volver a transcribir el vídeo con el modelo seleccionado</translation>
    </message>
    <message id="sidebarToggle">
        <source>Sidebar</source>
        <translation>Barra lateral</translation>
    </message>
    <message id="sidebarToggleHelp">
        <source>Show or hide the sidebar</source>
        <translation>Mostrar u ocultar la barra lateral</translation>
    </message>
    <message id="exportSRT">
        <source>Export SRT</source>
        <translation>Exportar SRT</translation>
    </message>
    <message id="exportSRTHelp">
        <source>Export subtitles as SRT for your video editor</source>
        <translation>Exportar los subtítulos como SRT para tu editor de vídeo</translation>
    </message>
    <message id="appSettings">
        <source>Settings</source>
        <translation>Ajustes</translation>
    </message>
    <message id="openVideo">
        <source>Open Video (transcribe)</source>
        <translation>Abrir vídeo (transcribir)</translation>
    </message>
    <message id="openVideoHelp">
        <source>Load a video and create subtitles</source>
        <translation>Cargar un vídeo y crear subtítulos</translation>
    </message>
    <message id="openVideoNoTranscription">
        <source>Open Video without transcription</source>
        <translation>Abrir vídeo sin transcripción</translation>
    </message>
    <message id="importSRT">
        <source>Import SRT…</source>
        <translation>Importar SRT…</translation>
    </message>
    <message id="addCue">
        <source>Add subtitle</source>
        <translation>Añadir subtítulo</translation>
    </message>
    <message id="deleteCue">
        <source>Delete subtitle</source>
        <translation>Eliminar subtítulo</translation>
    </message>
    <message id="duplicateCue">
        <source>Duplicate subtitle</source>
        <translation>Duplicar subtítulo</translation>
    </message>
    <message id="setStartHere">
        <source>Start here</source>
        <translation>Empezar aquí</translation>
    </message>
    <message id="setStartHereHelp">
        <source>Set the subtitle start to the current video position</source>
        <translation>Fijar el inicio del subtítulo en la posición actual del vídeo</translation>
    </message>
    <message id="setEndHere">
        <source>End here</source>
        <translation>Terminar aquí</translation>
    </message>
    <message id="setEndHereHelp">
        <source>Set the subtitle end to the current video position</source>
        <translation>Fijar el final del subtítulo en la posición actual del vídeo</translation>
    </message>
    <message id="projectMenu">
        <source>Project</source>
        <translation>Proyecto</translation>
    </message>
    <message id="saveProject">
        <source>Save Project</source>
        <translation>Guardar proyecto</translation>
    </message>
    <message id="saveProjectHelp">
        <source>Save the project to continue later</source>
        <translation>Guardar el proyecto para continuar más tarde</translation>
    </message>
    <message id="saveProjectAs">
        <source>Save Project As…</source>
        <translation>Guardar proyecto como…</translation>
    </message>
    <message id="openProject">
        <source>Open Project…</source>
        <translation>Abrir proyecto…</translation>
    </message>
    <message id="openProjectHelp">
        <source>Open a previously saved project</source>
        <translation>Abrir un proyecto guardado anteriormente</translation>
    </message>
    <message id="missingVideoNote">
        <source>The video was not found at its original location — subtitles can be edited and exported, but preview and regeneration are unavailable.</source>
        <translation>No se encontró el vídeo en su ubicación original: los subtítulos se pueden editar y exportar, pero la vista previa y la regeneración no están disponibles.</translation>
    </message>
    <message id="unsavedBadge">
        <source>unsaved</source>
        <translation>sin guardar</translation>
    </message>
    <message id="quitSaveTitle">
        <source>Save project changes before quitting?</source>
        <translation>¿Guardar los cambios del proyecto antes de salir?</translation>
    </message>
    <message id="quitSaveMessage">
        <source>If you don't save, your changes will be lost.</source>
        <translation>Si no guardas, se perderán los cambios.</translation>
    </message>
    <message id="saveButton">
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message id="dontSaveButton">
        <source>Don't Save</source>
        <translation>No guardar</translation>
    </message>
    <message id="keepSubtitlesTitle">
        <source>Keep existing subtitles?</source>
        <translation>¿Conservar los subtítulos existentes?</translation>
    </message>
    <message id="keepSubtitlesMessage">
        <source>This video already has subtitles. Do you want to keep them or delete them?</source>
        <translation>Este vídeo ya tiene subtítulos. ¿Quieres conservarlos o eliminarlos?</translation>
    </message>
    <message id="keepSubtitlesKeep">
        <source>Keep Subtitles</source>
        <translation>Conservar subtítulos</translation>
    </message>
    <message id="keepSubtitlesDelete">
        <source>Delete Subtitles</source>
        <translation>Eliminar subtítulos</translation>
    </message>
    <message id="longVideoTitle">
        <source>Very Long Recording</source>
        <translation>Grabación muy larga</translation>
    </message>
    <message id="longVideoMessageFmt">
        <source>This recording is %d minutes long. Transcription keeps all audio in memory — it may use over %@ of RAM and take a while. Continue?</source>
        <translation>Esta grabación dura %d minutos. La transcripción mantiene todo el audio en memoria: puede usar más de %@ de RAM y tardar bastante. ¿Continuar?</translation>
    </message>
    <message id="continueButton">
        <source>Continue</source>
        <translation>Continuar</translation>
    </message>
    <message id="rulesSection">
        <source>Subtitle Rules</source>
        <translation>Reglas de subtítulos</translation>
    </message>
    <message id="maxCharsPerLineFmt">
        <source>Max characters per line: %d</source>
        <translation>Máx. caracteres por línea: %d</translation>
    </message>
    <message id="maxLinesFmt">
        <source>Max lines: %d</source>
        <translation>Máx. líneas: %d</translation>
    </message>
    <message id="maxCPSFmt">
        <source>Max characters/s (CPS): %d</source>
        <translation>Máx. caracteres/s (CPS): %d</translation>
    </message>
    <message id="minDurationFmt">
        <source>Min duration: %.1f s</source>
        <translation>Duración mín.: %.1f s</translation>
    </message>
    <message id="maxDurationFmt">
        <source>Max duration: %.1f s</source>
        <translation>Duración máx.: %.1f s</translation>
    </message>
    <message id="pauseBreakFmt">
        <source>Pause break: %.1f s</source>
        <translation>Corte por pausa: %.1f s</translation>
    </message>
    <message id="rulesNote">
        <source>Changing a rule makes the transcribed subtitles again at once; Undo brings back your edits.</source>
        <translation>Cambiar una regla vuelve a crear al instante los subtítulos transcritos; Deshacer recupera tus ediciones.</translation>
    </message>
    <message id="previewSizeSection">
        <source>Subtitle Size in Video Preview</source>
        <translation>Tamaño de los subtítulos en la vista previa</translation>
    </message>
    <message id="previewSizeNote">
        <source>Does not affect export — the subtitle size is set in your video editor.</source>
        <translation>No afecta a la exportación: el tamaño de los subtítulos se define en tu editor de vídeo.</translation>
    </message>
    <message id="sizeBasic">
        <source>Basic</source>
        <translation>Básico</translation>
    </message>
    <message id="sizeMedium">
        <source>Medium</source>
        <translation>Mediano</translation>
    </message>
    <message id="sizeLarge">
        <source>Large</source>
        <translation>Grande</translation>
    </message>
    <message id="modelsSection">
        <source>Downloaded Models</source>
        <translation>Modelos descargados</translation>
    </message>
    <message id="notDownloaded">
        <source>not downloaded</source>
        <translation>no descargado</translation>
    </message>
    <message id="deleteModelHelp">
        <source>Delete model from disk</source>
        <translation>Eliminar el modelo del disco</translation>
    </message>
    <message id="downloadModelHelp">
        <source>Download model</source>
        <translation>Descargar modelo</translation>
    </message>
    <message id="deleteConfirmTitleFmt">
        <source>Delete model %@?</source>
        <translation>¿Eliminar el modelo %@?</translation>
    </message>
    <message id="deleteButtonFmt">
        <source>Delete (%@)</source>
        <translation>Eliminar (%@)</translation>
    </message>
    <message id="deleteConfirmMessage">
        <source>The model will be downloaded again on next use.</source>
        <translation>El modelo se volverá a descargar la próxima vez que se use.</translation>
    </message>
    <message id="cancel">
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message id="modelSmall">
        <source>Small (fast, for testing)</source>
        <translation>Small (rápido, para pruebas)</translation>
    </message>
    <message id="modelTurboCompact">
        <source>Large v3 Turbo compact</source>
        <translation>Large v3 Turbo compacto</translation>
    </message>
    <message id="modelTurbo">
        <source>Large v3 Turbo (recommended)</source>
        <translation>Large v3 Turbo (recomendado)</translation>
    </message>
    <message id="modelLarge">
        <source>Large v3 (most accurate, slow)</source>
        <translation>Large v3 (el más preciso, lento)</translation>
    </message>
    <message id="supportTab">
        <source>Support</source>
        <translation>Apoyo</translation>
    </message>
    <message id="supportTitle">
        <source>Enjoying Vendra?</source>
        <translation>¿Te gusta Vendra?</translation>
    </message>
    <message id="supportMessage">
        <source>The app is free. If it saves you time, you can buy me a coffee — completely optional.</source>
        <translation>La app es gratuita. Si te ahorra tiempo, puedes invitarme a un café; es totalmente opcional.</translation>
    </message>
    <message id="supportButton">
        <source>Support on Ko-fi</source>
        <translation>Apoyar en Ko-fi</translation>
    </message>
    <message id="donateLink">
        <source>Support</source>
        <translation>Apoyar</translation>
    </message>
    <message id="checkForUpdates">
        <source>Check for Updates…</source>
        <translation>Buscar actualizaciones…</translation>
    </message>
    <message id="updateAvailableFmt">
        <source>Version %@ is available.</source>
        <translation>La versión %@ está disponible.</translation>
    </message>
    <message id="updateDownloadButton">
        <source>Download</source>
        <translation>Descargar</translation>
    </message>
    <message id="updateDismiss">
        <source>Not Now</source>
        <translation>Ahora no</translation>
    </message>
    <message id="updateUpToDateTitle">
        <source>You're up to date</source>
        <translation>Tienes la última versión</translation>
    </message>
    <message id="updateUpToDateMessageFmt">
        <source>Vendra %@ is the latest version.</source>
        <translation>Vendra %@ es la versión más reciente.</translation>
    </message>
    <message id="updateCheckFailedTitle">
        <source>Check Failed</source>
        <translation>No se pudo comprobar</translation>
    </message>
    <message id="updateCheckFailedMessage">
        <source>Couldn't check for a new version. Please try again later.</source>
        <translation>No se pudo comprobar si hay una versión nueva. Inténtalo de nuevo más tarde.</translation>
    </message>
    <message id="updatesSection">
        <source>Updates</source>
        <translation>Actualizaciones</translation>
    </message>
    <message id="autoCheckToggle">
        <source>Automatically check for updates</source>
        <translation>Buscar actualizaciones automáticamente</translation>
    </message>
    <message id="currentVersionFmt">
        <source>Current version: %@</source>
        <translation>Versión actual: %@</translation>
    </message>
    <message id="checkNowButton">
        <source>Check Now</source>
        <translation>Comprobar ahora</translation>
    </message>
    <message id="pathsSection">
        <source>Paths</source>
        <translation>Carpetas</translation>
    </message>
    <message id="openPathTitle">
        <source>Open video</source>
        <translation>Abrir vídeo</translation>
    </message>
    <message id="openPathDefault">
        <source>Last used folder</source>
        <translation>Última carpeta usada</translation>
    </message>
    <message id="exportPathTitle">
        <source>Export SRT</source>
        <translation>Exportar SRT</translation>
    </message>
    <message id="exportPathDefault">
        <source>Source video folder</source>
        <translation>Carpeta del vídeo de origen</translation>
    </message>
    <message id="resetPathHelp">
        <source>Restore default behavior</source>
        <translation>Restablecer el comportamiento predeterminado</translation>
    </message>
    <message id="choosePathHelp">
        <source>Choose a custom folder</source>
        <translation>Elegir una carpeta personalizada</translation>
    </message>
    <message id="chooseFolderPrompt">
        <source>Choose Folder</source>
        <translation>Elegir carpeta</translation>
    </message>
    <message id="generalTab">
        <source>General</source>
        <translation>General</translation>
    </message>
    <message id="languageSection">
        <source>App Language</source>
        <translation>Idioma de la app</translation>
    </message>
    <message id="langSystem">
        <source>System default</source>
        <translation>Según el sistema</translation>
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
        <translation>Inicio</translation>
    </message>
    <message id="colEnd">
        <source>End</source>
        <translation>Fin</translation>
    </message>
    <message id="colDuration">
        <source>Length</source>
        <translation>Duración</translation>
    </message>
    <message id="colText">
        <source>Text</source>
        <translation>Texto</translation>
    </message>
    <message id="cpsHelp">
        <source>Characters per second</source>
        <translation>Caracteres por segundo</translation>
    </message>
    <message id="cpsHelpHigh">
        <source>Subtitle is too fast to read — consider shortening the text.</source>
        <translation>El subtítulo va demasiado rápido para leerlo: considera acortar el texto.</translation>
    </message>
    <message id="exportFailedFmt">
        <source>Export failed: %@</source>
        <translation>Error al exportar: %@</translation>
    </message>
    <message id="downloadFailedFmt">
        <source>Model download failed: %@</source>
        <translation>Error al descargar el modelo: %@</translation>
    </message>
    <message id="saveProjectFailedFmt">
        <source>Saving the project failed: %@</source>
        <translation>Error al guardar el proyecto: %@</translation>
    </message>
    <message id="openProjectFailedFmt">
        <source>Opening the project failed: %@</source>
        <translation>Error al abrir el proyecto: %@</translation>
    </message>
    <message id="importSRTFailedFmt">
        <source>SRT import failed: %@</source>
        <translation>Error al importar el SRT: %@</translation>
    </message>
    <message id="menuFile">
        <source>File</source>
        <translation>Archivo</translation>
    </message>
    <message id="menuEdit">
        <source>Edit</source>
        <translation>Editar</translation>
    </message>
    <message id="menuHelp">
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message id="quitApp">
        <source>Quit Vendra</source>
        <translation>Salir de Vendra</translation>
    </message>
    <message id="undo">
        <source>Undo</source>
        <translation>Deshacer</translation>
    </message>
    <message id="redo">
        <source>Redo</source>
        <translation>Rehacer</translation>
    </message>
    <message id="aboutVendra">
        <source>About Vendra</source>
        <translation>Acerca de Vendra</translation>
    </message>
    <message id="aboutMessageFmt">
        <source>Version %@. Subtitles from the speech in your videos, made on your own computer.</source>
        <translation>Versión %@. Subtítulos a partir del habla de tus vídeos, creados en tu propio ordenador.</translation>
    </message>
    <message id="play">
        <source>Play</source>
        <translation>Reproducir</translation>
    </message>
    <message id="pause">
        <source>Pause</source>
        <translation>Pausa</translation>
    </message>
    <message id="filterMedia">
        <source>Video and audio files</source>
        <translation>Archivos de vídeo y audio</translation>
    </message>
    <message id="filterSRT">
        <source>SRT subtitles</source>
        <translation>Subtítulos SRT</translation>
    </message>
    <message id="filterProject">
        <source>Vendra projects</source>
        <translation>Proyectos de Vendra</translation>
    </message>
    <message id="moveCueTitle">
        <source>Move the whole subtitle?</source>
        <translation>¿Mover todo el subtítulo?</translation>
    </message>
    <message id="startAfterEndMessageFmt">
        <source>The start %@ lies after the subtitle’s end %@. Move the whole subtitle so that it starts there and keeps its length of %.1f s?</source>
        <translation>El inicio %@ queda después del final del subtítulo %@. ¿Mover todo el subtítulo para que empiece ahí y conserve su duración de %.1f s?</translation>
    </message>
    <message id="endBeforeStartMessageFmt">
        <source>The end %@ lies before the subtitle’s start %@. Move the whole subtitle so that it ends there and keeps its length of %.1f s?</source>
        <translation>El final %@ queda antes del inicio del subtítulo %@. ¿Mover todo el subtítulo para que termine ahí y conserve su duración de %.1f s?</translation>
    </message>
    <message id="moveCueButton">
        <source>Move Subtitle</source>
        <translation>Mover subtítulo</translation>
    </message>
    <message id="pastVideoEndTitle">
        <source>After the end of the video</source>
        <translation>Después del final del vídeo</translation>
    </message>
    <message id="pastVideoEndMessageFmt">
        <source>The video is only %@ long, so no subtitle can be shown at %@.</source>
        <translation>El vídeo solo dura %@, así que no se puede mostrar ningún subtítulo en %@.</translation>
    </message>
    <message id="endAtVideoEndButton">
        <source>End at the Video’s End</source>
        <translation>Terminar al final del vídeo</translation>
    </message>
    <message id="timeFormatHint">
        <source>Type a time as hours:minutes:seconds,milliseconds — for example 00:01:05,250.</source>
        <translation>Escribe el tiempo como horas:minutos:segundos,milisegundos; por ejemplo, 00:01:05,250.</translation>
    </message>
    <message id="replaceWorkTitle">
        <source>Save the changes to the current subtitles?</source>
        <translation>¿Guardar los cambios de los subtítulos actuales?</translation>
    </message>
    <message id="replaceWorkMessage">
        <source>What you open now replaces them. If you don’t save, your changes will be lost.</source>
        <translation>Lo que abras ahora los reemplazará. Si no guardas, se perderán los cambios.</translation>
    </message>
    <message id="restoreWorkTitle">
        <source>Restore unsaved work?</source>
        <translation>¿Restaurar el trabajo sin guardar?</translation>
    </message>
    <message id="restoreWorkMessageFmt">
        <source>Vendra did not close properly last time. It kept a copy of %d unsaved subtitles from %@.</source>
        <translation>Vendra no se cerró correctamente la última vez. Guardó una copia de %d subtítulos sin guardar del %@.</translation>
    </message>
    <message id="restoreButton">
        <source>Restore</source>
        <translation>Restaurar</translation>
    </message>
    <message id="discardButton">
        <source>Discard</source>
        <translation>Descartar</translation>
    </message>
    <message id="overlapHelpFmt">
        <source>On screen at the same time as subtitle %d (%@ – %@): their times overlap.</source>
        <translation>En pantalla a la vez que el subtítulo %d (%@ – %@): sus tiempos se solapan.</translation>
    </message>
    <message id="durationHelp">
        <source>Length</source>
        <translation>Duración</translation>
    </message>
    <message id="durationShortFmt">
        <source>Shorter than the rules’ minimum of %.1f s — hard to read in time.</source>
        <translation>Más corto que el mínimo de las reglas, %.1f s: difícil de leer a tiempo.</translation>
    </message>
    <message id="durationLongFmt">
        <source>Longer than the rules’ maximum of %.1f s.</source>
        <translation>Más largo que el máximo de las reglas, %.1f s.</translation>
    </message>
    <message id="lineTooLongFmt">
        <source>Line %d has %d characters; the rules allow %d.</source>
        <translation>La línea %d tiene %d caracteres; las reglas permiten %d.</translation>
    </message>
    <message id="tooManyLinesFmt">
        <source>%d lines; the rules allow %d.</source>
        <translation>%d líneas; las reglas permiten %d.</translation>
    </message>
    <message id="rulesNoteImported">
        <source>These subtitles were not transcribed here, so the rules only mark what breaks them. Re-segment to split and time them by the rules.</source>
        <translation>Estos subtítulos no se transcribieron aquí, así que las reglas solo marcan lo que las incumple. Vuelve a segmentar para dividirlos y sincronizarlos según las reglas.</translation>
    </message>
    <message id="resegmentButton">
        <source>Re-segment with These Rules</source>
        <translation>Volver a segmentar con estas reglas</translation>
    </message>
    <message id="errNoConnection">
        <source>Vendra could not reach the server the model is downloaded from. Check your internet connection and try again.</source>
        <translation>Vendra no pudo conectar con el servidor del que se descarga el modelo. Comprueba tu conexión a internet y vuelve a intentarlo.</translation>
    </message>
    <message id="errServerStatusFmt">
        <source>The model server refused the download (error %d). Try again later.</source>
        <translation>El servidor del modelo rechazó la descarga (error %d). Inténtalo más tarde.</translation>
    </message>
    <message id="errDownloadDamaged">
        <source>The model download arrived incomplete or damaged. Try again.</source>
        <translation>La descarga del modelo llegó incompleta o dañada. Vuelve a intentarlo.</translation>
    </message>
    <message id="errModelDamaged">
        <source>The model on disk cannot be used. Delete it under Settings › Models and download it again.</source>
        <translation>El modelo del disco no se puede usar. Bórralo en Ajustes › Modelos y descárgalo de nuevo.</translation>
    </message>
    <message id="errDiskFull">
        <source>There is not enough free space on the disk. Free some space and try again.</source>
        <translation>No hay suficiente espacio libre en el disco. Libera espacio y vuelve a intentarlo.</translation>
    </message>
    <message id="errNoPermission">
        <source>Vendra is not allowed to use this file or folder. Check its permissions, or choose another place.</source>
        <translation>Vendra no tiene permiso para usar este archivo o carpeta. Revisa sus permisos o elige otro lugar.</translation>
    </message>
    <message id="errFileMissing">
        <source>The file or folder no longer exists. It may have been moved or deleted.</source>
        <translation>El archivo o la carpeta ya no existe. Puede que se haya movido o borrado.</translation>
    </message>
    <message id="errIsFolder">
        <source>A folder was chosen where a file is needed. Choose a file.</source>
        <translation>Se eligió una carpeta donde hace falta un archivo. Elige un archivo.</translation>
    </message>
    <message id="errMediaMissing">
        <source>The video file cannot be found. It may have been moved or deleted; open it again.</source>
        <translation>No se encuentra el archivo de vídeo. Puede que se haya movido o borrado; ábrelo de nuevo.</translation>
    </message>
    <message id="errMediaUnreadable">
        <source>This file is not a video or audio file Vendra can read, or it is damaged. Try another file or convert it.</source>
        <translation>Este archivo no es un vídeo o audio que Vendra pueda leer, o está dañado. Prueba con otro archivo o conviértelo.</translation>
    </message>
    <message id="errNoAudio">
        <source>This video has no sound track, so there is nothing to transcribe.</source>
        <translation>Este vídeo no tiene pista de sonido, así que no hay nada que transcribir.</translation>
    </message>
    <message id="errNotAProject">
        <source>This file is not a Vendra project, or it is damaged.</source>
        <translation>Este archivo no es un proyecto de Vendra, o está dañado.</translation>
    </message>
    <message id="errOutOfMemory">
        <source>There is not enough memory for this. Close other programs, or choose a smaller model.</source>
        <translation>No hay memoria suficiente. Cierra otros programas o elige un modelo más pequeño.</translation>
    </message>
    <message id="errRecognition">
        <source>The speech recognition stopped with an error. Try again, or choose another model.</source>
        <translation>El reconocimiento de voz se detuvo con un error. Vuelve a intentarlo o elige otro modelo.</translation>
    </message>
    <message id="errUnexpected">
        <source>Something unexpected went wrong. Try again; the details say what happened.</source>
        <translation>Algo inesperado salió mal. Vuelve a intentarlo; los detalles explican qué pasó.</translation>
    </message>
    <message id="detailsButton">
        <source>Details…</source>
        <translation>Detalles…</translation>
    </message>
    <message id="statusConnecting">
        <source>Connecting…</source>
        <translation>Conectando…</translation>
    </message>
    <message id="downloadConfirmTitle">
        <source>Download the model?</source>
        <translation>¿Descargar el modelo?</translation>
    </message>
    <message id="downloadConfirmMessageFmt">
        <source>%@ is not on this computer yet. Vendra will download %@ and keep %@ on the disk.</source>
        <translation>%@ aún no está en este ordenador. Vendra descargará %@ y ocupará %@ en el disco.</translation>
    </message>
    <message id="downloadButton">
        <source>Download</source>
        <translation>Descargar</translation>
    </message>
    <message id="modelSizesFmt">
        <source>Download %@ · on disk %@</source>
        <translation>Descarga %@ · en disco %@</translation>
    </message>
    <message id="modelOnDiskFmt">
        <source>On disk: %@</source>
        <translation>En disco: %@</translation>
    </message>
    <message id="importWebVTT">
        <source>Import WebVTT…</source>
        <translation>Importar WebVTT…</translation>
    </message>
    <message id="exportWebVTT">
        <source>Export WebVTT</source>
        <translation>Exportar WebVTT</translation>
    </message>
    <message id="filterWebVTT">
        <source>WebVTT subtitles</source>
        <translation>Subtítulos WebVTT</translation>
    </message>
    <message id="importWebVTTFailedFmt">
        <source>WebVTT import failed: %@</source>
        <translation>Error al importar el WebVTT: %@</translation>
    </message>
    <message id="errNotWebVTT">
        <source>This file does not hold WebVTT subtitles in UTF-8, or it is damaged. The details name the line.</source>
        <translation>Este archivo no contiene subtítulos WebVTT en UTF-8, o está dañado. Los detalles indican la línea.</translation>
    </message>
    <message id="openRecent">
        <source>Open Recent</source>
        <translation>Abrir reciente</translation>
    </message>
    <message id="clearRecent">
        <source>Clear Menu</source>
        <translation>Borrar menú</translation>
    </message>
    <message id="menuView">
        <source>View</source>
        <translation>Visualización</translation>
    </message>
    <message id="fitTimeline">
        <source>Fit Whole Recording</source>
        <translation>Ajustar toda la grabación</translation>
    </message>
    <message id="menuTiming">
        <source>Timing</source>
        <translation>Sincronización</translation>
    </message>
    <message id="playPause">
        <source>Play/Pause</source>
        <translation>Reproducir/pausar</translation>
    </message>
    <message id="playCue">
        <source>Play Subtitle</source>
        <translation>Reproducir subtítulo</translation>
    </message>
    <message id="nextCue">
        <source>Next Subtitle</source>
        <translation>Subtítulo siguiente</translation>
    </message>
    <message id="previousCue">
        <source>Previous Subtitle</source>
        <translation>Subtítulo anterior</translation>
    </message>
    <message id="moveStartMenu">
        <source>Move Start</source>
        <translation>Mover inicio</translation>
    </message>
    <message id="moveEndMenu">
        <source>Move End</source>
        <translation>Mover final</translation>
    </message>
    <message id="moveCueMenu">
        <source>Move Subtitle</source>
        <translation>Mover subtítulo</translation>
    </message>
    <message id="stepEarlier">
        <source>100 ms Earlier</source>
        <translation>100 ms antes</translation>
    </message>
    <message id="stepLater">
        <source>100 ms Later</source>
        <translation>100 ms después</translation>
    </message>
    <message id="frameEarlier">
        <source>One Frame Earlier</source>
        <translation>Un fotograma antes</translation>
    </message>
    <message id="frameLater">
        <source>One Frame Later</source>
        <translation>Un fotograma después</translation>
    </message>
    <message id="moveRefused">
        <source>That would leave the subtitle shorter than 0.1 s, start it before 0:00 or end it after the video.</source>
        <translation>El subtítulo duraría menos de 0,1 s, empezaría antes de 0:00 o terminaría después del vídeo.</translation>
    </message>
    <message id="splitCue">
        <source>Split at Playhead</source>
        <translation>Dividir en la posición actual</translation>
    </message>
    <message id="splitRefused">
        <source>To split, put the playhead inside the selected subtitle, at least 0.1 s from its start and its end.</source>
        <translation>Para dividir, sitúe la posición de reproducción dentro del subtítulo seleccionado, al menos a 0,1 s de su inicio y de su final.</translation>
    </message>
    <message id="splitAtCursorRefused">
        <source>To split at the text cursor, put it between two words; each part must last at least 0.1 s.</source>
        <translation>Para dividir en el cursor de texto, colóquelo entre dos palabras; cada parte debe durar al menos 0,1 s.</translation>
    </message>
    <message id="mergeCues">
        <source>Merge with Next</source>
        <translation>Unir con el siguiente</translation>
    </message>
    <message id="shiftTimes">
        <source>Shift Times…</source>
        <translation>Desplazar tiempos…</translation>
    </message>
    <message id="shiftPrompt">
        <source>Move the selected subtitles by this many seconds (negative moves them earlier):</source>
        <translation>Mover los subtítulos seleccionados estos segundos (negativo: antes):</translation>
    </message>
    <message id="shiftRefused">
        <source>That would move a subtitle before 0:00.</source>
        <translation>Un subtítulo empezaría antes de 0:00.</translation>
    </message>
    <message id="findReplace">
        <source>Find and Replace…</source>
        <translation>Buscar y reemplazar…</translation>
    </message>
    <message id="findLabel">
        <source>Find:</source>
        <translation>Buscar:</translation>
    </message>
    <message id="replaceLabel">
        <source>Replace with:</source>
        <translation>Reemplazar por:</translation>
    </message>
    <message id="matchCase">
        <source>Match case</source>
        <translation>Coincidir mayúsculas y minúsculas</translation>
    </message>
    <message id="wholeWords">
        <source>Whole words</source>
        <translation>Palabras completas</translation>
    </message>
    <message id="findNext">
        <source>Find Next</source>
        <translation>Buscar siguiente</translation>
    </message>
    <message id="replaceOne">
        <source>Replace</source>
        <translation>Reemplazar</translation>
    </message>
    <message id="replaceAllButton">
        <source>Replace All</source>
        <translation>Reemplazar todo</translation>
    </message>
    <message id="notFound">
        <source>Not found.</source>
        <translation>No encontrado.</translation>
    </message>
    <message id="replacedCountFmt">
        <source>Replaced: %d</source>
        <translation>Reemplazados: %d</translation>
    </message>
</context>
</TS>
