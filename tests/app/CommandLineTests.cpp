/*
 * Runs runCLI against a scripted transcriber and captured output streams. It checks option
 * parsing, help and usage errors, progress lines on standard error, SRT and WebVTT output to
 * standard output or to files, refusals of bad output paths, project files and interrupts. run()
 * gathers the status and both streams. TranscriberScript is handed in through factoryFor, and its
 * counters created and calls tell whether a transcriber was made and used. TemporaryFolder gives a
 * test its own folder and removes it afterwards.
 */
#include "TestTranscriber.h"
#include "app/CommandLine.h"

#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sstream>

namespace vendra {
namespace {

namespace fs = std::filesystem;
using testing::TranscriberScript;

// The complete help text; help tests compare standard output with it whole, so any change in
// wording must be made here too.
const std::string kSynopsisLine =
    "Použití: vendra video.mp4 [--model small|turbo|large|SLOŽKA|VLASTNÍK/NÁZEV] "
    "[--lang cs|en|de|auto|…] [--srt out.srt] [--vtt out.vtt]\n"
    "  --model  small, turbo (výchozí) nebo large; nebo vlastní model Whisper: složka s modelem\n"
    "           nebo s checkpointem (převede se jednou), či repozitář VLASTNÍK/NÁZEV na serveru\n"
    "           HF_ENDPOINT (stáhne a převede se jednou)\n";
const std::string kUnknownModel = "Neznámý model (small|turbo|large)\n";
const std::string kMissingPath = "Chybí cesta k videu. Viz --help.\n";

struct RunResult {
    int status;
    std::string out;
    std::string err;
};

// Passes no interrupt token; only the interrupt test calls runCLI directly with one.
RunResult run(const std::vector<std::string>& args, TranscriberScript& script) {
    std::ostringstream out;
    std::ostringstream err;
    int status = runCLI(args, testing::factoryFor(script), out, err);
    return {status, out.str(), err.str()};
}

std::string readFile(const fs::path& path) {
    // Binary mode, so bytes compare exactly with no newline translation.
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// A fresh, empty folder for one test, removed afterwards.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (fs::temp_directory_path() / "vendra-app-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place and creates the folder. The buffer is the string's
        // own, which is writable through data().
        path_ = mkdtemp(pattern.data());
    }
    ~TemporaryFolder() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }
    // Lets tests check that only the expected files remain, e.g. that no temporary file is left
    // beside a written SRT.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(path_)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

private:
    fs::path path_;
};

// Without options the model is turbo (largeV3Turbo) and the language "cs". A second video path
// replaces the first. Only lower-case "auto" turns the language off, and unknown codes pass
// through as given. A trailing "--lang" with no value brings back the default "cs". "--lang --srt"
// takes "--srt" as the language.
TEST(CommandLine, ParsesOptionsInAnyOrder) {
    struct Case {
        std::vector<std::string> args;
        std::string video;
        ModelChoice model;
        std::optional<std::string> language;
    };
    const std::vector<Case> cases = {
        {{"a.mp4"}, "a.mp4", WhisperModel::largeV3Turbo, "cs"},
        {{"--model", "small", "a.mp4"}, "a.mp4", WhisperModel::small, "cs"},
        {{"a.mp4", "--model", "turbo"}, "a.mp4", WhisperModel::largeV3Turbo, "cs"},
        {{"--model", "large", "--lang", "en", "x.wav"}, "x.wav", WhisperModel::largeV3, "en"},
        {{"a.mp4", "b.mp4"}, "b.mp4", WhisperModel::largeV3Turbo, "cs"},
        {{"--lang", "auto", "a.mp4"}, "a.mp4", WhisperModel::largeV3Turbo, std::nullopt},
        {{"--lang", "xx", "a.mp4"}, "a.mp4", WhisperModel::largeV3Turbo, "xx"},
        {{"--lang", "de", "a.mp4", "--lang"}, "a.mp4", WhisperModel::largeV3Turbo, "cs"},
        {{"--lang", "AUTO", "a.mp4"}, "a.mp4", WhisperModel::largeV3Turbo, "AUTO"},
        {{"--lang", "--srt", "a.mp4"}, "a.mp4", WhisperModel::largeV3Turbo, "--srt"},
        {{"/data/video file.mov"}, "/data/video file.mov", WhisperModel::largeV3Turbo, "cs"},
    };
    for (const Case& c : cases) {
        TranscriberScript script;
        RunResult result = run(c.args, script);
        std::string label = ::testing::PrintToString(c.args);
        EXPECT_EQ(result.status, 0) << label << result.err;
        ASSERT_EQ(script.calls, 1) << label;
        // A relative video path reaches the transcriber made absolute against the current folder.
        EXPECT_EQ(script.video, fs::absolute(c.video)) << label;
        EXPECT_TRUE(script.video.is_absolute()) << label;
        EXPECT_EQ(script.model, c.model) << label;
        EXPECT_EQ(script.language, c.language) << label;
    }
}

// An existing folder is normalised: a trailing separator and "x/.." steps are removed.
// "someone/whisper-small-cs" does not exist as a folder and becomes a repository.
// "./missing/model" counts as a folder even though it does not exist, and is kept as written.
TEST(CommandLine, AModelOfTheUsersOwnIsAFolderOrARepositoryOfTheHub) {
    TemporaryFolder folder;
    fs::create_directories(folder.path() / "demo");
    struct Case {
        std::string argument;
        ModelChoice model;
    };
    const std::vector<Case> cases = {
        {(folder.path() / "demo").string(),
         CustomModel{CustomModel::Kind::folder, (folder.path() / "demo").string()}},
        {(folder.path() / "demo" / "").string(),
         CustomModel{CustomModel::Kind::folder, (folder.path() / "demo").string()}},
        {(folder.path() / "demo" / ".." / "demo").string(),
         CustomModel{CustomModel::Kind::folder, (folder.path() / "demo").string()}},
        {"someone/whisper-small-cs",
         CustomModel{CustomModel::Kind::repository, "someone/whisper-small-cs"}},
        {"./missing/model", CustomModel{CustomModel::Kind::folder, "./missing/model"}},
    };
    for (const Case& c : cases) {
        TranscriberScript script;
        RunResult result = run({"--model", c.argument, "a.mp4"}, script);
        EXPECT_EQ(result.status, 0) << c.argument << result.err;
        EXPECT_EQ(script.model, c.model) << c.argument;
    }
}

// Each case ends with status 1, one message on standard error, nothing on standard output and no
// transcriber created. "--srt a.mp4" uses a.mp4 as the output, so no video is left. In "--model
// --help" the flag is taken as the model name, so the unknown model is reported rather than help.
TEST(CommandLine, UsageErrorsStopBeforeAnyWork) {
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{}, kMissingPath},
        {{"--lang", "de"}, kMissingPath},
        {{"--srt", "a.mp4"}, kMissingPath},
        {{"--lang", "--model"}, kMissingPath},
        {{"--model", "medium", "a.mp4"}, kUnknownModel},
        {{"a.mp4", "--model"}, kUnknownModel},
        {{"--model", "Small", "a.mp4"}, kUnknownModel},
        {{"--model", "openai_whisper-small", "a.mp4"}, kUnknownModel},
        {{"--model", "--help"}, kUnknownModel},
        {{"--model", "bogus", "--help"}, kUnknownModel},
    };
    for (const Case& c : cases) {
        TranscriberScript script;
        RunResult result = run(c.args, script);
        std::string label = ::testing::PrintToString(c.args);
        EXPECT_EQ(result.status, 1) << label;
        EXPECT_EQ(result.err, c.err) << label;
        EXPECT_EQ(result.out, "") << label;
        EXPECT_EQ(script.created, 0) << label;
    }
}

TEST(CommandLine, HelpAnywherePrintsSynopsisAndRunsNothing) {
    // Help wins wherever it stands, even before a bad "--model bogus". When the bad model comes
    // first, as in the usage error cases, the model error is reported instead.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"-h"},
             {"--help"},
             {"a.mp4", "--help"},
             {"--model", "small", "-h", "--model", "bogus"},
             {"--srt", "out.srt", "--help", "--lang"},
         }) {
        TranscriberScript script;
        RunResult result = run(args, script);
        std::string label = ::testing::PrintToString(args);
        EXPECT_EQ(result.status, 0) << label;
        EXPECT_EQ(result.out, kSynopsisLine) << label;
        EXPECT_EQ(result.err, "") << label;
        EXPECT_EQ(script.created, 0) << label;
    }
}

TEST(CommandLine, ReportsPhasesAsTruncatedPercentages) {
    TranscriberScript script;
    // idle gives no line, and neither does the failed phase after done, which leaves the status at
    // 0. downloadingModel(0.001) truncates to the 0 % already shown, and 0.999 prints 99, not 100.
    // The partial text of the transcribing phase never reaches standard error.
    script.phases = {
        TranscriptionPhase::idle(),
        TranscriptionPhase::downloadingModel(0),
        TranscriptionPhase::downloadingModel(0.001),
        TranscriptionPhase::downloadingModel(0.999),
        TranscriptionPhase::loadingModel(0.92),
        TranscriptionPhase::loadingModel(1.0),
        TranscriptionPhase::extractingAudio(),
        TranscriptionPhase::transcribing(0.29, "částečný text"),
        TranscriptionPhase::transcribing(0.5, ""),
        TranscriptionPhase::transcribing(0.505, "další"),
        TranscriptionPhase::done(),
        TranscriptionPhase::failed("nic"),
    };
    RunResult result = run({"a.mp4"}, script);
    EXPECT_EQ(result.status, 0);
    // 0.29 × 100 is just below 29 in binary floating point, so it prints 28. A report that
    // repeats the line before it adds no line.
    EXPECT_EQ(result.err, "Stahuji model… 0 %\n"
                          "Stahuji model… 99 %\n"
                          "Načítám model… 92 %\n"
                          "Načítám model… 100 %\n"
                          "Extrahuji zvuk…\n"
                          "Přepisuji… 28 %\n"
                          "Přepisuji… 50 %\n"
                          "Hotovo — 0 titulků\n");
}

TEST(CommandLine, PrintsSegmentedSrtToStandardOutput) {
    TranscriberScript script;
    // The words become two cues split after "den.", each running from its first word's start to
    // its last word's end. Words given with a leading space and words without one both end up
    // separated by a single space.
    script.words = {{"Dobrý", 0.0, 0.5},
                    {" den.", 0.6, 1.0},
                    {"Jak", 1.5, 1.7},
                    {"se", 1.8, 1.9},
                    {"máte?", 2.0, 2.6}};
    RunResult result = run({"a.mp4"}, script);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "1\n00:00:00,000 --> 00:00:01,000\nDobrý den.\n\n"
                          "2\n00:00:01,500 --> 00:00:02,600\nJak se máte?\n\n");
    EXPECT_EQ(result.err, "Hotovo — 2 titulků\n");
}

TEST(CommandLine, NoWordsStillCompletesWithEmptySrt) {
    TranscriberScript script;
    // A word of blanks gives no cue, so the count is 0 and standard output holds just the two
    // newlines of the empty SRT.
    script.words = {{"  ", 0, 1}};
    RunResult result = run({"a.mp4"}, script);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "Hotovo — 0 titulků\n");
    EXPECT_EQ(result.out, "\n\n");
}

TEST(CommandLine, TranscriptionFailureEndsWithCzechErrorLine) {
    TranscriberScript script;
    script.phases = {TranscriptionPhase::extractingAudio()};
    script.failure = "Soubor neobsahuje zvukovou stopu.";
    // The output path is relative, and the test checks that nothing appears under that name in the
    // current folder.
    RunResult result = run({"a.mp4", "--srt", "never.srt"}, script);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Extrahuji zvuk…\nChyba: Soubor neobsahuje zvukovou stopu.\n");
    EXPECT_FALSE(fs::exists("never.srt"));
}

TEST(CommandLine, WritesSrtFileAtomicallyReplacingOldContent) {
    TemporaryFolder folder;
    const fs::path target = folder.path() / "titulky.srt";
    // The old content is longer than the new one, so reading back the exact new text shows the
    // file was replaced, not written over in place. A file written to disk ends in one newline,
    // while standard output gets an extra blank line.
    std::ofstream(target) << "old content that is longer than the new one\n";

    TranscriberScript script;
    script.words = {{"Ahoj.", 0.25, 1.5}};
    RunResult result = run({"--srt", target.string(), "a.mp4"}, script);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Hotovo — 1 titulků\nSRT uložen: " + target.string() + "\n");
    EXPECT_EQ(readFile(target), "1\n00:00:00,250 --> 00:00:01,500\nAhoj.\n");
    // The only entry left is the target, so no temporary file stays behind.
    EXPECT_THAT(folder.entries(), ::testing::ElementsAre("titulky.srt"));
}

TEST(CommandLine, WritesWebVTTBesideOrInsteadOfTheSrt) {
    TemporaryFolder folder;
    const std::string srt = (folder.path() / "a.srt").string();
    const std::string vtt = (folder.path() / "a.vtt").string();
    const std::string srtText = "1\n00:00:00,250 --> 00:00:01,500\nAhoj.\n";
    // WebVTT gets a "WEBVTT" header line and a full stop before the milliseconds where SRT uses a
    // comma.
    const std::string vttText = "WEBVTT\n\n1\n00:00:00.250 --> 00:00:01.500\nAhoj.\n";
    struct Case {
        std::vector<std::string> args;
        std::string out;
        std::string err;
        std::vector<std::pair<std::string, std::string>> files; // path, content
    };
    const std::vector<Case> cases = {
        {{"a.mp4", "--vtt", vtt},
         "",
         "Hotovo — 1 titulků\nWebVTT uložen: " + vtt + "\n",
         {{vtt, vttText}}},
        {{"--vtt", vtt, "a.mp4", "--srt", srt},
         "",
         "Hotovo — 1 titulků\nSRT uložen: " + srt + "\nWebVTT uložen: " + vtt + "\n",
         {{srt, srtText}, {vtt, vttText}}},
        // A trailing --vtt takes the file back, and the SRT goes to standard output again.
        {{"a.mp4", "--vtt", "x.vtt", "--vtt"}, srtText + "\n", "Hotovo — 1 titulků\n", {}},
    };
    for (const Case& c : cases) {
        // The cases share one folder, so the files of the previous case are removed before the
        // entry count is compared.
        fs::remove(srt);
        fs::remove(vtt);
        TranscriberScript script;
        script.words = {{"Ahoj.", 0.25, 1.5}};
        RunResult result = run(c.args, script);
        const std::string label = ::testing::PrintToString(c.args);
        EXPECT_EQ(result.status, 0) << label;
        EXPECT_EQ(result.out, c.out) << label;
        EXPECT_EQ(result.err, c.err) << label;
        EXPECT_EQ(folder.entries().size(), c.files.size()) << label;
        for (const auto& [path, content] : c.files) {
            EXPECT_EQ(readFile(path), content) << label;
        }
    }
}

TEST(CommandLine, AnUnwritableOutputIsRefusedBeforeAnyWorkAndLeavesNoFile) {
    TemporaryFolder folder;
    const fs::path occupied = folder.path() / "out.srt";
    fs::create_directory(occupied);
    fs::create_directory(occupied / "inner");
    const fs::path missing = folder.path() / "missing" / "out.srt";
    // The same two refusals hold for both options, and each message names the option that was
    // given.
    for (const std::string option : {"--srt", "--vtt"}) {
        const std::vector<std::pair<fs::path, std::string>> cases = {
            {missing, "Chyba: Titulky nelze uložit do " + missing.string() + ": složka " +
                          (folder.path() / "missing").string() + " neexistuje. Vytvořte ji, nebo " +
                          "zadejte v " + option + " jinou cestu.\n"},
            {occupied, "Chyba: Titulky nelze uložit do " + occupied.string() +
                           ": je to složka. Zadejte v " + option + " jméno souboru.\n"},
        };
        for (const auto& [target, message] : cases) {
            TranscriberScript script;
            script.words = {{"Ahoj.", 0, 1}};
            RunResult result = run({"a.mp4", option, target.string()}, script);
            EXPECT_EQ(result.status, 1) << option;
            EXPECT_EQ(result.err, message);
            EXPECT_EQ(script.created, 0) << "nothing is transcribed for subtitles that cannot be "
                                            "saved";
        }
    }
    // One good path does not let the other through.
    TranscriberScript both;
    RunResult refused = run(
        {"a.mp4", "--srt", (folder.path() / "fine.srt").string(), "--vtt", missing.string()}, both);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(both.created, 0);
    EXPECT_THAT(folder.entries(), ::testing::ElementsAre("out.srt"));
    // The refused target was a folder, and it is left as it was, including its content.
    EXPECT_TRUE(fs::is_directory(occupied / "inner"));

    // A folder that becomes unwritable during the run: the write fails after "Hotovo" and no
    // temporary file stays behind.
    TranscriberScript script;
    script.words = {{"Ahoj.", 0, 1}};
    const fs::path later = folder.path() / "later";
    fs::create_directory(later);
    // The folder disappears only once transcription runs, so the earlier checks pass and the
    // failure can show only when the file is written.
    script.onTranscribe = [&] { fs::remove_all(later); };
    RunResult result = run({"a.mp4", "--srt", (later / "out.srt").string()}, script);
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.err, ::testing::StartsWith("Hotovo — 1 titulků\nChyba: "));
    EXPECT_FALSE(fs::exists(later));
}

TEST(CommandLine, AnOutputOverTheVideoOrOverTheOtherOutputIsRefusedBeforeAnyWork) {
    TemporaryFolder folder;
    const fs::path video = folder.path() / "talk.mp4";
    std::ofstream(video) << "video bytes";
    const fs::path subtitles = folder.path() / "talk.srt";
    const std::string overVideo =
        ": je to video, ze kterého se dělají, a přepsaly by ho. Zadejte v ";
    const std::string bothInOne = ", jeden by přepsal druhý. Zadejte každému jiný soubor.\n";
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Reaching the video through a "." step is still the video. Naming one file for both --srt and
    // --vtt is refused with its own message.
    const Case cases[] = {
        {{video.string(), "--srt", video.string()},
         "Chyba: Titulky nelze uložit do " + video.string() + overVideo + "--srt jiný soubor.\n"},
        // Another spelling of the same file.
        {{video.string(), "--vtt", (folder.path() / "." / "talk.mp4").string()},
         "Chyba: Titulky nelze uložit do " + (folder.path() / "." / "talk.mp4").string() +
             overVideo + "--vtt jiný soubor.\n"},
        {{video.string(), "--srt", subtitles.string(), "--vtt", subtitles.string()},
         "Chyba: --srt i --vtt míří do jednoho souboru " + subtitles.string() + bothInOne},
    };
    for (const Case& c : cases) {
        TranscriberScript script;
        script.words = {{"Ahoj.", 0, 1}};
        RunResult result = run(c.args, script);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, c.message);
        EXPECT_EQ(script.created, 0);
    }
    // The video keeps its bytes and no subtitle file is created.
    EXPECT_EQ(readFile(video), "video bytes");
    EXPECT_FALSE(fs::exists(subtitles));
}

TEST(CommandLine, AProjectFileIsToldHowToOpenAndTheVersionPrinted) {
    TranscriberScript script;
    // A path ending in ".VENDRA" is a project, not a video; the message points to the window
    // application, and nothing is transcribed.
    RunResult project = run({"/work/Práce.VENDRA", "--model", "small"}, script);
    EXPECT_EQ(project.status, 1);
    EXPECT_EQ(project.err, "Chyba: /work/Práce.VENDRA je projekt Vendry, ne video. Otevřete ho v "
                           "okně: vendra-window /work/Práce.VENDRA (nebo dvojklikem ve správci "
                           "souborů).\n");
    EXPECT_EQ(script.created, 0);

    // "--version" prints the version to standard output and does no work, even when a video is
    // given.
    RunResult version = run({"a.mp4", "--version"}, script);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("vendra ") + VENDRA_TEST_VERSION + "\n");
    EXPECT_EQ(script.created, 0);
}

TEST(CommandLine, AnInterruptEndsTheRunWithItsStatusAndNoSrt) {
    TemporaryFolder folder;
    korvan::CancellationToken interrupt;
    TranscriberScript script;
    script.words = {{"Ahoj.", 0, 1}};
    // The callback first cancels the token and then throws the cancellation error, as a real
    // interrupt would look during transcription.
    script.onTranscribe = [&] {
        interrupt.cancel();
        throw korvan::CancellationError();
    };
    std::ostringstream out;
    std::ostringstream err;
    const int status = runCLI({"a.mp4", "--srt", (folder.path() / "out.srt").string()},
                              testing::factoryFor(script), out, err, interrupt);
    EXPECT_EQ(status, kInterruptedStatus);
    EXPECT_EQ(err.str(), "Přerušeno.\n");
    // The interrupted run writes no SRT and leaves no temporary file in the folder.
    EXPECT_TRUE(folder.entries().empty());
}

} // namespace
} // namespace vendra
