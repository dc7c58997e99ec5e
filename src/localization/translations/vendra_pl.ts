<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl" sourcelanguage="en">
<context>
    <name></name>
    <message id="dropTitle">
        <source>Drop a video (or audio) here</source>
        <translation>Przeciągnij tutaj wideo (lub audio)</translation>
    </message>
    <message id="dropSubtitle">
        <source>Generates subtitles in the speech language chosen in the toolbar, timed by readability rules.</source>
        <translation>Tworzy napisy w języku mowy wybranym na pasku, z czasami dobranymi według zasad czytelności.</translation>
    </message>
    <message id="chooseFile">
        <source>Choose File and Create Subtitles</source>
        <translation>Wybierz plik i utwórz napisy</translation>
    </message>
    <message id="statusReady">
        <source>Ready</source>
        <translation>Gotowe</translation>
    </message>
    <message id="statusDownloadingFmt">
        <source>Downloading model… %d %%</source>
        <translation>Pobieranie modelu… %d %%</translation>
    </message>
    <message id="statusLoadingModelFmt">
        <source>Loading model… %d %%</source>
        <translation>Wczytywanie modelu… %d %%</translation>
    </message>
    <message id="statusExtracting">
        <source>Extracting audio…</source>
        <translation>Wyodrębnianie dźwięku…</translation>
    </message>
    <message id="statusTranscribingFmt">
        <source>Transcribing… %d %%</source>
        <translation>Transkrypcja… %d %%</translation>
    </message>
    <message id="statusDoneFmt">
        <source>Done — %d subtitles</source>
        <translation>Gotowe — napisów: %d</translation>
    </message>
    <message id="modelPicker">
        <source>Model</source>
        <translation>Model</translation>
    </message>
    <message id="audioLanguage">
        <source>Transcription language</source>
        <translation>Język transkrypcji</translation>
    </message>
    <message id="autoDetect">
        <source>Auto-detect</source>
        <translation>Wykryj automatycznie</translation>
    </message>
    <message id="audioFollowApp">
        <source>Follow app language</source>
        <translation>Jak język aplikacji</translation>
    </message>
    <message id="regenerate">
        <source>Regenerate</source>
        <translation>Wygeneruj ponownie</translation>
    </message>
    <message id="regenerateHelp">
        <source>Transcribe the video again with the selected model</source>
        <translation>Ponownie przetranskrybuj wideo wybranym modelem</translation>
    </message>
    <message id="sidebarToggle">
        <source>Sidebar</source>
        <translation>Panel boczny</translation>
    </message>
    <message id="sidebarToggleHelp">
        <source>Show or hide the sidebar</source>
        <translation>Pokaż lub ukryj panel boczny</translation>
    </message>
    <message id="exportSRT">
        <source>Export SRT</source>
        <translation>Eksportuj SRT</translation>
    </message>
    <message id="exportSRTHelp">
        <source>Export subtitles as SRT for your video editor</source>
        <translation>Eksportuj napisy jako SRT dla swojego edytora wideo</translation>
    </message>
    <message id="appSettings">
        <source>Settings</source>
        <translation>Ustawienia</translation>
    </message>
    <message id="openVideo">
        <source>Open Video (transcribe)</source>
        <translation>Otwórz wideo (z transkrypcją)</translation>
    </message>
    <message id="openVideoHelp">
        <source>Load a video and create subtitles</source>
        <translation>Wczytaj wideo i utwórz napisy</translation>
    </message>
    <message id="openVideoNoTranscription">
        <source>Open Video without transcription</source>
        <translation>Otwórz wideo bez transkrypcji</translation>
    </message>
    <message id="importSRT">
        <source>Import SRT…</source>
        <translation>Importuj SRT…</translation>
    </message>
    <message id="addCue">
        <source>Add subtitle</source>
        <translation>Dodaj napis</translation>
    </message>
    <message id="deleteCue">
        <source>Delete subtitle</source>
        <translation>Usuń napis</translation>
    </message>
    <message id="duplicateCue">
        <source>Duplicate subtitle</source>
        <translation>Duplikuj napis</translation>
    </message>
    <message id="setStartHere">
        <source>Start here</source>
        <translation>Początek tutaj</translation>
    </message>
    <message id="setStartHereHelp">
        <source>Set the subtitle start to the current video position</source>
        <translation>Ustaw początek napisu na bieżącą pozycję wideo</translation>
    </message>
    <message id="setEndHere">
        <source>End here</source>
        <translation>Koniec tutaj</translation>
    </message>
    <message id="setEndHereHelp">
        <source>Set the subtitle end to the current video position</source>
        <translation>Ustaw koniec napisu na bieżącą pozycję wideo</translation>
    </message>
    <message id="projectMenu">
        <source>Project</source>
        <translation>Projekt</translation>
    </message>
    <message id="saveProject">
        <source>Save Project</source>
        <translation>Zapisz projekt</translation>
    </message>
    <message id="saveProjectHelp">
        <source>Save the project to continue later</source>
        <translation>Zapisz projekt, aby kontynuować później</translation>
    </message>
    <message id="saveProjectAs">
        <source>Save Project As…</source>
        <translation>Zapisz projekt jako…</translation>
    </message>
    <message id="openProject">
        <source>Open Project…</source>
        <translation>Otwórz projekt…</translation>
    </message>
    <message id="openProjectHelp">
        <source>Open a previously saved project</source>
        <translation>Otwórz wcześniej zapisany projekt</translation>
    </message>
    <message id="missingVideoNote">
        <source>The video was not found at its original location — subtitles can be edited and exported, but preview and regeneration are unavailable.</source>
        <translation>Nie znaleziono wideo w pierwotnej lokalizacji — napisy można edytować i eksportować, ale podgląd i ponowne generowanie są niedostępne.</translation>
    </message>
    <message id="unsavedBadge">
        <source>unsaved</source>
        <translation>niezapisane</translation>
    </message>
    <message id="quitSaveTitle">
        <source>Save project changes before quitting?</source>
        <translation>Zapisać zmiany w projekcie przed zamknięciem?</translation>
    </message>
    <message id="quitSaveMessage">
        <source>If you don't save, your changes will be lost.</source>
        <translation>Jeśli nie zapiszesz, zmiany zostaną utracone.</translation>
    </message>
    <message id="saveButton">
        <source>Save</source>
        <translation>Zapisz</translation>
    </message>
    <message id="dontSaveButton">
        <source>Don't Save</source>
        <translation>Nie zapisuj</translation>
    </message>
    <message id="keepSubtitlesTitle">
        <source>Keep existing subtitles?</source>
        <translation>Zachować istniejące napisy?</translation>
    </message>
    <message id="keepSubtitlesMessage">
        <source>This video already has subtitles. Do you want to keep them or delete them?</source>
        <translation>To wideo ma już napisy. Chcesz je zachować czy usunąć?</translation>
    </message>
    <message id="keepSubtitlesKeep">
        <source>Keep Subtitles</source>
        <translation>Zachowaj napisy</translation>
    </message>
    <message id="keepSubtitlesDelete">
        <source>Delete Subtitles</source>
        <translation>Usuń napisy</translation>
    </message>
    <message id="longVideoTitle">
        <source>Very Long Recording</source>
        <translation>Bardzo długie nagranie</translation>
    </message>
    <message id="longVideoMessageFmt">
        <source>This recording is %d minutes long. Transcription keeps all audio in memory — it may use over %@ of RAM and take a while. Continue?</source>
        <translation>To nagranie trwa %d min. Transkrypcja trzyma cały dźwięk w pamięci — może zająć ponad %@ RAM i potrwać dłuższą chwilę. Kontynuować?</translation>
    </message>
    <message id="continueButton">
        <source>Continue</source>
        <translation>Kontynuuj</translation>
    </message>
    <message id="rulesSection">
        <source>Subtitle Rules</source>
        <translation>Zasady napisów</translation>
    </message>
    <message id="maxCharsPerLineFmt">
        <source>Max characters per line: %d</source>
        <translation>Maks. znaków w wierszu: %d</translation>
    </message>
    <message id="maxLinesFmt">
        <source>Max lines: %d</source>
        <translation>Maks. wierszy: %d</translation>
    </message>
    <message id="maxCPSFmt">
        <source>Max characters/s (CPS): %d</source>
        <translation>Maks. znaków/s (CPS): %d</translation>
    </message>
    <message id="minDurationFmt">
        <source>Min duration: %.1f s</source>
        <translation>Min. czas wyświetlania: %.1f s</translation>
    </message>
    <message id="maxDurationFmt">
        <source>Max duration: %.1f s</source>
        <translation>Maks. czas wyświetlania: %.1f s</translation>
    </message>
    <message id="pauseBreakFmt">
        <source>Pause break: %.1f s</source>
        <translation>Podział po pauzie: %.1f s</translation>
    </message>
    <message id="rulesNote">
        <source>Changing a rule makes the transcribed subtitles again at once; Undo brings back your edits.</source>
        <translation>Zmiana zasady od razu tworzy napisy z transkrypcji na nowo; Cofnij przywraca twoje zmiany.</translation>
    </message>
    <message id="previewSizeSection">
        <source>Subtitle Size in Video Preview</source>
        <translation>Rozmiar napisów w podglądzie wideo</translation>
    </message>
    <message id="previewSizeNote">
        <source>Does not affect export — the subtitle size is set in your video editor.</source>
        <translation>Nie wpływa na eksport — rozmiar napisów ustawisz w swoim edytorze wideo.</translation>
    </message>
    <message id="sizeBasic">
        <source>Basic</source>
        <translation>Podstawowy</translation>
    </message>
    <message id="sizeMedium">
        <source>Medium</source>
        <translation>Średni</translation>
    </message>
    <message id="sizeLarge">
        <source>Large</source>
        <translation>Duży</translation>
    </message>
    <message id="modelsSection">
        <source>Downloaded Models</source>
        <translation>Pobrane modele</translation>
    </message>
    <message id="notDownloaded">
        <source>not downloaded</source>
        <translation>nie pobrano</translation>
    </message>
    <message id="deleteModelHelp">
        <source>Delete model from disk</source>
        <translation>Usuń model z dysku</translation>
    </message>
    <message id="downloadModelHelp">
        <source>Download model</source>
        <translation>Pobierz model</translation>
    </message>
    <message id="deleteConfirmTitleFmt">
        <source>Delete model %@?</source>
        <translation>Usunąć model %@?</translation>
    </message>
    <message id="deleteButtonFmt">
        <source>Delete (%@)</source>
        <translation>Usuń (%@)</translation>
    </message>
    <message id="deleteConfirmMessage">
        <source>The model will be downloaded again on next use.</source>
        <translation>Model zostanie ponownie pobrany przy następnym użyciu.</translation>
    </message>
    <message id="cancel">
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message id="modelSmall">
        <source>Small (fast, for testing)</source>
        <translation>Small (szybki, do prób)</translation>
    </message>
    <message id="modelTurboCompact">
        <source>Large v3 Turbo compact</source>
        <translation>Large v3 Turbo kompaktowy</translation>
    </message>
    <message id="modelTurbo">
        <source>Large v3 Turbo (recommended)</source>
        <translation>Large v3 Turbo (zalecany)</translation>
    </message>
    <message id="modelLarge">
        <source>Large v3 (most accurate, slow)</source>
        <translation>Large v3 (najdokładniejszy, wolny)</translation>
    </message>
    <message id="supportTab">
        <source>Support</source>
        <translation>Wsparcie</translation>
    </message>
    <message id="supportTitle">
        <source>Enjoying Vendra?</source>
        <translation>Podoba Ci się Vendra?</translation>
    </message>
    <message id="supportMessage">
        <source>The app is free. If it saves you time, you can buy me a coffee — completely optional.</source>
        <translation>Aplikacja jest darmowa. Jeśli oszczędza Ci czas, możesz postawić mi kawę — całkowicie dobrowolnie.</translation>
    </message>
    <message id="supportButton">
        <source>Support on Ko-fi</source>
        <translation>Wesprzyj na Ko-fi</translation>
    </message>
    <message id="donateLink">
        <source>Support</source>
        <translation>Wesprzyj</translation>
    </message>
    <message id="checkForUpdates">
        <source>Check for Updates…</source>
        <translation>Sprawdź aktualizacje…</translation>
    </message>
    <message id="updateAvailableFmt">
        <source>Version %@ is available.</source>
        <translation>Dostępna jest wersja %@.</translation>
    </message>
    <message id="updateDownloadButton">
        <source>Download</source>
        <translation>Pobierz</translation>
    </message>
    <message id="updateDismiss">
        <source>Not Now</source>
        <translation>Nie teraz</translation>
    </message>
    <message id="updateUpToDateTitle">
        <source>You're up to date</source>
        <translation>Masz najnowszą wersję</translation>
    </message>
    <message id="updateUpToDateMessageFmt">
        <source>Vendra %@ is the latest version.</source>
        <translation>Vendra %@ to najnowsza wersja.</translation>
    </message>
    <message id="updateCheckFailedTitle">
        <source>Check Failed</source>
        <translation>Sprawdzanie nie powiodło się</translation>
    </message>
    <message id="updateCheckFailedMessage">
        <source>Couldn't check for a new version. Please try again later.</source>
        <translation>Nie udało się sprawdzić, czy jest nowa wersja. Spróbuj ponownie później.</translation>
    </message>
    <message id="updatesSection">
        <source>Updates</source>
        <translation>Aktualizacje</translation>
    </message>
    <message id="autoCheckToggle">
        <source>Automatically check for updates</source>
        <translation>Automatycznie sprawdzaj aktualizacje</translation>
    </message>
    <message id="currentVersionFmt">
        <source>Current version: %@</source>
        <translation>Bieżąca wersja: %@</translation>
    </message>
    <message id="checkNowButton">
        <source>Check Now</source>
        <translation>Sprawdź teraz</translation>
    </message>
    <message id="pathsSection">
        <source>Paths</source>
        <translation>Foldery</translation>
    </message>
    <message id="openPathTitle">
        <source>Open video</source>
        <translation>Otwieranie wideo</translation>
    </message>
    <message id="openPathDefault">
        <source>Last used folder</source>
        <translation>Ostatnio używany folder</translation>
    </message>
    <message id="exportPathTitle">
        <source>Export SRT</source>
        <translation>Eksport SRT</translation>
    </message>
    <message id="exportPathDefault">
        <source>Source video folder</source>
        <translation>Folder wideo źródłowego</translation>
    </message>
    <message id="resetPathHelp">
        <source>Restore default behavior</source>
        <translation>Przywróć domyślne działanie</translation>
    </message>
    <message id="choosePathHelp">
        <source>Choose a custom folder</source>
        <translation>Wybierz własny folder</translation>
    </message>
    <message id="chooseFolderPrompt">
        <source>Choose Folder</source>
        <translation>Wybierz folder</translation>
    </message>
    <message id="generalTab">
        <source>General</source>
        <translation>Ogólne</translation>
    </message>
    <message id="languageSection">
        <source>App Language</source>
        <translation>Język aplikacji</translation>
    </message>
    <message id="langSystem">
        <source>System default</source>
        <translation>Zgodnie z systemem</translation>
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
        <translation>Początek</translation>
    </message>
    <message id="colEnd">
        <source>End</source>
        <translation>Koniec</translation>
    </message>
    <message id="colDuration">
        <source>Length</source>
        <translation>Długość</translation>
    </message>
    <message id="colText">
        <source>Text</source>
        <translation>Tekst</translation>
    </message>
    <message id="cpsHelp">
        <source>Characters per second</source>
        <translation>Znaki na sekundę</translation>
    </message>
    <message id="cpsHelpHigh">
        <source>Subtitle is too fast to read — consider shortening the text.</source>
        <translation>Napis jest za szybki, by go przeczytać — rozważ skrócenie tekstu.</translation>
    </message>
    <message id="exportFailedFmt">
        <source>Export failed: %@</source>
        <translation>Eksport nie powiódł się: %@</translation>
    </message>
    <message id="downloadFailedFmt">
        <source>Model download failed: %@</source>
        <translation>Pobieranie modelu nie powiodło się: %@</translation>
    </message>
    <message id="saveProjectFailedFmt">
        <source>Saving the project failed: %@</source>
        <translation>Zapisywanie projektu nie powiodło się: %@</translation>
    </message>
    <message id="openProjectFailedFmt">
        <source>Opening the project failed: %@</source>
        <translation>Otwieranie projektu nie powiodło się: %@</translation>
    </message>
    <message id="importSRTFailedFmt">
        <source>SRT import failed: %@</source>
        <translation>Import SRT nie powiódł się: %@</translation>
    </message>
    <message id="menuFile">
        <source>File</source>
        <translation>Plik</translation>
    </message>
    <message id="menuEdit">
        <source>Edit</source>
        <translation>Edycja</translation>
    </message>
    <message id="menuHelp">
        <source>Help</source>
        <translation>Pomoc</translation>
    </message>
    <message id="quitApp">
        <source>Quit Vendra</source>
        <translation>Zakończ Vendra</translation>
    </message>
    <message id="undo">
        <source>Undo</source>
        <translation>Cofnij</translation>
    </message>
    <message id="redo">
        <source>Redo</source>
        <translation>Ponów</translation>
    </message>
    <message id="aboutVendra">
        <source>About Vendra</source>
        <translation>O programie Vendra</translation>
    </message>
    <message id="aboutMessageFmt">
        <source>Version %@. Subtitles from the speech in your videos, made on your own computer.</source>
        <translation>Wersja %@. Napisy z mowy w twoich filmach, tworzone na twoim własnym komputerze.</translation>
    </message>
    <message id="play">
        <source>Play</source>
        <translation>Odtwórz</translation>
    </message>
    <message id="pause">
        <source>Pause</source>
        <translation>Wstrzymaj</translation>
    </message>
    <message id="filterMedia">
        <source>Video and audio files</source>
        <translation>Pliki wideo i audio</translation>
    </message>
    <message id="filterSRT">
        <source>SRT subtitles</source>
        <translation>Napisy SRT</translation>
    </message>
    <message id="filterProject">
        <source>Vendra projects</source>
        <translation>Projekty Vendra</translation>
    </message>
    <message id="moveCueTitle">
        <source>Move the whole subtitle?</source>
        <translation>Przesunąć cały napis?</translation>
    </message>
    <message id="startAfterEndMessageFmt">
        <source>The start %@ lies after the subtitle’s end %@. Move the whole subtitle so that it starts there and keeps its length of %.1f s?</source>
        <translation>Początek %@ wypada po końcu napisu %@. Przesunąć cały napis tak, aby tam się zaczynał i zachował długość %.1f s?</translation>
    </message>
    <message id="endBeforeStartMessageFmt">
        <source>The end %@ lies before the subtitle’s start %@. Move the whole subtitle so that it ends there and keeps its length of %.1f s?</source>
        <translation>Koniec %@ wypada przed początkiem napisu %@. Przesunąć cały napis tak, aby tam się kończył i zachował długość %.1f s?</translation>
    </message>
    <message id="moveCueButton">
        <source>Move Subtitle</source>
        <translation>Przesuń napis</translation>
    </message>
    <message id="pastVideoEndTitle">
        <source>After the end of the video</source>
        <translation>Po końcu wideo</translation>
    </message>
    <message id="pastVideoEndMessageFmt">
        <source>The video is only %@ long, so no subtitle can be shown at %@.</source>
        <translation>Wideo trwa tylko %@, więc w chwili %@ nie może być żadnego napisu.</translation>
    </message>
    <message id="endAtVideoEndButton">
        <source>End at the Video’s End</source>
        <translation>Zakończ z końcem wideo</translation>
    </message>
    <message id="timeFormatHint">
        <source>Type a time as hours:minutes:seconds,milliseconds — for example 00:01:05,250.</source>
        <translation>Wpisz czas jako godziny:minuty:sekundy,milisekundy — na przykład 00:01:05,250.</translation>
    </message>
    <message id="replaceWorkTitle">
        <source>Save the changes to the current subtitles?</source>
        <translation>Zapisać zmiany w obecnych napisach?</translation>
    </message>
    <message id="replaceWorkMessage">
        <source>What you open now replaces them. If you don’t save, your changes will be lost.</source>
        <translation>To, co teraz otworzysz, je zastąpi. Jeśli nie zapiszesz, zmiany zostaną utracone.</translation>
    </message>
    <message id="restoreWorkTitle">
        <source>Restore unsaved work?</source>
        <translation>Przywrócić niezapisaną pracę?</translation>
    </message>
    <message id="restoreWorkMessageFmt">
        <source>Vendra did not close properly last time. It kept a copy of %d unsaved subtitles from %@.</source>
        <translation>Vendra nie zamknęła się ostatnio poprawnie. Zachowała kopię %d niezapisanych napisów z %@.</translation>
    </message>
    <message id="restoreButton">
        <source>Restore</source>
        <translation>Przywróć</translation>
    </message>
    <message id="discardButton">
        <source>Discard</source>
        <translation>Odrzuć</translation>
    </message>
    <message id="overlapHelpFmt">
        <source>On screen at the same time as subtitle %d (%@ – %@): their times overlap.</source>
        <translation>Na ekranie razem z napisem %d (%@ – %@): ich czasy się nakładają.</translation>
    </message>
    <message id="durationHelp">
        <source>Length</source>
        <translation>Długość</translation>
    </message>
    <message id="durationShortFmt">
        <source>Shorter than the rules’ minimum of %.1f s — hard to read in time.</source>
        <translation>Krótszy niż minimum zasad %.1f s — trudno go zdążyć przeczytać.</translation>
    </message>
    <message id="durationLongFmt">
        <source>Longer than the rules’ maximum of %.1f s.</source>
        <translation>Dłuższy niż maksimum zasad %.1f s.</translation>
    </message>
    <message id="lineTooLongFmt">
        <source>Line %d has %d characters; the rules allow %d.</source>
        <translation>Wiersz %d ma %d znaków; zasady pozwalają na %d.</translation>
    </message>
    <message id="tooManyLinesFmt">
        <source>%d lines; the rules allow %d.</source>
        <translation>%d wiersze; zasady pozwalają na %d.</translation>
    </message>
    <message id="rulesNoteImported">
        <source>These subtitles were not transcribed here, so the rules only mark what breaks them. Re-segment to split and time them by the rules.</source>
        <translation>Te napisy nie powstały tu z transkrypcji, więc zasady tylko oznaczają to, co je łamie. Podziel je ponownie, aby rozdzielić je i ustawić czasy według zasad.</translation>
    </message>
    <message id="resegmentButton">
        <source>Re-segment with These Rules</source>
        <translation>Podziel ponownie według tych zasad</translation>
    </message>
    <message id="errNoConnection">
        <source>Vendra could not reach the server the model is downloaded from. Check your internet connection and try again.</source>
        <translation>Vendra nie mogła połączyć się z serwerem, z którego pobiera się model. Sprawdź połączenie z internetem i spróbuj ponownie.</translation>
    </message>
    <message id="errServerStatusFmt">
        <source>The model server refused the download (error %d). Try again later.</source>
        <translation>Serwer modelu odrzucił pobieranie (błąd %d). Spróbuj ponownie później.</translation>
    </message>
    <message id="errDownloadDamaged">
        <source>The model download arrived incomplete or damaged. Try again.</source>
        <translation>Pobrany model dotarł niepełny lub uszkodzony. Spróbuj ponownie.</translation>
    </message>
    <message id="errModelDamaged">
        <source>The model on disk cannot be used. Delete it under Settings › Models and download it again.</source>
        <translation>Modelu na dysku nie da się użyć. Usuń go w Ustawienia › Modele i pobierz ponownie.</translation>
    </message>
    <message id="errDiskFull">
        <source>There is not enough free space on the disk. Free some space and try again.</source>
        <translation>Na dysku brakuje wolnego miejsca. Zwolnij miejsce i spróbuj ponownie.</translation>
    </message>
    <message id="errNoPermission">
        <source>Vendra is not allowed to use this file or folder. Check its permissions, or choose another place.</source>
        <translation>Vendra nie ma uprawnień do tego pliku lub folderu. Sprawdź uprawnienia albo wybierz inne miejsce.</translation>
    </message>
    <message id="errFileMissing">
        <source>The file or folder no longer exists. It may have been moved or deleted.</source>
        <translation>Plik lub folder już nie istnieje. Mógł zostać przeniesiony lub usunięty.</translation>
    </message>
    <message id="errIsFolder">
        <source>A folder was chosen where a file is needed. Choose a file.</source>
        <translation>Wybrano folder tam, gdzie potrzebny jest plik. Wybierz plik.</translation>
    </message>
    <message id="errMediaMissing">
        <source>The video file cannot be found. It may have been moved or deleted; open it again.</source>
        <translation>Nie można znaleźć pliku wideo. Mógł zostać przeniesiony lub usunięty; otwórz go ponownie.</translation>
    </message>
    <message id="errMediaUnreadable">
        <source>This file is not a video or audio file Vendra can read, or it is damaged. Try another file or convert it.</source>
        <translation>Ten plik nie jest wideo ani audio, które Vendra potrafi odczytać, albo jest uszkodzony. Spróbuj innego pliku lub go przekonwertuj.</translation>
    </message>
    <message id="errNoAudio">
        <source>This video has no sound track, so there is nothing to transcribe.</source>
        <translation>To wideo nie ma ścieżki dźwiękowej, więc nie ma czego transkrybować.</translation>
    </message>
    <message id="errNotAProject">
        <source>This file is not a Vendra project, or it is damaged.</source>
        <translation>Ten plik nie jest projektem Vendra albo jest uszkodzony.</translation>
    </message>
    <message id="errOutOfMemory">
        <source>There is not enough memory for this. Close other programs, or choose a smaller model.</source>
        <translation>Brakuje pamięci. Zamknij inne programy albo wybierz mniejszy model.</translation>
    </message>
    <message id="errRecognition">
        <source>The speech recognition stopped with an error. Try again, or choose another model.</source>
        <translation>Rozpoznawanie mowy zatrzymało się z błędem. Spróbuj ponownie albo wybierz inny model.</translation>
    </message>
    <message id="errUnexpected">
        <source>Something unexpected went wrong. Try again; the details say what happened.</source>
        <translation>Stało się coś nieoczekiwanego. Spróbuj ponownie; szczegóły mówią, co się stało.</translation>
    </message>
    <message id="detailsButton">
        <source>Details…</source>
        <translation>Szczegóły…</translation>
    </message>
    <message id="statusConnecting">
        <source>Connecting…</source>
        <translation>Łączenie…</translation>
    </message>
    <message id="downloadConfirmTitle">
        <source>Download the model?</source>
        <translation>Pobrać model?</translation>
    </message>
    <message id="downloadConfirmMessageFmt">
        <source>%@ is not on this computer yet. Vendra will download %@ and keep %@ on the disk.</source>
        <translation>%@ nie ma jeszcze na tym komputerze. Vendra pobierze %@ i zajmie %@ na dysku.</translation>
    </message>
    <message id="downloadButton">
        <source>Download</source>
        <translation>Pobierz</translation>
    </message>
    <message id="modelSizesFmt">
        <source>Download %@ · on disk %@</source>
        <translation>Pobieranie %@ · na dysku %@</translation>
    </message>
    <message id="modelOnDiskFmt">
        <source>On disk: %@</source>
        <translation>Na dysku: %@</translation>
    </message>
    <message id="importWebVTT">
        <source>Import WebVTT…</source>
        <translation>Importuj WebVTT…</translation>
    </message>
    <message id="exportWebVTT">
        <source>Export WebVTT</source>
        <translation>Eksportuj WebVTT</translation>
    </message>
    <message id="filterWebVTT">
        <source>WebVTT subtitles</source>
        <translation>Napisy WebVTT</translation>
    </message>
    <message id="importWebVTTFailedFmt">
        <source>WebVTT import failed: %@</source>
        <translation>Import WebVTT nie powiódł się: %@</translation>
    </message>
    <message id="errNotWebVTT">
        <source>This file does not hold WebVTT subtitles in UTF-8, or it is damaged. The details name the line.</source>
        <translation>Ten plik nie zawiera napisów WebVTT w UTF-8 albo jest uszkodzony. Szczegóły wskazują wiersz.</translation>
    </message>
    <message id="openRecent">
        <source>Open Recent</source>
        <translation>Otwórz ostatnie</translation>
    </message>
    <message id="clearRecent">
        <source>Clear Menu</source>
        <translation>Wyczyść menu</translation>
    </message>
    <message id="menuView">
        <source>View</source>
        <translation>Widok</translation>
    </message>
    <message id="fitTimeline">
        <source>Fit Whole Recording</source>
        <translation>Dopasuj całe nagranie</translation>
    </message>
    <message id="menuTiming">
        <source>Timing</source>
        <translation>Synchronizacja</translation>
    </message>
    <message id="playPause">
        <source>Play/Pause</source>
        <translation>Odtwórz/wstrzymaj</translation>
    </message>
    <message id="playCue">
        <source>Play Subtitle</source>
        <translation>Odtwórz napis</translation>
    </message>
    <message id="nextCue">
        <source>Next Subtitle</source>
        <translation>Następny napis</translation>
    </message>
    <message id="previousCue">
        <source>Previous Subtitle</source>
        <translation>Poprzedni napis</translation>
    </message>
    <message id="moveStartMenu">
        <source>Move Start</source>
        <translation>Przesuń początek</translation>
    </message>
    <message id="moveEndMenu">
        <source>Move End</source>
        <translation>Przesuń koniec</translation>
    </message>
    <message id="moveCueMenu">
        <source>Move Subtitle</source>
        <translation>Przesuń napis</translation>
    </message>
    <message id="stepEarlier">
        <source>100 ms Earlier</source>
        <translation>100 ms wcześniej</translation>
    </message>
    <message id="stepLater">
        <source>100 ms Later</source>
        <translation>100 ms później</translation>
    </message>
    <message id="frameEarlier">
        <source>One Frame Earlier</source>
        <translation>Klatkę wcześniej</translation>
    </message>
    <message id="frameLater">
        <source>One Frame Later</source>
        <translation>Klatkę później</translation>
    </message>
    <message id="moveRefused">
        <source>That would leave the subtitle shorter than 0.1 s, start it before 0:00 or end it after the video.</source>
        <translation>Napis byłby wtedy krótszy niż 0,1 s, zaczynałby się przed 0:00 lub kończył po końcu wideo.</translation>
    </message>
    <message id="splitCue">
        <source>Split at Playhead</source>
        <translation>Podziel w miejscu odtwarzania</translation>
    </message>
    <message id="splitRefused">
        <source>To split, put the playhead inside the selected subtitle, at least 0.1 s from its start and its end.</source>
        <translation>Aby podzielić, ustaw miejsce odtwarzania wewnątrz zaznaczonego napisu, co najmniej 0,1 s od jego początku i końca.</translation>
    </message>
    <message id="splitAtCursorRefused">
        <source>To split at the text cursor, put it between two words; each part must last at least 0.1 s.</source>
        <translation>Aby podzielić w miejscu kursora tekstu, umieść go między dwoma słowami; każda część musi trwać co najmniej 0,1 s.</translation>
    </message>
    <message id="mergeCues">
        <source>Merge with Next</source>
        <translation>Scal z następnym</translation>
    </message>
    <message id="shiftTimes">
        <source>Shift Times…</source>
        <translation>Przesuń czasy…</translation>
    </message>
    <message id="shiftPrompt">
        <source>Move the selected subtitles by this many seconds (negative moves them earlier):</source>
        <translation>Przesuń zaznaczone napisy o tyle sekund (ujemna liczba: wcześniej):</translation>
    </message>
    <message id="shiftRefused">
        <source>That would move a subtitle before 0:00.</source>
        <translation>Napis zaczynałby się wtedy przed 0:00.</translation>
    </message>
    <message id="findReplace">
        <source>Find and Replace…</source>
        <translation>Znajdź i zamień…</translation>
    </message>
    <message id="findLabel">
        <source>Find:</source>
        <translation>Znajdź:</translation>
    </message>
    <message id="replaceLabel">
        <source>Replace with:</source>
        <translation>Zamień na:</translation>
    </message>
    <message id="matchCase">
        <source>Match case</source>
        <translation>Uwzględniaj wielkość liter</translation>
    </message>
    <message id="wholeWords">
        <source>Whole words</source>
        <translation>Całe słowa</translation>
    </message>
    <message id="findNext">
        <source>Find Next</source>
        <translation>Znajdź następny</translation>
    </message>
    <message id="replaceOne">
        <source>Replace</source>
        <translation>Zamień</translation>
    </message>
    <message id="replaceAllButton">
        <source>Replace All</source>
        <translation>Zamień wszystko</translation>
    </message>
    <message id="notFound">
        <source>Not found.</source>
        <translation>Nie znaleziono.</translation>
    </message>
    <message id="replacedCountFmt">
        <source>Replaced: %d</source>
        <translation>Zamieniono: %d</translation>
    </message>
</context>
</TS>
