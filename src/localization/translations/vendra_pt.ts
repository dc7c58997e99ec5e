<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR" sourcelanguage="en">
<context>
    <name></name>
    <message id="dropTitle">
        <source>Drop a video (or audio) here</source>
        <translation>Arraste um vídeo (ou áudio) para cá</translation>
    </message>
    <message id="dropSubtitle">
        <source>Generates subtitles in the speech language chosen in the toolbar, timed by readability rules.</source>
        <translation>Gera legendas no idioma falado escolhido na barra, com tempos ajustados por regras de legibilidade.</translation>
    </message>
    <message id="chooseFile">
        <source>Choose File and Create Subtitles</source>
        <translation>Escolher arquivo e criar legendas</translation>
    </message>
    <message id="statusReady">
        <source>Ready</source>
        <translation>Pronto</translation>
    </message>
    <message id="statusDownloadingFmt">
        <source>Downloading model… %d %%</source>
        <translation>Baixando modelo… %d %%</translation>
    </message>
    <message id="statusLoadingModelFmt">
        <source>Loading model… %d %%</source>
        <translation>Carregando modelo… %d %%</translation>
    </message>
    <message id="statusExtracting">
        <source>Extracting audio…</source>
        <translation>Extraindo áudio…</translation>
    </message>
    <message id="statusTranscribingFmt">
        <source>Transcribing… %d %%</source>
        <translation>Transcrevendo… %d %%</translation>
    </message>
    <message id="statusDoneFmt">
        <source>Done — %d subtitles</source>
        <translation>Concluído — %d legendas</translation>
    </message>
    <message id="modelPicker">
        <source>Model</source>
        <translation>Modelo</translation>
    </message>
    <message id="audioLanguage">
        <source>Transcription language</source>
        <translation>Idioma da transcrição</translation>
    </message>
    <message id="autoDetect">
        <source>Auto-detect</source>
        <translation>Detectar automaticamente</translation>
    </message>
    <message id="audioFollowApp">
        <source>Follow app language</source>
        <translation>Seguir o idioma do app</translation>
    </message>
    <message id="regenerate">
        <source>Regenerate</source>
        <translation>Gerar novamente</translation>
    </message>
    <message id="regenerateHelp">
        <source>Transcribe the video again with the selected model</source>
        <translation>Transcrever o vídeo novamente com o modelo selecionado</translation>
    </message>
    <message id="sidebarToggle">
        <source>Sidebar</source>
        <translation>Barra lateral</translation>
    </message>
    <message id="sidebarToggleHelp">
        <source>Show or hide the sidebar</source>
        <translation>Mostrar ou ocultar a barra lateral</translation>
    </message>
    <message id="exportSRT">
        <source>Export SRT</source>
        <translation>Exportar SRT</translation>
    </message>
    <message id="exportSRTHelp">
        <source>Export subtitles as SRT for your video editor</source>
        <translation>Exportar as legendas como SRT para o seu editor de vídeo</translation>
    </message>
    <message id="appSettings">
        <source>Settings</source>
        <translation>Configurações</translation>
    </message>
    <message id="openVideo">
        <source>Open Video (transcribe)</source>
        <translation>Abrir vídeo (transcrever)</translation>
    </message>
    <message id="openVideoHelp">
        <source>Load a video and create subtitles</source>
        <translation>Carregar um vídeo e criar legendas</translation>
    </message>
    <message id="openVideoNoTranscription">
        <source>Open Video without transcription</source>
        <translation>Abrir vídeo sem transcrição</translation>
    </message>
    <message id="importSRT">
        <source>Import SRT…</source>
        <translation>Importar SRT…</translation>
    </message>
    <message id="addCue">
        <source>Add subtitle</source>
        <translation>Adicionar legenda</translation>
    </message>
    <message id="deleteCue">
        <source>Delete subtitle</source>
        <translation>Apagar legenda</translation>
    </message>
    <message id="duplicateCue">
        <source>Duplicate subtitle</source>
        <translation>Duplicar legenda</translation>
    </message>
    <message id="setStartHere">
        <source>Start here</source>
        <translation>Começar aqui</translation>
    </message>
    <message id="setStartHereHelp">
        <source>Set the subtitle start to the current video position</source>
        <translation>Definir o início da legenda na posição atual do vídeo</translation>
    </message>
    <message id="setEndHere">
        <source>End here</source>
        <translation>Terminar aqui</translation>
    </message>
    <message id="setEndHereHelp">
        <source>Set the subtitle end to the current video position</source>
        <translation>Definir o fim da legenda na posição atual do vídeo</translation>
    </message>
    <message id="projectMenu">
        <source>Project</source>
        <translation>Projeto</translation>
    </message>
    <message id="saveProject">
        <source>Save Project</source>
        <translation>Salvar projeto</translation>
    </message>
    <message id="saveProjectHelp">
        <source>Save the project to continue later</source>
        <translation>Salvar o projeto para continuar depois</translation>
    </message>
    <message id="saveProjectAs">
        <source>Save Project As…</source>
        <translation>Salvar projeto como…</translation>
    </message>
    <message id="openProject">
        <source>Open Project…</source>
        <translation>Abrir projeto…</translation>
    </message>
    <message id="openProjectHelp">
        <source>Open a previously saved project</source>
        <translation>Abrir um projeto salvo anteriormente</translation>
    </message>
    <message id="missingVideoNote">
        <source>The video was not found at its original location — subtitles can be edited and exported, but preview and regeneration are unavailable.</source>
        <translation>O vídeo não foi encontrado no local original — as legendas podem ser editadas e exportadas, mas a pré-visualização e a regeneração não estão disponíveis.</translation>
    </message>
    <message id="unsavedBadge">
        <source>unsaved</source>
        <translation>não salvo</translation>
    </message>
    <message id="quitSaveTitle">
        <source>Save project changes before quitting?</source>
        <translation>Salvar as alterações do projeto antes de sair?</translation>
    </message>
    <message id="quitSaveMessage">
        <source>If you don't save, your changes will be lost.</source>
        <translation>Se você não salvar, suas alterações serão perdidas.</translation>
    </message>
    <message id="saveButton">
        <source>Save</source>
        <translation>Salvar</translation>
    </message>
    <message id="dontSaveButton">
        <source>Don't Save</source>
        <translation>Não salvar</translation>
    </message>
    <message id="keepSubtitlesTitle">
        <source>Keep existing subtitles?</source>
        <translation>Manter as legendas existentes?</translation>
    </message>
    <message id="keepSubtitlesMessage">
        <source>This video already has subtitles. Do you want to keep them or delete them?</source>
        <translation>Este vídeo já tem legendas. Você quer mantê-las ou apagá-las?</translation>
    </message>
    <message id="keepSubtitlesKeep">
        <source>Keep Subtitles</source>
        <translation>Manter legendas</translation>
    </message>
    <message id="keepSubtitlesDelete">
        <source>Delete Subtitles</source>
        <translation>Apagar legendas</translation>
    </message>
    <message id="longVideoTitle">
        <source>Very Long Recording</source>
        <translation>Gravação muito longa</translation>
    </message>
    <message id="longVideoMessageFmt">
        <source>This recording is %d minutes long. Transcription keeps all audio in memory — it may use over %@ of RAM and take a while. Continue?</source>
        <translation>Esta gravação tem %d minutos. A transcrição mantém todo o áudio na memória — pode usar mais de %@ de RAM e demorar bastante. Continuar?</translation>
    </message>
    <message id="continueButton">
        <source>Continue</source>
        <translation>Continuar</translation>
    </message>
    <message id="rulesSection">
        <source>Subtitle Rules</source>
        <translation>Regras das legendas</translation>
    </message>
    <message id="maxCharsPerLineFmt">
        <source>Max characters per line: %d</source>
        <translation>Máx. de caracteres por linha: %d</translation>
    </message>
    <message id="maxLinesFmt">
        <source>Max lines: %d</source>
        <translation>Máx. de linhas: %d</translation>
    </message>
    <message id="maxCPSFmt">
        <source>Max characters/s (CPS): %d</source>
        <translation>Máx. de caracteres/s (CPS): %d</translation>
    </message>
    <message id="minDurationFmt">
        <source>Min duration: %.1f s</source>
        <translation>Duração mín.: %.1f s</translation>
    </message>
    <message id="maxDurationFmt">
        <source>Max duration: %.1f s</source>
        <translation>Duração máx.: %.1f s</translation>
    </message>
    <message id="pauseBreakFmt">
        <source>Pause break: %.1f s</source>
        <translation>Quebra por pausa: %.1f s</translation>
    </message>
    <message id="rulesNote">
        <source>Changing a rule makes the transcribed subtitles again at once; Undo brings back your edits.</source>
        <translation>Mudar uma regra refaz na hora as legendas transcritas; Desfazer recupera suas edições.</translation>
    </message>
    <message id="previewSizeSection">
        <source>Subtitle Size in Video Preview</source>
        <translation>Tamanho das legendas na pré-visualização do vídeo</translation>
    </message>
    <message id="previewSizeNote">
        <source>Does not affect export — the subtitle size is set in your video editor.</source>
        <translation>Não afeta a exportação — o tamanho das legendas é definido no seu editor de vídeo.</translation>
    </message>
    <message id="sizeBasic">
        <source>Basic</source>
        <translation>Básico</translation>
    </message>
    <message id="sizeMedium">
        <source>Medium</source>
        <translation>Médio</translation>
    </message>
    <message id="sizeLarge">
        <source>Large</source>
        <translation>Grande</translation>
    </message>
    <message id="modelsSection">
        <source>Downloaded Models</source>
        <translation>Modelos baixados</translation>
    </message>
    <message id="notDownloaded">
        <source>not downloaded</source>
        <translation>não baixado</translation>
    </message>
    <message id="deleteModelHelp">
        <source>Delete model from disk</source>
        <translation>Apagar o modelo do disco</translation>
    </message>
    <message id="downloadModelHelp">
        <source>Download model</source>
        <translation>Baixar modelo</translation>
    </message>
    <message id="deleteConfirmTitleFmt">
        <source>Delete model %@?</source>
        <translation>Apagar o modelo %@?</translation>
    </message>
    <message id="deleteButtonFmt">
        <source>Delete (%@)</source>
        <translation>Apagar (%@)</translation>
    </message>
    <message id="deleteConfirmMessage">
        <source>The model will be downloaded again on next use.</source>
        <translation>O modelo será baixado novamente no próximo uso.</translation>
    </message>
    <message id="cancel">
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message id="modelSmall">
        <source>Small (fast, for testing)</source>
        <translation>Small (rápido, para testes)</translation>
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
        <translation>Large v3 (mais preciso, lento)</translation>
    </message>
    <message id="supportTab">
        <source>Support</source>
        <translation>Apoio</translation>
    </message>
    <message id="supportTitle">
        <source>Enjoying Vendra?</source>
        <translation>Está gostando do Vendra?</translation>
    </message>
    <message id="supportMessage">
        <source>The app is free. If it saves you time, you can buy me a coffee — completely optional.</source>
        <translation>O app é gratuito. Se ele economiza seu tempo, você pode me pagar um café — totalmente opcional.</translation>
    </message>
    <message id="supportButton">
        <source>Support on Ko-fi</source>
        <translation>Apoiar no Ko-fi</translation>
    </message>
    <message id="donateLink">
        <source>Support</source>
        <translation>Apoiar</translation>
    </message>
    <message id="checkForUpdates">
        <source>Check for Updates…</source>
        <translation>Verificar atualizações…</translation>
    </message>
    <message id="updateAvailableFmt">
        <source>Version %@ is available.</source>
        <translation>A versão %@ está disponível.</translation>
    </message>
    <message id="updateDownloadButton">
        <source>Download</source>
        <translation>Baixar</translation>
    </message>
    <message id="updateDismiss">
        <source>Not Now</source>
        <translation>Agora não</translation>
    </message>
    <message id="updateUpToDateTitle">
        <source>You're up to date</source>
        <translation>Você está em dia</translation>
    </message>
    <message id="updateUpToDateMessageFmt">
        <source>Vendra %@ is the latest version.</source>
        <translation>O Vendra %@ é a versão mais recente.</translation>
    </message>
    <message id="updateCheckFailedTitle">
        <source>Check Failed</source>
        <translation>Falha na verificação</translation>
    </message>
    <message id="updateCheckFailedMessage">
        <source>Couldn't check for a new version. Please try again later.</source>
        <translation>Não foi possível verificar se há uma nova versão. Tente novamente mais tarde.</translation>
    </message>
    <message id="updatesSection">
        <source>Updates</source>
        <translation>Atualizações</translation>
    </message>
    <message id="autoCheckToggle">
        <source>Automatically check for updates</source>
        <translation>Verificar atualizações automaticamente</translation>
    </message>
    <message id="currentVersionFmt">
        <source>Current version: %@</source>
        <translation>Versão atual: %@</translation>
    </message>
    <message id="checkNowButton">
        <source>Check Now</source>
        <translation>Verificar agora</translation>
    </message>
    <message id="pathsSection">
        <source>Paths</source>
        <translation>Pastas</translation>
    </message>
    <message id="openPathTitle">
        <source>Open video</source>
        <translation>Abrir vídeo</translation>
    </message>
    <message id="openPathDefault">
        <source>Last used folder</source>
        <translation>Última pasta usada</translation>
    </message>
    <message id="exportPathTitle">
        <source>Export SRT</source>
        <translation>Exportar SRT</translation>
    </message>
    <message id="exportPathDefault">
        <source>Source video folder</source>
        <translation>Pasta do vídeo de origem</translation>
    </message>
    <message id="resetPathHelp">
        <source>Restore default behavior</source>
        <translation>Restaurar o comportamento padrão</translation>
    </message>
    <message id="choosePathHelp">
        <source>Choose a custom folder</source>
        <translation>Escolher uma pasta personalizada</translation>
    </message>
    <message id="chooseFolderPrompt">
        <source>Choose Folder</source>
        <translation>Escolher pasta</translation>
    </message>
    <message id="generalTab">
        <source>General</source>
        <translation>Geral</translation>
    </message>
    <message id="languageSection">
        <source>App Language</source>
        <translation>Idioma do app</translation>
    </message>
    <message id="langSystem">
        <source>System default</source>
        <translation>Padrão do sistema</translation>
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
        <translation>Início</translation>
    </message>
    <message id="colEnd">
        <source>End</source>
        <translation>Fim</translation>
    </message>
    <message id="colDuration">
        <source>Length</source>
        <translation>Duração</translation>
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
        <translation>A legenda está rápida demais para ler — considere encurtar o texto.</translation>
    </message>
    <message id="exportFailedFmt">
        <source>Export failed: %@</source>
        <translation>Falha ao exportar: %@</translation>
    </message>
    <message id="downloadFailedFmt">
        <source>Model download failed: %@</source>
        <translation>Falha ao baixar o modelo: %@</translation>
    </message>
    <message id="saveProjectFailedFmt">
        <source>Saving the project failed: %@</source>
        <translation>Falha ao salvar o projeto: %@</translation>
    </message>
    <message id="openProjectFailedFmt">
        <source>Opening the project failed: %@</source>
        <translation>Falha ao abrir o projeto: %@</translation>
    </message>
    <message id="importSRTFailedFmt">
        <source>SRT import failed: %@</source>
        <translation>Falha ao importar o SRT: %@</translation>
    </message>
    <message id="menuFile">
        <source>File</source>
        <translation>Arquivo</translation>
    </message>
    <message id="menuEdit">
        <source>Edit</source>
        <translation>Editar</translation>
    </message>
    <message id="menuHelp">
        <source>Help</source>
        <translation>Ajuda</translation>
    </message>
    <message id="quitApp">
        <source>Quit Vendra</source>
        <translation>Sair do Vendra</translation>
    </message>
    <message id="undo">
        <source>Undo</source>
        <translation>Desfazer</translation>
    </message>
    <message id="redo">
        <source>Redo</source>
        <translation>Refazer</translation>
    </message>
    <message id="aboutVendra">
        <source>About Vendra</source>
        <translation>Sobre o Vendra</translation>
    </message>
    <message id="aboutMessageFmt">
        <source>Version %@. Subtitles from the speech in your videos, made on your own computer.</source>
        <translation>Versão %@. Legendas a partir da fala dos seus vídeos, criadas no seu próprio computador.</translation>
    </message>
    <message id="play">
        <source>Play</source>
        <translation>Reproduzir</translation>
    </message>
    <message id="pause">
        <source>Pause</source>
        <translation>Pausar</translation>
    </message>
    <message id="filterMedia">
        <source>Video and audio files</source>
        <translation>Arquivos de vídeo e áudio</translation>
    </message>
    <message id="filterSRT">
        <source>SRT subtitles</source>
        <translation>Legendas SRT</translation>
    </message>
    <message id="filterProject">
        <source>Vendra projects</source>
        <translation>Projetos do Vendra</translation>
    </message>
    <message id="moveCueTitle">
        <source>Move the whole subtitle?</source>
        <translation>Mover a legenda inteira?</translation>
    </message>
    <message id="startAfterEndMessageFmt">
        <source>The start %@ lies after the subtitle’s end %@. Move the whole subtitle so that it starts there and keeps its length of %.1f s?</source>
        <translation>O início %@ fica depois do fim da legenda %@. Mover a legenda inteira para que comece aí e mantenha a duração de %.1f s?</translation>
    </message>
    <message id="endBeforeStartMessageFmt">
        <source>The end %@ lies before the subtitle’s start %@. Move the whole subtitle so that it ends there and keeps its length of %.1f s?</source>
        <translation>O fim %@ fica antes do início da legenda %@. Mover a legenda inteira para que termine aí e mantenha a duração de %.1f s?</translation>
    </message>
    <message id="moveCueButton">
        <source>Move Subtitle</source>
        <translation>Mover legenda</translation>
    </message>
    <message id="pastVideoEndTitle">
        <source>After the end of the video</source>
        <translation>Depois do fim do vídeo</translation>
    </message>
    <message id="pastVideoEndMessageFmt">
        <source>The video is only %@ long, so no subtitle can be shown at %@.</source>
        <translation>O vídeo tem apenas %@, por isso nenhuma legenda pode aparecer em %@.</translation>
    </message>
    <message id="endAtVideoEndButton">
        <source>End at the Video’s End</source>
        <translation>Terminar no fim do vídeo</translation>
    </message>
    <message id="timeFormatHint">
        <source>Type a time as hours:minutes:seconds,milliseconds — for example 00:01:05,250.</source>
        <translation>Digite um tempo como horas:minutos:segundos,milissegundos — por exemplo, 00:01:05,250.</translation>
    </message>
    <message id="replaceWorkTitle">
        <source>Save the changes to the current subtitles?</source>
        <translation>Salvar as alterações das legendas atuais?</translation>
    </message>
    <message id="replaceWorkMessage">
        <source>What you open now replaces them. If you don’t save, your changes will be lost.</source>
        <translation>O que você abrir agora as substituirá. Se você não salvar, suas alterações serão perdidas.</translation>
    </message>
    <message id="restoreWorkTitle">
        <source>Restore unsaved work?</source>
        <translation>Restaurar o trabalho não salvo?</translation>
    </message>
    <message id="restoreWorkMessageFmt">
        <source>Vendra did not close properly last time. It kept a copy of %d unsaved subtitles from %@.</source>
        <translation>O Vendra não foi fechado corretamente da última vez. Ele guardou uma cópia de %d legendas não salvas de %@.</translation>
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
        <translation>Na tela ao mesmo tempo que a legenda %d (%@ – %@): os tempos se sobrepõem.</translation>
    </message>
    <message id="durationHelp">
        <source>Length</source>
        <translation>Duração</translation>
    </message>
    <message id="durationShortFmt">
        <source>Shorter than the rules’ minimum of %.1f s — hard to read in time.</source>
        <translation>Mais curta que o mínimo das regras de %.1f s — difícil de ler a tempo.</translation>
    </message>
    <message id="durationLongFmt">
        <source>Longer than the rules’ maximum of %.1f s.</source>
        <translation>Mais longa que o máximo das regras de %.1f s.</translation>
    </message>
    <message id="lineTooLongFmt">
        <source>Line %d has %d characters; the rules allow %d.</source>
        <translation>A linha %d tem %d caracteres; as regras permitem %d.</translation>
    </message>
    <message id="tooManyLinesFmt">
        <source>%d lines; the rules allow %d.</source>
        <translation>%d linhas; as regras permitem %d.</translation>
    </message>
    <message id="rulesNoteImported">
        <source>These subtitles were not transcribed here, so the rules only mark what breaks them. Re-segment to split and time them by the rules.</source>
        <translation>Estas legendas não foram transcritas aqui, então as regras só marcam o que as viola. Resegmente para dividi-las e ajustar os tempos pelas regras.</translation>
    </message>
    <message id="resegmentButton">
        <source>Re-segment with These Rules</source>
        <translation>Resegmentar com estas regras</translation>
    </message>
    <message id="errNoConnection">
        <source>Vendra could not reach the server the model is downloaded from. Check your internet connection and try again.</source>
        <translation>O Vendra não conseguiu acessar o servidor de onde o modelo é baixado. Verifique sua conexão com a internet e tente de novo.</translation>
    </message>
    <message id="errServerStatusFmt">
        <source>The model server refused the download (error %d). Try again later.</source>
        <translation>O servidor do modelo recusou o download (erro %d). Tente de novo mais tarde.</translation>
    </message>
    <message id="errDownloadDamaged">
        <source>The model download arrived incomplete or damaged. Try again.</source>
        <translation>O download do modelo chegou incompleto ou danificado. Tente de novo.</translation>
    </message>
    <message id="errModelDamaged">
        <source>The model on disk cannot be used. Delete it under Settings › Models and download it again.</source>
        <translation>O modelo no disco não pode ser usado. Apague-o em Ajustes › Modelos e baixe-o de novo.</translation>
    </message>
    <message id="errDiskFull">
        <source>There is not enough free space on the disk. Free some space and try again.</source>
        <translation>Não há espaço livre suficiente no disco. Libere espaço e tente de novo.</translation>
    </message>
    <message id="errNoPermission">
        <source>Vendra is not allowed to use this file or folder. Check its permissions, or choose another place.</source>
        <translation>O Vendra não tem permissão para usar este arquivo ou pasta. Verifique as permissões ou escolha outro local.</translation>
    </message>
    <message id="errFileMissing">
        <source>The file or folder no longer exists. It may have been moved or deleted.</source>
        <translation>O arquivo ou pasta não existe mais. Talvez tenha sido movido ou apagado.</translation>
    </message>
    <message id="errIsFolder">
        <source>A folder was chosen where a file is needed. Choose a file.</source>
        <translation>Foi escolhida uma pasta onde é preciso um arquivo. Escolha um arquivo.</translation>
    </message>
    <message id="errMediaMissing">
        <source>The video file cannot be found. It may have been moved or deleted; open it again.</source>
        <translation>O arquivo de vídeo não foi encontrado. Talvez tenha sido movido ou apagado; abra-o de novo.</translation>
    </message>
    <message id="errMediaUnreadable">
        <source>This file is not a video or audio file Vendra can read, or it is damaged. Try another file or convert it.</source>
        <translation>Este arquivo não é um vídeo ou áudio que o Vendra consiga ler, ou está danificado. Tente outro arquivo ou converta-o.</translation>
    </message>
    <message id="errNoAudio">
        <source>This video has no sound track, so there is nothing to transcribe.</source>
        <translation>Este vídeo não tem faixa de som, então não há nada para transcrever.</translation>
    </message>
    <message id="errNotAProject">
        <source>This file is not a Vendra project, or it is damaged.</source>
        <translation>Este arquivo não é um projeto do Vendra, ou está danificado.</translation>
    </message>
    <message id="errOutOfMemory">
        <source>There is not enough memory for this. Close other programs, or choose a smaller model.</source>
        <translation>Não há memória suficiente. Feche outros programas ou escolha um modelo menor.</translation>
    </message>
    <message id="errRecognition">
        <source>The speech recognition stopped with an error. Try again, or choose another model.</source>
        <translation>O reconhecimento de fala parou com um erro. Tente de novo ou escolha outro modelo.</translation>
    </message>
    <message id="errUnexpected">
        <source>Something unexpected went wrong. Try again; the details say what happened.</source>
        <translation>Algo inesperado deu errado. Tente de novo; os detalhes dizem o que aconteceu.</translation>
    </message>
    <message id="detailsButton">
        <source>Details…</source>
        <translation>Detalhes…</translation>
    </message>
    <message id="statusConnecting">
        <source>Connecting…</source>
        <translation>Conectando…</translation>
    </message>
    <message id="downloadConfirmTitle">
        <source>Download the model?</source>
        <translation>Baixar o modelo?</translation>
    </message>
    <message id="downloadConfirmMessageFmt">
        <source>%@ is not on this computer yet. Vendra will download %@ and keep %@ on the disk.</source>
        <translation>%@ ainda não está neste computador. O Vendra vai baixar %@ e ocupar %@ no disco.</translation>
    </message>
    <message id="downloadButton">
        <source>Download</source>
        <translation>Baixar</translation>
    </message>
    <message id="modelSizesFmt">
        <source>Download %@ · on disk %@</source>
        <translation>Download %@ · no disco %@</translation>
    </message>
    <message id="modelOnDiskFmt">
        <source>On disk: %@</source>
        <translation>No disco: %@</translation>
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
        <translation>Legendas WebVTT</translation>
    </message>
    <message id="importWebVTTFailedFmt">
        <source>WebVTT import failed: %@</source>
        <translation>Falha ao importar o WebVTT: %@</translation>
    </message>
    <message id="errNotWebVTT">
        <source>This file does not hold WebVTT subtitles in UTF-8, or it is damaged. The details name the line.</source>
        <translation>Este arquivo não contém legendas WebVTT em UTF-8, ou está danificado. Os detalhes indicam a linha.</translation>
    </message>
    <message id="openRecent">
        <source>Open Recent</source>
        <translation>Abrir recente</translation>
    </message>
    <message id="clearRecent">
        <source>Clear Menu</source>
        <translation>Limpar menu</translation>
    </message>
    <message id="menuView">
        <source>View</source>
        <translation>Visualização</translation>
    </message>
    <message id="fitTimeline">
        <source>Fit Whole Recording</source>
        <translation>Ajustar toda a gravação</translation>
    </message>
    <message id="menuTiming">
        <source>Timing</source>
        <translation>Sincronização</translation>
    </message>
    <message id="playPause">
        <source>Play/Pause</source>
        <translation>Reproduzir/pausar</translation>
    </message>
    <message id="playCue">
        <source>Play Subtitle</source>
        <translation>Reproduzir legenda</translation>
    </message>
    <message id="nextCue">
        <source>Next Subtitle</source>
        <translation>Legenda seguinte</translation>
    </message>
    <message id="previousCue">
        <source>Previous Subtitle</source>
        <translation>Legenda anterior</translation>
    </message>
    <message id="moveStartMenu">
        <source>Move Start</source>
        <translation>Mover início</translation>
    </message>
    <message id="moveEndMenu">
        <source>Move End</source>
        <translation>Mover fim</translation>
    </message>
    <message id="moveCueMenu">
        <source>Move Subtitle</source>
        <translation>Mover legenda</translation>
    </message>
    <message id="stepEarlier">
        <source>100 ms Earlier</source>
        <translation>100 ms antes</translation>
    </message>
    <message id="stepLater">
        <source>100 ms Later</source>
        <translation>100 ms depois</translation>
    </message>
    <message id="frameEarlier">
        <source>One Frame Earlier</source>
        <translation>Um quadro antes</translation>
    </message>
    <message id="frameLater">
        <source>One Frame Later</source>
        <translation>Um quadro depois</translation>
    </message>
    <message id="moveRefused">
        <source>That would leave the subtitle shorter than 0.1 s, start it before 0:00 or end it after the video.</source>
        <translation>A legenda ficaria com menos de 0,1 s, começaria antes de 0:00 ou terminaria depois do vídeo.</translation>
    </message>
    <message id="splitCue">
        <source>Split at Playhead</source>
        <translation>Dividir na posição atual</translation>
    </message>
    <message id="splitRefused">
        <source>To split, put the playhead inside the selected subtitle, at least 0.1 s from its start and its end.</source>
        <translation>Para dividir, coloque a posição de reprodução dentro da legenda selecionada, a pelo menos 0,1 s do início e do fim.</translation>
    </message>
    <message id="splitAtCursorRefused">
        <source>To split at the text cursor, put it between two words; each part must last at least 0.1 s.</source>
        <translation>Para dividir no cursor de texto, coloque-o entre duas palavras; cada parte deve durar pelo menos 0,1 s.</translation>
    </message>
    <message id="mergeCues">
        <source>Merge with Next</source>
        <translation>Juntar com a seguinte</translation>
    </message>
    <message id="shiftTimes">
        <source>Shift Times…</source>
        <translation>Deslocar tempos…</translation>
    </message>
    <message id="shiftPrompt">
        <source>Move the selected subtitles by this many seconds (negative moves them earlier):</source>
        <translation>Mover as legendas selecionadas estes segundos (negativo: antes):</translation>
    </message>
    <message id="shiftRefused">
        <source>That would move a subtitle before 0:00.</source>
        <translation>Uma legenda começaria antes de 0:00.</translation>
    </message>
    <message id="findReplace">
        <source>Find and Replace…</source>
        <translation>Localizar e substituir…</translation>
    </message>
    <message id="findLabel">
        <source>Find:</source>
        <translation>Localizar:</translation>
    </message>
    <message id="replaceLabel">
        <source>Replace with:</source>
        <translation>Substituir por:</translation>
    </message>
    <message id="matchCase">
        <source>Match case</source>
        <translation>Diferenciar maiúsculas</translation>
    </message>
    <message id="wholeWords">
        <source>Whole words</source>
        <translation>Palavras inteiras</translation>
    </message>
    <message id="findNext">
        <source>Find Next</source>
        <translation>Localizar seguinte</translation>
    </message>
    <message id="replaceOne">
        <source>Replace</source>
        <translation>Substituir</translation>
    </message>
    <message id="replaceAllButton">
        <source>Replace All</source>
        <translation>Substituir tudo</translation>
    </message>
    <message id="notFound">
        <source>Not found.</source>
        <translation>Não encontrado.</translation>
    </message>
    <message id="replacedCountFmt">
        <source>Replaced: %d</source>
        <translation>Substituídos: %d</translation>
    </message>
</context>
</TS>
