<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name></name>
    <message id="dropTitle">
        <source>Drop a video (or audio) here</source>
        <translation>ここにビデオ（またはオーディオ）をドロップ</translation>
    </message>
    <message id="dropSubtitle">
        <source>Generates subtitles in the speech language chosen in the toolbar, timed by readability rules.</source>
        <translation>ツールバーで選んだ話し言葉の字幕を、読みやすさのルールに沿ったタイミングで生成します。</translation>
    </message>
    <message id="chooseFile">
        <source>Choose File and Create Subtitles</source>
        <translation>ファイルを選択して字幕を作成</translation>
    </message>
    <message id="statusReady">
        <source>Ready</source>
        <translation>準備完了</translation>
    </message>
    <message id="statusDownloadingFmt">
        <source>Downloading model… %d %%</source>
        <translation>モデルをダウンロード中… %d %%</translation>
    </message>
    <message id="statusLoadingModelFmt">
        <source>Loading model… %d %%</source>
        <translation>モデルを読み込み中… %d %%</translation>
    </message>
    <message id="statusExtracting">
        <source>Extracting audio…</source>
        <translation>オーディオを抽出中…</translation>
    </message>
    <message id="statusTranscribingFmt">
        <source>Transcribing… %d %%</source>
        <translation>文字起こし中… %d %%</translation>
    </message>
    <message id="statusDoneFmt">
        <source>Done — %d subtitles</source>
        <translation>完了 — 字幕 %d 件</translation>
    </message>
    <message id="modelPicker">
        <source>Model</source>
        <translation>モデル</translation>
    </message>
    <message id="audioLanguage">
        <source>Transcription language</source>
        <translation>文字起こしの言語</translation>
    </message>
    <message id="autoDetect">
        <source>Auto-detect</source>
        <translation>自動検出</translation>
    </message>
    <message id="audioFollowApp">
        <source>Follow app language</source>
        <translation>アプリの言語に合わせる</translation>
    </message>
    <message id="regenerate">
        <source>Regenerate</source>
        <translation>再生成</translation>
    </message>
    <message id="regenerateHelp">
        <source>Transcribe the video again with the selected model</source>
        <translation>選択したモデルでビデオをもう一度文字起こしします</translation>
    </message>
    <message id="sidebarToggle">
        <source>Sidebar</source>
        <translation>サイドバー</translation>
    </message>
    <message id="sidebarToggleHelp">
        <source>Show or hide the sidebar</source>
        <translation>サイドバーを表示または非表示にします</translation>
    </message>
    <message id="exportSRT">
        <source>Export SRT</source>
        <translation>SRTを書き出す</translation>
    </message>
    <message id="exportSRTHelp">
        <source>Export subtitles as SRT for your video editor</source>
        <translation>字幕を動画編集ソフト用のSRTとして書き出します</translation>
    </message>
    <message id="appSettings">
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message id="openVideo">
        <source>Open Video (transcribe)</source>
        <translation>ビデオを開く（文字起こし）</translation>
    </message>
    <message id="openVideoHelp">
        <source>Load a video and create subtitles</source>
        <translation>ビデオを読み込んで字幕を作成します</translation>
    </message>
    <message id="openVideoNoTranscription">
        <source>Open Video without transcription</source>
        <translation>文字起こしせずにビデオを開く</translation>
    </message>
    <message id="importSRT">
        <source>Import SRT…</source>
        <translation>SRTを読み込む…</translation>
    </message>
    <message id="addCue">
        <source>Add subtitle</source>
        <translation>字幕を追加</translation>
    </message>
    <message id="deleteCue">
        <source>Delete subtitle</source>
        <translation>字幕を削除</translation>
    </message>
    <message id="duplicateCue">
        <source>Duplicate subtitle</source>
        <translation>字幕を複製</translation>
    </message>
    <message id="setStartHere">
        <source>Start here</source>
        <translation>ここから開始</translation>
    </message>
    <message id="setStartHereHelp">
        <source>Set the subtitle start to the current video position</source>
        <translation>字幕の開始位置を現在のビデオ位置に設定します</translation>
    </message>
    <message id="setEndHere">
        <source>End here</source>
        <translation>ここで終了</translation>
    </message>
    <message id="setEndHereHelp">
        <source>Set the subtitle end to the current video position</source>
        <translation>字幕の終了位置を現在のビデオ位置に設定します</translation>
    </message>
    <message id="projectMenu">
        <source>Project</source>
        <translation>プロジェクト</translation>
    </message>
    <message id="saveProject">
        <source>Save Project</source>
        <translation>プロジェクトを保存</translation>
    </message>
    <message id="saveProjectHelp">
        <source>Save the project to continue later</source>
        <translation>あとで作業を続けられるようにプロジェクトを保存します</translation>
    </message>
    <message id="saveProjectAs">
        <source>Save Project As…</source>
        <translation>プロジェクトを別名で保存…</translation>
    </message>
    <message id="openProject">
        <source>Open Project…</source>
        <translation>プロジェクトを開く…</translation>
    </message>
    <message id="openProjectHelp">
        <source>Open a previously saved project</source>
        <translation>以前に保存したプロジェクトを開きます</translation>
    </message>
    <message id="missingVideoNote">
        <source>The video was not found at its original location — subtitles can be edited and exported, but preview and regeneration are unavailable.</source>
        <translation>元の場所にビデオが見つかりません — 字幕の編集と書き出しはできますが、プレビューと再生成は利用できません。</translation>
    </message>
    <message id="unsavedBadge">
        <source>unsaved</source>
        <translation>未保存</translation>
    </message>
    <message id="quitSaveTitle">
        <source>Save project changes before quitting?</source>
        <translation>終了する前にプロジェクトの変更を保存しますか？</translation>
    </message>
    <message id="quitSaveMessage">
        <source>If you don't save, your changes will be lost.</source>
        <translation>保存しないと、変更内容は失われます。</translation>
    </message>
    <message id="saveButton">
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message id="dontSaveButton">
        <source>Don't Save</source>
        <translation>保存しない</translation>
    </message>
    <message id="keepSubtitlesTitle">
        <source>Keep existing subtitles?</source>
        <translation>既存の字幕を残しますか？</translation>
    </message>
    <message id="keepSubtitlesMessage">
        <source>This video already has subtitles. Do you want to keep them or delete them?</source>
        <translation>このビデオにはすでに字幕があります。残しますか？それとも削除しますか？</translation>
    </message>
    <message id="keepSubtitlesKeep">
        <source>Keep Subtitles</source>
        <translation>字幕を残す</translation>
    </message>
    <message id="keepSubtitlesDelete">
        <source>Delete Subtitles</source>
        <translation>字幕を削除</translation>
    </message>
    <message id="longVideoTitle">
        <source>Very Long Recording</source>
        <translation>非常に長い録音</translation>
    </message>
    <message id="longVideoMessageFmt">
        <source>This recording is %d minutes long. Transcription keeps all audio in memory — it may use over %@ of RAM and take a while. Continue?</source>
        <translation>この録音の長さは%d分です。文字起こし中はすべてのオーディオをメモリに保持するため、%@以上のRAMを使用し、時間がかかる可能性があります。続けますか？</translation>
    </message>
    <message id="continueButton">
        <source>Continue</source>
        <translation>続ける</translation>
    </message>
    <message id="rulesSection">
        <source>Subtitle Rules</source>
        <translation>字幕のルール</translation>
    </message>
    <message id="maxCharsPerLineFmt">
        <source>Max characters per line: %d</source>
        <translation>1行の最大文字数：%d</translation>
    </message>
    <message id="maxLinesFmt">
        <source>Max lines: %d</source>
        <translation>最大行数：%d</translation>
    </message>
    <message id="maxCPSFmt">
        <source>Max characters/s (CPS): %d</source>
        <translation>1秒あたりの最大文字数（CPS）：%d</translation>
    </message>
    <message id="minDurationFmt">
        <source>Min duration: %.1f s</source>
        <translation>最短表示時間：%.1f 秒</translation>
    </message>
    <message id="maxDurationFmt">
        <source>Max duration: %.1f s</source>
        <translation>最長表示時間：%.1f 秒</translation>
    </message>
    <message id="pauseBreakFmt">
        <source>Pause break: %.1f s</source>
        <translation>区切りとする無音：%.1f 秒</translation>
    </message>
    <message id="rulesNote">
        <source>Changing a rule makes the transcribed subtitles again at once; Undo brings back your edits.</source>
        <translation>ルールを変えると文字起こしした字幕をすぐに作り直します。取り消すと編集内容が戻ります。</translation>
    </message>
    <message id="previewSizeSection">
        <source>Subtitle Size in Video Preview</source>
        <translation>ビデオプレビューの字幕サイズ</translation>
    </message>
    <message id="previewSizeNote">
        <source>Does not affect export — the subtitle size is set in your video editor.</source>
        <translation>書き出しには影響しません — 字幕のサイズはお使いの動画編集ソフトで設定します。</translation>
    </message>
    <message id="sizeBasic">
        <source>Basic</source>
        <translation>標準</translation>
    </message>
    <message id="sizeMedium">
        <source>Medium</source>
        <translation>中</translation>
    </message>
    <message id="sizeLarge">
        <source>Large</source>
        <translation>大</translation>
    </message>
    <message id="modelsSection">
        <source>Downloaded Models</source>
        <translation>ダウンロード済みモデル</translation>
    </message>
    <message id="notDownloaded">
        <source>not downloaded</source>
        <translation>未ダウンロード</translation>
    </message>
    <message id="deleteModelHelp">
        <source>Delete model from disk</source>
        <translation>モデルをディスクから削除</translation>
    </message>
    <message id="downloadModelHelp">
        <source>Download model</source>
        <translation>モデルをダウンロード</translation>
    </message>
    <message id="deleteConfirmTitleFmt">
        <source>Delete model %@?</source>
        <translation>モデル「%@」を削除しますか？</translation>
    </message>
    <message id="deleteButtonFmt">
        <source>Delete (%@)</source>
        <translation>削除（%@）</translation>
    </message>
    <message id="deleteConfirmMessage">
        <source>The model will be downloaded again on next use.</source>
        <translation>次回の使用時にモデルが再度ダウンロードされます。</translation>
    </message>
    <message id="cancel">
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message id="modelSmall">
        <source>Small (fast, for testing)</source>
        <translation>Small（高速、お試し用）</translation>
    </message>
    <message id="modelTurboCompact">
        <source>Large v3 Turbo compact</source>
        <translation>Large v3 Turbo コンパクト</translation>
    </message>
    <message id="modelTurbo">
        <source>Large v3 Turbo (recommended)</source>
        <translation>Large v3 Turbo（推奨）</translation>
    </message>
    <message id="modelLarge">
        <source>Large v3 (most accurate, slow)</source>
        <translation>Large v3（最高精度、低速）</translation>
    </message>
    <message id="supportTab">
        <source>Support</source>
        <translation>サポート</translation>
    </message>
    <message id="supportTitle">
        <source>Enjoying Vendra?</source>
        <translation>Vendraを気に入っていただけましたか？</translation>
    </message>
    <message id="supportMessage">
        <source>The app is free. If it saves you time, you can buy me a coffee — completely optional.</source>
        <translation>このアプリは無料です。時間の節約に役立っているなら、コーヒーを1杯ごちそうしていただけるとうれしいです — もちろん任意です。</translation>
    </message>
    <message id="supportButton">
        <source>Support on Ko-fi</source>
        <translation>Ko-fiで支援する</translation>
    </message>
    <message id="donateLink">
        <source>Support</source>
        <translation>支援する</translation>
    </message>
    <message id="checkForUpdates">
        <source>Check for Updates…</source>
        <translation>アップデートを確認…</translation>
    </message>
    <message id="updateAvailableFmt">
        <source>Version %@ is available.</source>
        <translation>バージョン %@ が利用可能です。</translation>
    </message>
    <message id="updateDownloadButton">
        <source>Download</source>
        <translation>ダウンロード</translation>
    </message>
    <message id="updateDismiss">
        <source>Not Now</source>
        <translation>後で</translation>
    </message>
    <message id="updateUpToDateTitle">
        <source>You're up to date</source>
        <translation>最新の状態です</translation>
    </message>
    <message id="updateUpToDateMessageFmt">
        <source>Vendra %@ is the latest version.</source>
        <translation>Vendra %@ は最新バージョンです。</translation>
    </message>
    <message id="updateCheckFailedTitle">
        <source>Check Failed</source>
        <translation>確認に失敗しました</translation>
    </message>
    <message id="updateCheckFailedMessage">
        <source>Couldn't check for a new version. Please try again later.</source>
        <translation>新しいバージョンを確認できませんでした。しばらくしてからもう一度お試しください。</translation>
    </message>
    <message id="updatesSection">
        <source>Updates</source>
        <translation>アップデート</translation>
    </message>
    <message id="autoCheckToggle">
        <source>Automatically check for updates</source>
        <translation>アップデートを自動的に確認</translation>
    </message>
    <message id="currentVersionFmt">
        <source>Current version: %@</source>
        <translation>現在のバージョン：%@</translation>
    </message>
    <message id="checkNowButton">
        <source>Check Now</source>
        <translation>今すぐ確認</translation>
    </message>
    <message id="pathsSection">
        <source>Paths</source>
        <translation>フォルダ</translation>
    </message>
    <message id="openPathTitle">
        <source>Open video</source>
        <translation>ビデオを開く</translation>
    </message>
    <message id="openPathDefault">
        <source>Last used folder</source>
        <translation>最後に使用したフォルダ</translation>
    </message>
    <message id="exportPathTitle">
        <source>Export SRT</source>
        <translation>SRTの書き出し</translation>
    </message>
    <message id="exportPathDefault">
        <source>Source video folder</source>
        <translation>元のビデオのフォルダ</translation>
    </message>
    <message id="resetPathHelp">
        <source>Restore default behavior</source>
        <translation>デフォルトの動作に戻す</translation>
    </message>
    <message id="choosePathHelp">
        <source>Choose a custom folder</source>
        <translation>フォルダを指定</translation>
    </message>
    <message id="chooseFolderPrompt">
        <source>Choose Folder</source>
        <translation>フォルダを選択</translation>
    </message>
    <message id="generalTab">
        <source>General</source>
        <translation>一般</translation>
    </message>
    <message id="languageSection">
        <source>App Language</source>
        <translation>アプリの言語</translation>
    </message>
    <message id="langSystem">
        <source>System default</source>
        <translation>システムのデフォルト</translation>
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
        <translation>開始</translation>
    </message>
    <message id="colEnd">
        <source>End</source>
        <translation>終了</translation>
    </message>
    <message id="colDuration">
        <source>Length</source>
        <translation>長さ</translation>
    </message>
    <message id="colText">
        <source>Text</source>
        <translation>テキスト</translation>
    </message>
    <message id="cpsHelp">
        <source>Characters per second</source>
        <translation>1秒あたりの文字数</translation>
    </message>
    <message id="cpsHelpHigh">
        <source>Subtitle is too fast to read — consider shortening the text.</source>
        <translation>字幕が速すぎて読めません — テキストを短くすることを検討してください。</translation>
    </message>
    <message id="exportFailedFmt">
        <source>Export failed: %@</source>
        <translation>書き出しに失敗しました：%@</translation>
    </message>
    <message id="downloadFailedFmt">
        <source>Model download failed: %@</source>
        <translation>モデルのダウンロードに失敗しました：%@</translation>
    </message>
    <message id="saveProjectFailedFmt">
        <source>Saving the project failed: %@</source>
        <translation>プロジェクトの保存に失敗しました：%@</translation>
    </message>
    <message id="openProjectFailedFmt">
        <source>Opening the project failed: %@</source>
        <translation>プロジェクトを開けませんでした：%@</translation>
    </message>
    <message id="importSRTFailedFmt">
        <source>SRT import failed: %@</source>
        <translation>SRTの読み込みに失敗しました：%@</translation>
    </message>
    <message id="menuFile">
        <source>File</source>
        <translation>ファイル</translation>
    </message>
    <message id="menuEdit">
        <source>Edit</source>
        <translation>編集</translation>
    </message>
    <message id="menuHelp">
        <source>Help</source>
        <translation>ヘルプ</translation>
    </message>
    <message id="quitApp">
        <source>Quit Vendra</source>
        <translation>Vendraを終了</translation>
    </message>
    <message id="undo">
        <source>Undo</source>
        <translation>取り消す</translation>
    </message>
    <message id="redo">
        <source>Redo</source>
        <translation>やり直す</translation>
    </message>
    <message id="aboutVendra">
        <source>About Vendra</source>
        <translation>Vendraについて</translation>
    </message>
    <message id="aboutMessageFmt">
        <source>Version %@. Subtitles from the speech in your videos, made on your own computer.</source>
        <translation>バージョン %@。ビデオの音声から、お使いのコンピューター上で字幕を作成します。</translation>
    </message>
    <message id="play">
        <source>Play</source>
        <translation>再生</translation>
    </message>
    <message id="pause">
        <source>Pause</source>
        <translation>一時停止</translation>
    </message>
    <message id="filterMedia">
        <source>Video and audio files</source>
        <translation>ビデオ・オーディオファイル</translation>
    </message>
    <message id="filterSRT">
        <source>SRT subtitles</source>
        <translation>SRT字幕</translation>
    </message>
    <message id="filterProject">
        <source>Vendra projects</source>
        <translation>Vendraプロジェクト</translation>
    </message>
    <message id="moveCueTitle">
        <source>Move the whole subtitle?</source>
        <translation>字幕全体を移動しますか？</translation>
    </message>
    <message id="startAfterEndMessageFmt">
        <source>The start %@ lies after the subtitle’s end %@. Move the whole subtitle so that it starts there and keeps its length of %.1f s?</source>
        <translation>開始 %@ が字幕の終了 %@ より後です。字幕全体を移動して、そこから始まり長さ %.1f 秒を保つようにしますか？</translation>
    </message>
    <message id="endBeforeStartMessageFmt">
        <source>The end %@ lies before the subtitle’s start %@. Move the whole subtitle so that it ends there and keeps its length of %.1f s?</source>
        <translation>終了 %@ が字幕の開始 %@ より前です。字幕全体を移動して、そこで終わり長さ %.1f 秒を保つようにしますか？</translation>
    </message>
    <message id="moveCueButton">
        <source>Move Subtitle</source>
        <translation>字幕を移動</translation>
    </message>
    <message id="pastVideoEndTitle">
        <source>After the end of the video</source>
        <translation>動画の終了より後です</translation>
    </message>
    <message id="pastVideoEndMessageFmt">
        <source>The video is only %@ long, so no subtitle can be shown at %@.</source>
        <translation>動画の長さは %@ しかないため、%@ に字幕を表示することはできません。</translation>
    </message>
    <message id="endAtVideoEndButton">
        <source>End at the Video’s End</source>
        <translation>動画の終了で終える</translation>
    </message>
    <message id="timeFormatHint">
        <source>Type a time as hours:minutes:seconds,milliseconds — for example 00:01:05,250.</source>
        <translation>時刻は 時:分:秒,ミリ秒 の形で入力してください（例：00:01:05,250）。</translation>
    </message>
    <message id="replaceWorkTitle">
        <source>Save the changes to the current subtitles?</source>
        <translation>現在の字幕の変更を保存しますか？</translation>
    </message>
    <message id="replaceWorkMessage">
        <source>What you open now replaces them. If you don’t save, your changes will be lost.</source>
        <translation>これから開くものに置き換わります。保存しないと、変更内容は失われます。</translation>
    </message>
    <message id="restoreWorkTitle">
        <source>Restore unsaved work?</source>
        <translation>保存されていない作業を復元しますか？</translation>
    </message>
    <message id="restoreWorkMessageFmt">
        <source>Vendra did not close properly last time. It kept a copy of %d unsaved subtitles from %@.</source>
        <translation>前回 Vendra は正しく終了しませんでした。保存されていない字幕 %d 件のコピー（%@）が残っています。</translation>
    </message>
    <message id="restoreButton">
        <source>Restore</source>
        <translation>復元</translation>
    </message>
    <message id="discardButton">
        <source>Discard</source>
        <translation>破棄</translation>
    </message>
    <message id="overlapHelpFmt">
        <source>On screen at the same time as subtitle %d (%@ – %@): their times overlap.</source>
        <translation>字幕 %d（%@ – %@）と同時に表示されます。時間が重なっています。</translation>
    </message>
    <message id="durationHelp">
        <source>Length</source>
        <translation>長さ</translation>
    </message>
    <message id="durationShortFmt">
        <source>Shorter than the rules’ minimum of %.1f s — hard to read in time.</source>
        <translation>ルールの最短 %.1f 秒より短く、読み切るのが難しくなります。</translation>
    </message>
    <message id="durationLongFmt">
        <source>Longer than the rules’ maximum of %.1f s.</source>
        <translation>ルールの最長 %.1f 秒より長くなっています。</translation>
    </message>
    <message id="lineTooLongFmt">
        <source>Line %d has %d characters; the rules allow %d.</source>
        <translation>%d 行目は %d 文字です。ルールでは %d 文字までです。</translation>
    </message>
    <message id="tooManyLinesFmt">
        <source>%d lines; the rules allow %d.</source>
        <translation>%d 行あります。ルールでは %d 行までです。</translation>
    </message>
    <message id="rulesNoteImported">
        <source>These subtitles were not transcribed here, so the rules only mark what breaks them. Re-segment to split and time them by the rules.</source>
        <translation>この字幕はここで文字起こししたものではないため、ルールは違反箇所に印を付けるだけです。再分割すると、ルールに沿って分けてタイミングを付け直します。</translation>
    </message>
    <message id="resegmentButton">
        <source>Re-segment with These Rules</source>
        <translation>このルールで再分割</translation>
    </message>
    <message id="errNoConnection">
        <source>Vendra could not reach the server the model is downloaded from. Check your internet connection and try again.</source>
        <translation>Vendra はモデルのダウンロード元サーバーに接続できませんでした。インターネット接続を確認して、もう一度お試しください。</translation>
    </message>
    <message id="errServerStatusFmt">
        <source>The model server refused the download (error %d). Try again later.</source>
        <translation>モデルのサーバーがダウンロードを拒否しました（エラー %d）。しばらくしてからもう一度お試しください。</translation>
    </message>
    <message id="errDownloadDamaged">
        <source>The model download arrived incomplete or damaged. Try again.</source>
        <translation>モデルのダウンロードが不完全か破損していました。もう一度お試しください。</translation>
    </message>
    <message id="errModelDamaged">
        <source>The model on disk cannot be used. Delete it under Settings › Models and download it again.</source>
        <translation>ディスク上のモデルを使用できません。設定 › モデルで削除してから、もう一度ダウンロードしてください。</translation>
    </message>
    <message id="errDiskFull">
        <source>There is not enough free space on the disk. Free some space and try again.</source>
        <translation>ディスクの空き容量が足りません。空き容量を増やしてから、もう一度お試しください。</translation>
    </message>
    <message id="errNoPermission">
        <source>Vendra is not allowed to use this file or folder. Check its permissions, or choose another place.</source>
        <translation>Vendra にはこのファイルまたはフォルダーを使用する権限がありません。アクセス権を確認するか、別の場所を選んでください。</translation>
    </message>
    <message id="errFileMissing">
        <source>The file or folder no longer exists. It may have been moved or deleted.</source>
        <translation>ファイルまたはフォルダーが見つかりません。移動または削除された可能性があります。</translation>
    </message>
    <message id="errIsFolder">
        <source>A folder was chosen where a file is needed. Choose a file.</source>
        <translation>ファイルが必要な場所でフォルダーが選ばれました。ファイルを選んでください。</translation>
    </message>
    <message id="errMediaMissing">
        <source>The video file cannot be found. It may have been moved or deleted; open it again.</source>
        <translation>動画ファイルが見つかりません。移動または削除された可能性があります。もう一度開いてください。</translation>
    </message>
    <message id="errMediaUnreadable">
        <source>This file is not a video or audio file Vendra can read, or it is damaged. Try another file or convert it.</source>
        <translation>このファイルは Vendra が読み込める動画・音声ではないか、破損しています。別のファイルを試すか、変換してください。</translation>
    </message>
    <message id="errNoAudio">
        <source>This video has no sound track, so there is nothing to transcribe.</source>
        <translation>この動画には音声トラックがないため、文字起こしできるものがありません。</translation>
    </message>
    <message id="errNotAProject">
        <source>This file is not a Vendra project, or it is damaged.</source>
        <translation>このファイルは Vendra のプロジェクトではないか、破損しています。</translation>
    </message>
    <message id="errOutOfMemory">
        <source>There is not enough memory for this. Close other programs, or choose a smaller model.</source>
        <translation>メモリが足りません。ほかのプログラムを閉じるか、小さいモデルを選んでください。</translation>
    </message>
    <message id="errRecognition">
        <source>The speech recognition stopped with an error. Try again, or choose another model.</source>
        <translation>音声認識がエラーで止まりました。もう一度試すか、別のモデルを選んでください。</translation>
    </message>
    <message id="errUnexpected">
        <source>Something unexpected went wrong. Try again; the details say what happened.</source>
        <translation>予期しない問題が発生しました。もう一度お試しください。詳細に内容が記されています。</translation>
    </message>
    <message id="detailsButton">
        <source>Details…</source>
        <translation>詳細…</translation>
    </message>
    <message id="statusConnecting">
        <source>Connecting…</source>
        <translation>接続中…</translation>
    </message>
    <message id="downloadConfirmTitle">
        <source>Download the model?</source>
        <translation>モデルをダウンロードしますか？</translation>
    </message>
    <message id="downloadConfirmMessageFmt">
        <source>%@ is not on this computer yet. Vendra will download %@ and keep %@ on the disk.</source>
        <translation>%@ はまだこのコンピュータにありません。Vendra は %@ をダウンロードし、ディスクを %@ 使用します。</translation>
    </message>
    <message id="downloadButton">
        <source>Download</source>
        <translation>ダウンロード</translation>
    </message>
    <message id="modelSizesFmt">
        <source>Download %@ · on disk %@</source>
        <translation>ダウンロード %@ · ディスク上 %@</translation>
    </message>
    <message id="modelOnDiskFmt">
        <source>On disk: %@</source>
        <translation>ディスク上: %@</translation>
    </message>
    <message id="importWebVTT">
        <source>Import WebVTT…</source>
        <translation>WebVTTを読み込む…</translation>
    </message>
    <message id="exportWebVTT">
        <source>Export WebVTT</source>
        <translation>WebVTTを書き出す</translation>
    </message>
    <message id="filterWebVTT">
        <source>WebVTT subtitles</source>
        <translation>WebVTT字幕</translation>
    </message>
    <message id="importWebVTTFailedFmt">
        <source>WebVTT import failed: %@</source>
        <translation>WebVTTの読み込みに失敗しました：%@</translation>
    </message>
    <message id="errNotWebVTT">
        <source>This file does not hold WebVTT subtitles in UTF-8, or it is damaged. The details name the line.</source>
        <translation>このファイルは UTF-8 の WebVTT 字幕ではないか、破損しています。詳細に該当する行が示されています。</translation>
    </message>
    <message id="openRecent">
        <source>Open Recent</source>
        <translation>最近使った項目を開く</translation>
    </message>
    <message id="clearRecent">
        <source>Clear Menu</source>
        <translation>メニューを消去</translation>
    </message>
    <message id="menuView">
        <source>View</source>
        <translation>表示</translation>
    </message>
    <message id="fitTimeline">
        <source>Fit Whole Recording</source>
        <translation>録音全体を表示</translation>
    </message>
    <message id="menuTiming">
        <source>Timing</source>
        <translation>タイミング</translation>
    </message>
    <message id="playPause">
        <source>Play/Pause</source>
        <translation>再生/一時停止</translation>
    </message>
    <message id="playCue">
        <source>Play Subtitle</source>
        <translation>字幕を再生</translation>
    </message>
    <message id="nextCue">
        <source>Next Subtitle</source>
        <translation>次の字幕</translation>
    </message>
    <message id="previousCue">
        <source>Previous Subtitle</source>
        <translation>前の字幕</translation>
    </message>
    <message id="moveStartMenu">
        <source>Move Start</source>
        <translation>開始を移動</translation>
    </message>
    <message id="moveEndMenu">
        <source>Move End</source>
        <translation>終了を移動</translation>
    </message>
    <message id="moveCueMenu">
        <source>Move Subtitle</source>
        <translation>字幕を移動</translation>
    </message>
    <message id="stepEarlier">
        <source>100 ms Earlier</source>
        <translation>100 ミリ秒早く</translation>
    </message>
    <message id="stepLater">
        <source>100 ms Later</source>
        <translation>100 ミリ秒遅く</translation>
    </message>
    <message id="frameEarlier">
        <source>One Frame Earlier</source>
        <translation>1 フレーム早く</translation>
    </message>
    <message id="frameLater">
        <source>One Frame Later</source>
        <translation>1 フレーム遅く</translation>
    </message>
    <message id="moveRefused">
        <source>That would leave the subtitle shorter than 0.1 s, start it before 0:00 or end it after the video.</source>
        <translation>字幕が 0.1 秒より短くなるか、0:00 より前に始まるか、動画の後に終わってしまいます。</translation>
    </message>
    <message id="splitCue">
        <source>Split at Playhead</source>
        <translation>再生位置で分割</translation>
    </message>
    <message id="splitRefused">
        <source>To split, put the playhead inside the selected subtitle, at least 0.1 s from its start and its end.</source>
        <translation>分割するには、再生位置を選択した字幕の中（開始と終了から 0.1 秒以上離れた位置）に置いてください。</translation>
    </message>
    <message id="splitAtCursorRefused">
        <source>To split at the text cursor, put it between two words; each part must last at least 0.1 s.</source>
        <translation>テキストカーソルの位置で分割するには、カーソルを2つの単語の間に置いてください。各部分は 0.1 秒以上必要です。</translation>
    </message>
    <message id="mergeCues">
        <source>Merge with Next</source>
        <translation>次の字幕と結合</translation>
    </message>
    <message id="shiftTimes">
        <source>Shift Times…</source>
        <translation>時間をずらす…</translation>
    </message>
    <message id="shiftPrompt">
        <source>Move the selected subtitles by this many seconds (negative moves them earlier):</source>
        <translation>選択した字幕をずらす秒数（負の値で早く）:</translation>
    </message>
    <message id="shiftRefused">
        <source>That would move a subtitle before 0:00.</source>
        <translation>字幕が 0:00 より前になってしまいます。</translation>
    </message>
    <message id="findReplace">
        <source>Find and Replace…</source>
        <translation>検索と置換…</translation>
    </message>
    <message id="findLabel">
        <source>Find:</source>
        <translation>検索:</translation>
    </message>
    <message id="replaceLabel">
        <source>Replace with:</source>
        <translation>置換後:</translation>
    </message>
    <message id="matchCase">
        <source>Match case</source>
        <translation>大文字と小文字を区別</translation>
    </message>
    <message id="wholeWords">
        <source>Whole words</source>
        <translation>単語単位</translation>
    </message>
    <message id="findNext">
        <source>Find Next</source>
        <translation>次を検索</translation>
    </message>
    <message id="replaceOne">
        <source>Replace</source>
        <translation>置換</translation>
    </message>
    <message id="replaceAllButton">
        <source>Replace All</source>
        <translation>すべて置換</translation>
    </message>
    <message id="notFound">
        <source>Not found.</source>
        <translation>見つかりません。</translation>
    </message>
    <message id="replacedCountFmt">
        <source>Replaced: %d</source>
        <translation>置換した数: %d</translation>
    </message>
</context>
</TS>
