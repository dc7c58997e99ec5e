// The real program, started as a user starts it. With the model generator at hand, the model
// comes from a generated checkpoint served on 127.0.0.1 as openai/whisper-small.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#ifdef VENDRA_MODEL_GENERATOR
#include "HubTestServer.h"
#include "MediaFiles.h"
#include "app/AudioExtractor.h"
#include "app/ModelStore.h"
#include "demo/DemoSpeech.h"
#include "engine/conversion/CheckpointConverter.h"
#include "engine/conversion/ModelFolderFormat.h"
#include "engine/core/ml/SafeTensors.h"
#include "files/Exporters.h"

#include <regex>
#endif

namespace vendra {
namespace {

namespace fs = std::filesystem;

struct ProgramResult {
    // -1 when the program did not exit normally, for example when a signal ended it.
    int status = -1;
    std::string out;
    std::string err;
};

// Wraps text in single quotes for /bin/sh, ending the quote, escaping the embedded quote and
// reopening around each one: it's becomes 'it'\''s'. Nothing inside single quotes is expanded, so
// paths with spaces or $ pass through unchanged.
std::string quoted(const std::string& text) {
    std::string result = "'";
    for (char c : text) {
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return result + "'";
}

// Reads every byte. A file that does not exist yet reads as empty, which the interrupt test relies
// on when it polls err.txt.
std::string readFile(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

fs::path makeTemporaryFolder(const std::string& prefix) {
    // mkdtemp replaces the trailing XXXXXX in the buffer itself, hence the writable copy. It
    // creates the folder for its owner only.
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    return mkdtemp(pattern.data());
}

// How to start the program: in `workingFolder` (a fresh scratch folder when empty), with these
// environment variables set (a value) or removed (nothing), and with `commandPrefix` (such as a
// tool that drops privileges) before it.
struct Launch {
    fs::path workingFolder;
    std::map<std::string, std::optional<std::string>> environment;
    std::string commandPrefix;
};

// The shell command that starts the program as the process it runs in (exec), its streams
// going to `streams`/out.txt and err.txt.
std::string programCommand(const std::vector<std::string>& args, const Launch& launch,
                           const fs::path& streams) {
    // When no working folder is given, the streams folder doubles as one, so relative outputs are
    // removed along with it.
    const fs::path folder = launch.workingFolder.empty() ? streams : launch.workingFolder;
    // env takes its -u options before the first assignment: after one, "-u" names a command.
    std::string unsets;
    std::string assignments;
    // nullopt removes the variable through env -u. Any value, even an empty string, sets it.
    for (const auto& [name, value] : launch.environment) {
        if (value) {
            assignments += " " + quoted(name + "=" + *value);
        } else {
            unsets += " -u " + quoted(name);
        }
    }
    // With exec, the program replaces the shell, so its exit status is the one system returns and
    // a signal sent to the child pid reaches the program itself.
    std::string command = "cd " + quoted(folder.string()) + " && exec env" + unsets + assignments;
    // commandPrefix is inserted unquoted so it can hold a command with its options, such as
    // setpriv. When it is empty, it only adds spaces.
    command += " " + launch.commandPrefix + " " + quoted(VENDRA_EXECUTABLE);
    for (const std::string& arg : args) {
        command += ' ';
        command += quoted(arg);
    }
    // Standard input comes from /dev/null, so the program can never wait on a terminal.
    return command + " >" + quoted((streams / "out.txt").string()) + " 2>" +
           quoted((streams / "err.txt").string()) + " </dev/null";
}

ProgramResult runProgram(const std::vector<std::string>& args, const Launch& launch = {}) {
    const fs::path streams = makeTemporaryFolder("vendra-program");
    // Opening the folder to everyone lets a program that runs as another user through
    // commandPrefix still write out.txt and err.txt.
    fs::permissions(streams, fs::perms::all);
    const int raw = std::system(programCommand(args, launch, streams).c_str());

    ProgramResult result;
    // The shell execs the program, so the exit code from the wait status is the program's own.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = readFile(streams / "out.txt");
    result.err = readFile(streams / "err.txt");
    fs::remove_all(streams);
    return result;
}

// Usage text goes to standard output with status 0 and nothing on standard error. The first line
// must match exactly; the repository form is checked only as a substring.
TEST(Program, HelpGoesToStandardOutput) {
    ProgramResult result = runProgram({"--help"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out.rfind(
                  "Použití: vendra video.mp4 [--model small|turbo|large|SLOŽKA|"
                  "VLASTNÍK/NÁZEV] [--lang cs|en|de|auto|…] [--srt out.srt] [--vtt out.vtt]\n",
                  0),
              0u)
        << result.out;
    EXPECT_NE(result.out.find("repozitář VLASTNÍK/NÁZEV"), std::string::npos) << result.out;
    EXPECT_EQ(result.err, "");
}

// A missing video path and an unknown model name both fail before any work, each with status 1 and
// a single Czech line on standard error.
TEST(Program, UsageErrorsExitWithStatusOne) {
    ProgramResult missing = runProgram({"--lang", "de"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "Chybí cesta k videu. Viz --help.\n");
    EXPECT_EQ(missing.out, "");

    ProgramResult unknown = runProgram({"--model", "medium", "a.mp4"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.err, "Neznámý model (small|turbo|large)\n");
    EXPECT_EQ(unknown.out, "");
}

// With every display variable removed, a run without arguments must exit with status 1 and point
// to vendra --help on standard error.
TEST(Program, WithoutArgumentsAndWithoutADisplayPointsToTheCommandLine) {
    Launch launch;
    launch.environment = {{"DISPLAY", std::nullopt},
                          {"WAYLAND_DISPLAY", std::nullopt},
                          {"QT_QPA_PLATFORM", std::nullopt}};
    ProgramResult result = runProgram({}, launch);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("vendra --help"), std::string::npos) << result.err;
}

#ifdef VENDRA_MODEL_GENERATOR

using testing::HubTestServer;

// Splits on newlines and drops them. For "a\nb\n" the lines are a and b: a trailing newline adds
// no empty last line, while an empty line between two newlines is kept as "".
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// Error messages are checked on the last line because progress lines come before them. Empty text
// gives an empty string.
std::string lastLine(const std::string& text) {
    const std::vector<std::string> lines = linesOf(text);
    return lines.empty() ? std::string() : lines.back();
}

// Checks that `srt` is what the SRT writer makes of its own cues: numbered blocks with valid,
// ordered times that read back to the same text. Returns the number of cues.
std::size_t expectWellFormedSrt(const std::string& srt) {
    const std::vector<SubtitleCue> cues = SRTImporter::parse(srt);
    // Exporting the parsed cues must reproduce the file byte for byte, so the SRT holds nothing
    // the writer would not produce.
    EXPECT_EQ(SRTExporter::exportCues(cues), srt);
    const std::regex timeLine(R"(\d\d:\d\d:\d\d,\d\d\d --> \d\d:\d\d:\d\d,\d\d\d)");
    std::size_t index = 0;
    std::vector<std::string> lines = linesOf(srt);
    // A block counts only when its line is the next expected number and a time line follows it.
    // Numbering must therefore run 1, 2, 3 without a gap for the count to reach the number of
    // cues.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == std::to_string(index + 1) && i + 1 < lines.size() &&
            std::regex_match(lines[i + 1], timeLine)) {
            ++index;
        }
    }
    EXPECT_EQ(index, cues.size());
    // Each cue has positive length and some text, and none starts before the previous one ends.
    for (std::size_t i = 0; i < cues.size(); ++i) {
        EXPECT_LT(cues[i].start, cues[i].end);
        EXPECT_FALSE(cues[i].lines.empty());
        if (i > 0) {
            EXPECT_LE(cues[i - 1].end, cues[i].start);
        }
    }
    return cues.size();
}

// A suite fixture that shares costly media across its tests: a generated checkpoint, a spoken
// video, and a home whose store already holds the converted small model. The static pointers are
// created once in SetUpTestSuite and deleted in TearDownTestSuite.
class ProgramWithModels : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        media = new media_files::MediaFolder();
        // Open to everyone for the test that runs the program as another user inside this folder.
        fs::permissions(media->path(), fs::perms::all);
        checkpoint = new fs::path(media->path() / "checkpoint");
        const std::string command = std::string(VENDRA_MODEL_GENERATOR) + " --out " +
                                    checkpoint->string() +
                                    " --preset test --seed 9 --layout checkpoint > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;

        // Czech speech with pauses, then a tone, under a picture.
        const fs::path speech = media->path() / "speech.wav";
        // espeak-ng speaks the Czech sentences into a WAV file. Without it the whole suite stops
        // at this assertion.
        const std::string espeak =
            "espeak-ng -v cs -s 150 -w " + quoted(speech.string()) +
            " 'Dobrý den. Tohle je zkouška titulků. Po krátké pauze pokračujeme dál.' 2>/dev/null";
        ASSERT_EQ(std::system(espeak.c_str()), 0) << espeak;
        // The filter pads the speech with 2 s of silence and then appends the 4 s 350 Hz tone. The
        // picture and the audio are encoded as AAC and H.264, and -shortest ends the file with the
        // shortest stream.
        video = new fs::path(media->ffmpeg(
            "video.mp4", "-i " + quoted(speech.string()) +
                             " -f lavfi -i sine=frequency=350:duration=4 -f lavfi "
                             "-i testsrc=size=64x48:rate=10:duration=14 -filter_complex "
                             "'[0:a]apad=pad_dur=2[s];[s][1:a]concat=n=2:v=0:a=1[a]' -map '[a]' "
                             "-map 2:v -c:a aac -c:v libx264 -shortest"));

        // A home whose model store already holds the converted model.
        readyHome = new fs::path(media->path() / "ready-home");
        // Converting straight into readyHome's store lets the tests that must stay offline run
        // with an unreachable endpoint.
        parlet::convertCheckpoint(*checkpoint, storeFolder(*readyHome) / "openai_whisper-small");
    }
    // Deleted in reverse order of creation, media last, since the other paths lie inside its
    // folder.
    static void TearDownTestSuite() {
        delete readyHome;
        delete video;
        delete checkpoint;
        delete media;
    }

    static fs::path storeFolder(const fs::path& home) {
        // Below the Documents folder that launchIn sets through XDG_DOCUMENTS_DIR.
        return home / "Documents/huggingface/models/korvaninc/parlet-coreml";
    }

    // A user's environment below `home`, nothing of the machine's own caches or settings.
    static Launch launchIn(const fs::path& home, const std::string& endpoint) {
        fs::create_directories(home);
        Launch launch;
        launch.workingFolder = home;
        // Unsetting HF_HUB_CACHE, XDG_CACHE_HOME, HF_TOKEN and VENDRA_MODEL_REPOSITORY keeps the
        // runner's own cache, credentials and prepared repository out of the run. The 3 s download
        // timeout keeps stalled transfers short.
        launch.environment = {
            {"HOME", home.string()},
            {"XDG_DOCUMENTS_DIR", (home / "Documents").string()},
            {"XDG_CONFIG_HOME", (home / ".config").string()},
            {"HF_HOME", (home / ".cache/huggingface").string()},
            {"HF_ENDPOINT", endpoint},
            {"HF_HUB_CACHE", std::nullopt},
            {"XDG_CACHE_HOME", std::nullopt},
            {"HF_TOKEN", std::nullopt},
            {"VENDRA_MODEL_REPOSITORY", std::nullopt},
            {"HF_HUB_DOWNLOAD_TIMEOUT", "3"},
        };
        return launch;
    }

    // Serves the checkpoint's top-level files as openai/whisper-small, the repository that --model
    // small is fetched from.
    void serve(HubTestServer& server, const fs::path& folder) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            server.addFile("openai/whisper-small", entry.path().filename().string(),
                           readFile(entry.path()));
        }
    }

    static inline media_files::MediaFolder* media = nullptr;
    static inline fs::path* checkpoint = nullptr;
    static inline fs::path* video = nullptr;
    static inline fs::path* readyHome = nullptr;
};

// In a fresh home, the first run downloads, converts, loads and transcribes. It writes progress to
// standard error and the SRT to out.srt in the working folder. The second run finds the converted
// model and prints the SRT to standard output.
TEST_F(ProgramWithModels, FetchesAndConvertsTheModelOnceThenTranscribesWithProgress) {
    HubTestServer server;
    serve(server, *checkpoint);
    const fs::path home = media->path() / "fresh-home";
    const Launch launch = launchIn(home, server.endpoint());

    const ProgramResult first =
        runProgram({video->string(), "--model", "small", "--srt", "out.srt"}, launch);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, "");
    const std::vector<std::string> lines = linesOf(first.err);
    // Each kind of line in its place, percentages whole numbers that rise within a kind.
    const std::regex progress(
        R"((Stahuji model…|Převádím model…|Načítám model…|Přepisuji…) (\d+) %)");
    std::vector<std::string> kinds;
    std::map<std::string, std::vector<int>> percents;
    // A progress line's kind is its label, and a summary line counts as Hotovo. Any other line is
    // a kind of its own, so an unexpected line shows up in kinds.
    for (const std::string& line : lines) {
        std::smatch match;
        std::string kind = line;
        if (std::regex_match(line, match, progress)) {
            kind = match[1];
            percents[kind].push_back(std::stoi(match[2]));
        } else if (line.rfind("Hotovo — ", 0) == 0) {
            kind = "Hotovo";
        }
        // Only changes of kind are recorded, so the expected list means each phase appears once
        // and in this order.
        if (kinds.empty() || kinds.back() != kind) {
            kinds.push_back(kind);
        }
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"Stahuji model…", "Převádím model…",
                                               "Načítám model…", "Extrahuji zvuk…", "Přepisuji…",
                                               "Hotovo", "SRT uložen: out.srt"}))
        << first.err;
    // Within a kind the percentages never go down and end at or below 100.
    for (const auto& [kind, values] : percents) {
        SCOPED_TRACE(kind);
        EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
        EXPECT_LE(values.back(), 100);
    }
    // A repeated percentage prints no new line, and this recording is one window, so the
    // transcription reports its start only.
    for (const char* kind : {"Stahuji model…", "Převádím model…", "Načítám model…", "Přepisuji…"}) {
        ASSERT_FALSE(percents[kind].empty()) << kind;
    }
    EXPECT_EQ(percents["Stahuji model…"].back(), 100);
    EXPECT_EQ(percents["Převádím model…"].back(), 100);
    // Loading must be reported from 0 to 100, and transcription from 0.
    EXPECT_EQ(percents["Načítám model…"].front(), 0);
    EXPECT_EQ(percents["Načítám model…"].back(), 100);
    EXPECT_EQ(percents["Přepisuji…"].front(), 0);

    const std::string srt = readFile(home / "out.srt");
    const std::size_t cues = expectWellFormedSrt(srt);
    // The summary must count exactly as many subtitles as the file holds cues.
    EXPECT_NE(first.err.find("Hotovo — " + std::to_string(cues) + " titulků\n"), std::string::npos);
    EXPECT_TRUE(parlet::isCompleteModelFolder(storeFolder(home) / "openai_whisper-small"));
    // Nothing of the fetched checkpoint stays behind.
    std::vector<std::string> stored;
    for (const auto& entry : fs::directory_iterator(storeFolder(home))) {
        stored.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(stored, std::vector<std::string>{"openai_whisper-small"});

    // Again, without --srt: nothing is fetched and only the SRT reaches standard output.
    server.clearRequests();
    const ProgramResult second = runProgram({video->string(), "--model", "small"}, launch);
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(second.err.find("Stahuji"), std::string::npos) << second.err;
    EXPECT_EQ(second.err.rfind("Načítám model… 0 %\n", 0), 0u) << second.err;
    // Standard output holds the SRT followed by one more newline.
    EXPECT_EQ(second.out, srt + "\n");
}

// Each bad input must end with status 1, nothing on standard output, a last line of Chyba:
// followed by the exact message, and no SRT. readyHome and an unreachable endpoint keep the model
// side offline.
TEST_F(ProgramWithModels, EveryBadInputEndsWithACzechErrorAndStatusOne) {
    // Copies a file and keeps only its first half. The plain MP4 keeps its index at the end, so
    // cutting it loses the index. The faststart file keeps its index at the front, so its cut copy
    // opens but its audio ends early.
    const auto cut = [&](const fs::path& file, const char* name) {
        const fs::path target = media->path() / name;
        fs::copy_file(file, target, fs::copy_options::overwrite_existing);
        fs::resize_file(target, fs::file_size(file) / 2);
        return target;
    };
    const fs::path missing = media->path() / "missing.mp4";
    const fs::path directory = media->path() / "folder.mp4";
    fs::create_directories(directory);
    const fs::path empty = media->path() / "empty.mp4";
    // A zero-byte file; the temporary stream closes at the end of the statement.
    std::ofstream{empty};
    const fs::path text = media->path() / "text.mp4";
    std::ofstream(text) << "Tohle není video.\n";
    const fs::path noIndex = cut(*video, "no-index.mp4");
    const fs::path truncated =
        cut(media->ffmpeg("faststart.mp4", "-f lavfi -i sine=duration=6 -f lavfi "
                                           "-i testsrc=size=64x48:rate=10:duration=6 -c:a aac "
                                           "-c:v libx264 -movflags +faststart -shortest"),
            "truncated.mp4");
    const fs::path silent =
        media->ffmpeg("silent.mp4", "-f lavfi -i testsrc=size=64x48:rate=10:duration=2 "
                                    "-c:v libx264");
    // 50 ms of audio, below the 0.1 s the program requires.
    const fs::path tooShort =
        media->ffmpeg("short.wav", "-f lavfi -i sine=duration=0.05:sample_rate=16000");

    const std::pair<fs::path, std::string> failures[] = {
        {missing, "Soubor neexistuje: " + missing.string()},
        {directory, "Cesta nevede k souboru, ale ke složce: " + directory.string()},
        {empty, "Soubor je prázdný: " + empty.string()},
        {text, "Soubor není video ani zvuk v žádném známém formátu: " + text.string()},
        {noIndex,
         "Soubor MP4 je neúplný, nejspíš nebyl celý zkopírován nebo stažen: " + noIndex.string()},
        {truncated,
         "Čtení zvuku selhalo: soubor je neúplný nebo poškozený, zvuk v něm předčasně končí"},
        {silent, "Video neobsahuje zvukovou stopu."},
        {tooShort, "Čtení zvuku selhalo: zvuková stopa je kratší než 0,1 s"},
    };
    const Launch launch = launchIn(*readyHome, HubTestServer::unusedEndpoint());
    for (const auto& [file, message] : failures) {
        SCOPED_TRACE(file.filename().string());
        const ProgramResult result =
            runProgram({file.string(), "--model", "small", "--srt", "bad.srt"}, launch);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(lastLine(result.err), "Chyba: " + message) << result.err;
        EXPECT_FALSE(fs::exists(*readyHome / "bad.srt"));
    }

    // Inputs that must work although none is 16 kHz mono: 8 kHz WAV, 48 kHz FLAC in Matroska, and
    // six-channel AAC.
    const std::pair<const char*, const char*> working[] = {
        {"8k.wav", "-f lavfi -i sine=frequency=400:duration=3:sample_rate=8000"},
        {"48k.mkv", "-f lavfi -i sine=frequency=400:duration=3:sample_rate=48000 -c:a flac"},
        {"six.m4a", "-f lavfi -i sine=frequency=400:duration=3:sample_rate=48000 "
                    "-af 'pan=5.1|c0=c0|c1=c0|c2=c0|c3=c0|c4=c0|c5=c0' -c:a aac"},
    };
    for (const auto& [name, arguments] : working) {
        SCOPED_TRACE(name);
        const ProgramResult result =
            runProgram({media->ffmpeg(name, arguments).string(), "--model", "small"}, launch);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(lastLine(result.err).rfind("Hotovo — ", 0), 0u) << result.err;
        // Drops the newline printed after the SRT before checking it.
        expectWellFormedSrt(result.out.substr(0, result.out.size() - 1));
    }
}

// Each fault gets its own server and home. Without setUp nothing is served, so the repository is
// unknown. serverDown points at an endpoint where nothing listens, and token sets or removes
// HF_TOKEN. Every case must end with status 1, the message's opening as the last line, and neither
// an SRT nor a model folder.
TEST_F(ProgramWithModels, RepositoryFaultsEndWithACzechErrorAndLeaveNoModel) {
    struct Fault {
        const char* what;
        // Serves nothing of the repository when absent.
        std::function<void(HubTestServer&)> setUp;
        bool serverDown;
        std::optional<std::string> token;
        std::string message;
    };
    const std::string prefix = "Chyba: Model se nepodařilo stáhnout: ";
    // Makes a setUp that places the given fault on the weights file.
    const auto fileFault = [](HubTestServer::FileFault fault) {
        return [fault](HubTestServer& server) {
            server.setFileFault("openai/whisper-small", "model.safetensors", fault);
        };
    };
    const std::vector<Fault> faults = {
        {"server down", nullptr, true, std::nullopt,
         prefix + "server neodpovídá nebo se spojení přerušilo. Zkontrolujte připojení"},
        {"repository missing", nullptr, false, std::nullopt,
         prefix + "server soubor nezná (HTTP 404)"},
        {"token refused", fileFault(HubTestServer::FileFault::withStatus(403)), false, "hf_x",
         prefix + "server odmítl přístupový token z HF_TOKEN (HTTP 403). Zkontrolujte, že token "
                  "platí"},
        {"access refused", fileFault(HubTestServer::FileFault::withStatus(401)), false,
         std::nullopt,
         prefix + "server odmítl přístup (HTTP 401). Neveřejné úložiště potřebuje přístupový "
                  "token v proměnné HF_TOKEN."},
    };
    int counter = 0;
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.what);
        HubTestServer server;
        if (fault.setUp) {
            serve(server, *checkpoint);
            fault.setUp(server);
        }
        const fs::path home = media->path() / ("fault-home-" + std::to_string(counter++));
        Launch launch =
            launchIn(home, fault.serverDown ? HubTestServer::unusedEndpoint() : server.endpoint());
        // Replaces launchIn's removal of HF_TOKEN; nullopt keeps it removed.
        launch.environment["HF_TOKEN"] = fault.token;
        const ProgramResult result =
            runProgram({video->string(), "--model", "small", "--srt", "out.srt"}, launch);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(lastLine(result.err).rfind(fault.message, 0), 0u) << result.err;
        EXPECT_FALSE(fs::exists(home / "out.srt"));
        EXPECT_FALSE(fs::exists(storeFolder(home) / "openai_whisper-small"));
    }
}

// Each fault hits only the first request, so the download must retry and succeed. The retry
// notice, with its wait and attempt count, must appear as a whole line on standard error.
TEST_F(ProgramWithModels, TransientFaultsAreTriedAgainWithinTheRunAndSaidOnStandardError) {
    struct Fault {
        const char* what;
        HubTestServer::FileFault fault;
        std::string notice;
    };
    const std::string notice = "Stahování (soubor model.safetensors): ";
    // forRequests(1) limits each fault to the first request, so attempt 2 of 5 goes through. The
    // stalled case is noticed through the 3 s download timeout that launchIn sets.
    const std::vector<Fault> faults = {
        {"busy server", HubTestServer::FileFault::withStatus(503).askingToWait(1).forRequests(1),
         notice + "server odpověděl HTTP 503; zkouším znovu za 1 s (pokus 2 z 5)…"},
        {"transfer cut short", HubTestServer::FileFault::cutAt(4096).forRequests(1),
         notice + "přenos se přerušil; zkouším znovu za 1 s (pokus 2 z 5)…"},
        {"stalled transfer", HubTestServer::FileFault::stallAt(4096).forRequests(1),
         notice + "přenos se přerušil; zkouším znovu za 1 s (pokus 2 z 5)…"},
    };
    int counter = 0;
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.what);
        HubTestServer server;
        serve(server, *checkpoint);
        server.setFileFault("openai/whisper-small", "model.safetensors", fault.fault);
        const fs::path home = media->path() / ("retry-home-" + std::to_string(counter++));
        const ProgramResult result =
            runProgram({video->string(), "--model", "small", "--srt", "out.srt"},
                       launchIn(home, server.endpoint()));
        EXPECT_EQ(result.status, 0) << result.err;
        const std::vector<std::string> lines = linesOf(result.err);
        EXPECT_NE(std::find(lines.begin(), lines.end(), fault.notice), lines.end()) << result.err;
        EXPECT_TRUE(fs::exists(home / "out.srt"));
    }
}

// Arguments that are wrong in themselves are reported before any download: the request log stays
// empty and the store is never created. --version is the one case that succeeds, with a line
// starting with vendra on standard output. projekt.vendra does not exist, yet its extension
// decides the message.
TEST_F(ProgramWithModels, ABadInputOrOutputIsToldBeforeAnyModelWork) {
    HubTestServer server;
    serve(server, *checkpoint);
    const fs::path home = media->path() / "early-home";
    const Launch launch = launchIn(home, server.endpoint());
    const fs::path missing = media->path() / "nonexistent.mp4";
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{missing.string(), "--model", "small"}, "Chyba: Soubor neexistuje: " + missing.string()},
        {{"--version", "--model", "small"}, ""},
        {{video->string(), "--srt", "missing-folder/x.srt"},
         "Chyba: Titulky nelze uložit do missing-folder/x.srt: složka missing-folder neexistuje. "
         "Vytvořte ji, nebo zadejte v --srt jinou cestu."},
        {{"projekt.vendra"},
         "Chyba: projekt.vendra je projekt Vendry, ne video. Otevřete ho v okně: vendra-window "
         "projekt.vendra (nebo dvojklikem ve správci souborů)."},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(args.front());
        const ProgramResult result = runProgram(args, launch);
        if (message.empty()) {
            EXPECT_EQ(result.status, 0);
            EXPECT_EQ(result.out.rfind("vendra ", 0), 0u) << result.out;
        } else {
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.err, message + "\n");
        }
    }
    EXPECT_TRUE(server.requests().empty()) << "no model was fetched";
    EXPECT_FALSE(fs::exists(storeFolder(home)));
}

// The weights transfer stalls, and the timeout is raised to 600 s so the run is still waiting when
// SIGINT arrives. The program must exit with 130, end with the line Přerušeno., and leave neither
// an SRT nor a model folder.
TEST_F(ProgramWithModels, AnInterruptEndsTheRunWithStatus130AndLeavesNothingHalfWritten) {
    HubTestServer server;
    serve(server, *checkpoint);
    server.setFileFault("openai/whisper-small", "model.safetensors",
                        HubTestServer::FileFault::stallAt(4096));
    const fs::path home = media->path() / "interrupt-home";
    Launch launch = launchIn(home, server.endpoint());
    launch.environment["HF_HUB_DOWNLOAD_TIMEOUT"] = "600";
    const fs::path streams = makeTemporaryFolder("vendra-interrupt");
    const std::string command =
        programCommand({video->string(), "--model", "small", "--srt", "out.srt"}, launch, streams);
    // Forked by hand instead of through runProgram, so the test holds the pid and can signal it
    // during the run. Because the command execs, that pid ends up being the program.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        // Reached only if exec fails. _exit leaves the child without running the test process's
        // exit handlers.
        _exit(127);
    }
    // The run waits on the stalled transfer once it has said it is downloading.
    while (readFile(streams / "err.txt").find("Stahuji model…") == std::string::npos) {
        int status = 0;
        // WNOHANG returns 0 while the child still runs. Anything else means it ended before the
        // stall, and signalling it would test nothing.
        ASSERT_EQ(waitpid(child, &status, WNOHANG), 0) << "the program ended before the stall";
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(child, SIGINT);
    int raw = 0;
    ASSERT_EQ(waitpid(child, &raw, 0), child);
    // Exiting normally with 130, not being killed by the signal, shows the program handles SIGINT
    // itself.
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 130);
    const std::string err = readFile(streams / "err.txt");
    EXPECT_EQ(lastLine(err), "Přerušeno.") << err;
    EXPECT_FALSE(fs::exists(home / "out.srt"));
    EXPECT_FALSE(fs::exists(storeFolder(home) / "openai_whisper-small"));
    fs::remove_all(streams);
}

// Rewrites a checkpoint's model.safetensors after `edit` has changed its tensors.
void rewriteWeights(const fs::path& folder,
                    const std::function<void(std::map<std::string, korvan::SafeTensor>&)>& edit) {
    // Copies the tensor views into a map so `edit` can drop or reshape entries. Each tensor's
    // bytes are copied into the writer while `file` is still open. The new file is written beside
    // the old one and then renamed over model.safetensors.
    const auto file = korvan::SafeTensors::open(folder / "model.safetensors");
    std::map<std::string, korvan::SafeTensor> tensors(file->tensors().begin(),
                                                      file->tensors().end());
    edit(tensors);
    korvan::SafeTensorsWriter writer;
    for (const auto& [name, tensor] : tensors) {
        writer.add(name, tensor.dtype, tensor.shape,
                   std::vector<std::byte>(tensor.data, tensor.data + tensor.byteCount));
    }
    writer.write(folder / "model.rewritten");
    fs::rename(folder / "model.rewritten", folder / "model.safetensors");
}

// One case removes a tensor and the other swaps a tensor's two dimensions. Conversion must refuse
// and name the tensor, and the store must be left empty, holding neither a model nor the fetched
// checkpoint.
TEST_F(ProgramWithModels, ACheckpointWithAMissingOrMisshapenTensorIsRefusedByName) {
    const std::pair<std::string, std::string> damages[] = {
        {"model.decoder.layers.1.fc2.bias",
         "Checkpoint lacks tensor model.decoder.layers.1.fc2.bias"},
        {"model.encoder.layers.0.fc1.weight",
         "Tensor model.encoder.layers.0.fc1.weight has shape [64, 256]; expected [256, 64]"},
    };
    for (const auto& [tensor, message] : damages) {
        SCOPED_TRACE(tensor);
        const fs::path damaged = media->path() / "damaged-checkpoint";
        fs::remove_all(damaged);
        fs::copy(*checkpoint, damaged);
        // The expected message chooses the damage. Checkpoint lacks means erase the tensor;
        // anything else means swap shape[0] and shape[1], turning [256, 64] into [64, 256].
        rewriteWeights(damaged, [&, name = tensor](auto& tensors) {
            if (message.rfind("Checkpoint lacks", 0) == 0) {
                tensors.erase(name);
            } else {
                std::swap(tensors.at(name).shape[0], tensors.at(name).shape[1]);
            }
        });
        HubTestServer server;
        serve(server, damaged);
        // The tensor's name keeps each case's home separate.
        const fs::path home = media->path() / ("damaged-home-" + tensor);
        const ProgramResult result =
            runProgram({video->string(), "--model", "small"}, launchIn(home, server.endpoint()));
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(lastLine(result.err),
                  "Chyba: Model nelze převést: checkpoint není úplný nebo platný model Whisper. "
                  "Zvolte jiný model, nebo u staženého modelu spusťte přepis znovu. (" +
                      message + ")")
            << result.err;
        // Neither a model nor the refused checkpoint stays behind.
        EXPECT_TRUE(fs::is_empty(storeFolder(home)));
    }
}

// A store its owner can read but not write. The program must fail with status 1, and its last line
// must name the store and a lack of permission.
TEST_F(ProgramWithModels, AReadOnlyModelFolderIsReported) {
    HubTestServer server;
    serve(server, *checkpoint);
    const fs::path home = media->path() / "read-only-home";
    Launch launch = launchIn(home, server.endpoint());
    fs::create_directories(storeFolder(home));
    // The superuser writes anywhere; the program then runs as an ordinary user.
    if (::geteuid() == 0) {
        // The home is handed to that id so the unprivileged run can still write its outputs there.
        // setpriv then runs the program under that id with no supplementary groups.
        ASSERT_EQ(std::system(("chown -R 65534:65534 " + quoted(home.string())).c_str()), 0);
        launch.commandPrefix = "setpriv --reuid=65534 --regid=65534 --clear-groups";
    }
    fs::permissions(storeFolder(home), fs::perms::owner_read | fs::perms::owner_exec |
                                           fs::perms::group_read | fs::perms::group_exec |
                                           fs::perms::others_read | fs::perms::others_exec);
    const ProgramResult result =
        runProgram({video->string(), "--model", "small", "--srt", "out.srt"}, launch);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(lastLine(result.err).rfind("Chyba: ", 0), 0u) << result.err;
    EXPECT_NE(lastLine(result.err).find("oprávnění"), std::string::npos) << result.err;
    EXPECT_NE(lastLine(result.err).find(storeFolder(home).string()), std::string::npos)
        << result.err;
    EXPECT_FALSE(fs::exists(home / "out.srt"));
    // Write permission is restored so the suite's media folder can be removed afterwards.
    fs::permissions(storeFolder(home), fs::perms::owner_all);
}

// The bundled demo model on a video of two held-out clips: what the reader sees.
class ProgramWithTheDemoModel : public ProgramWithModels {
protected:
    // Reuses the base suite's media. The expected words are clip 1's words, then clip 2's shifted
    // by clip 1's length plus the 1.5 s pause, matching the video's filter. If clip 1 lasts 3.2 s,
    // a word at 0.4 s in clip 2 is expected at 5.1 s.
    static void SetUpTestSuite() {
        ProgramWithModels::SetUpTestSuite();
        const auto clips = testing::demoClips();
        ASSERT_GE(clips.size(), 2u);
        speech = new std::vector<testing::SpokenWord>;
        // Clip 1, a pause of 1.5 s, clip 2.
        const double secondStart = clipSeconds(clips[0].audio) + 1.5;
        for (const auto& word : clips[0].words) {
            speech->push_back(word);
        }
        for (auto word : clips[1].words) {
            word.start += secondStart;
            word.end += secondStart;
            speech->push_back(word);
        }
        demoVideo = new fs::path(media->ffmpeg(
            "demo.mp4", "-i " + quoted(clips[0].audio.string()) + " -i " +
                            quoted(clips[1].audio.string()) +
                            " -f lavfi -i color=size=64x48:rate=10 -filter_complex "
                            "'[0:a]apad=pad_dur=1.5[a0];[a0][1:a]concat=n=2:v=0:a=1[a]' "
                            "-map '[a]' -map 2:v -c:a aac -c:v libx264 -shortest"));
    }
    static void TearDownTestSuite() {
        delete demoVideo;
        delete speech;
        // The base teardown runs last, since the demo video lies in its media folder.
        ProgramWithModels::TearDownTestSuite();
    }

    static double clipSeconds(const fs::path& audio) {
        // Seconds from the sample count at 16 000 samples per second, so 48 000 samples are 3 s.
        return static_cast<double>(AudioExtractor::extractSamples(audio).size()) / 16000;
    }

    // The SRT's cues checked against what was spoken: the words and the readability rules. (The
    // word times are checked where the engine is run directly; the demo model's are too rough to
    // hold each cue to them.)
    static void expectReadableSubtitlesOfTheSpeech(const std::string& srt) {
        const std::vector<SubtitleCue> cues = SRTImporter::parse(srt);
        ASSERT_FALSE(cues.empty());
        const auto recognised = testing::cueWords(cues);
        std::vector<std::string> spoken;
        std::vector<std::string> heard;
        for (const auto& word : *speech) {
            spoken.push_back(word.text);
        }
        for (const auto& [word, cue] : recognised) {
            heard.push_back(word);
        }
        // Aligns the spoken words with the words read back from the cues, giving the matched pairs
        // and an error count.
        const testing::WordAlignment alignment = testing::alignWords(spoken, heard);
        // Short speech and the fallback's sampling make one run's word error rate vary widely
        // (0.4 to 0.86 seen); the bound is checked on more speech where the engine runs directly.
        // Here: spoken words come out, and fewer errors than words.
        EXPECT_FALSE(alignment.matches.empty()) << srt;
        EXPECT_LT(alignment.errors, spoken.size()) << srt;
        const SegmentationSettings rules;
        // Every cue keeps to the default SegmentationSettings: at most maxLines lines, at most
        // maxLineLength characters per line, and no more than maxDuration with a microsecond's
        // slack. It must also leave at least minGap before the next cue, with 2 ms slack.
        for (std::size_t c = 0; c < cues.size(); ++c) {
            SCOPED_TRACE("cue " + std::to_string(c + 1));
            const SubtitleCue& cue = cues[c];
            EXPECT_LE(cue.lines.size(), static_cast<std::size_t>(rules.maxLines));
            for (const std::string& line : cue.lines) {
                // Each line is measured on its own as a one-line cue, so the character limit
                // applies per line.
                EXPECT_LE(SubtitleCue{.lines = {line}}.characterCount(), rules.maxLineLength)
                    << line;
            }
            EXPECT_LE(cue.duration(), rules.maxDuration + 1e-6);
            if (c + 1 < cues.size()) {
                EXPECT_GE(cues[c + 1].start - cue.end, rules.minGap - 0.002);
            }
        }
    }

    static inline std::vector<testing::SpokenWord>* speech = nullptr;
    static inline fs::path* demoVideo = nullptr;
};

// The model is named by a checkpoint folder. The first run converts it into the store, the second
// converts nothing, and ./my-model resolves against the working folder. The endpoint is
// unreachable, so none of this uses the network.
TEST_F(ProgramWithTheDemoModel, TheCheckpointFolderTurnsCzechSpeechIntoReadableSubtitles) {
    const fs::path home = media->path() / "demo-home";
    const Launch launch = launchIn(home, HubTestServer::unusedEndpoint());
    const ProgramResult result = runProgram(
        {demoVideo->string(), "--model", testing::demoCheckpoint().string(), "--srt", "out.srt"},
        launch);
    ASSERT_EQ(result.status, 0) << result.err;
    expectReadableSubtitlesOfTheSpeech(readFile(home / "out.srt"));

    EXPECT_NE(result.err.find("Převádím model…"), std::string::npos) << result.err;

    // Converted once into the store: the next run converts nothing.
    const ProgramResult again = runProgram(
        {demoVideo->string(), "--model", testing::demoCheckpoint().string(), "--srt", "again.srt"},
        launch);
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.err.find("Převádím model…"), std::string::npos) << again.err;
    // Not the same bytes: where the model hesitates, the temperature fallback samples.
    expectReadableSubtitlesOfTheSpeech(readFile(home / "again.srt"));

    // A folder named relative to where the program runs.
    fs::copy(testing::demoCheckpoint(), home / "my-model", fs::copy_options::recursive);
    const ProgramResult relative =
        runProgram({demoVideo->string(), "--model", "./my-model", "--srt", "mine.srt"}, launch);
    ASSERT_EQ(relative.status, 0) << relative.err;
    expectReadableSubtitlesOfTheSpeech(readFile(home / "mine.srt"));
}

// The demo checkpoint, without its README.md, is served as a user's repository. It is converted
// into someone_czech-demo in the store and reused on the next run with no request.
TEST_F(ProgramWithTheDemoModel, ARepositoryOfTheHubIsFetchedAndConvertedOnce) {
    HubTestServer server;
    for (const auto& entry : fs::directory_iterator(testing::demoCheckpoint())) {
        if (entry.path().filename() != "README.md") {
            server.addFile("someone/czech-demo", entry.path().filename().string(),
                           readFile(entry.path()));
        }
    }
    const fs::path home = media->path() / "demo-repository-home";
    const Launch launch = launchIn(home, server.endpoint());
    const ProgramResult result = runProgram(
        {demoVideo->string(), "--model", "someone/czech-demo", "--srt", "out.srt"}, launch);
    ASSERT_EQ(result.status, 0) << result.err;
    expectReadableSubtitlesOfTheSpeech(readFile(home / "out.srt"));
    EXPECT_TRUE(fs::exists(storeFolder(home) / "someone_czech-demo" / "config.json"));

    server.clearRequests();
    EXPECT_EQ(runProgram({demoVideo->string(), "--model", "someone/czech-demo"}, launch).status, 0);
    EXPECT_TRUE(server.requests().empty()) << "converted once, then used offline";
}

// The server serves nothing, so someone/unknown gets 404. medium is no known model name and gives
// the usage error without the Chyba: prefix. No case leaves an SRT, a repository folder or a
// custom conversion folder.
TEST_F(ProgramWithTheDemoModel, ModelsOfTheUsersOwnThatCannotServeEndInCzechWithStatusOne) {
    HubTestServer server;
    const fs::path home = media->path() / "demo-bad-home";
    const Launch launch = launchIn(home, server.endpoint());
    fs::create_directories(home / "empty");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"./empty", "Chyba: Složka " + (home / "empty").string() +
                        " neobsahuje model ani checkpoint Whisperu"},
        {"someone/unknown",
         "Chyba: Repozitář someone/unknown server " + server.endpoint() + " nezná (HTTP 404)"},
        {"medium", "Neznámý model (small|turbo|large)"},
    };
    for (const auto& [model, message] : cases) {
        SCOPED_TRACE(model);
        const ProgramResult result =
            runProgram({demoVideo->string(), "--model", model, "--srt", "out.srt"}, launch);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(lastLine(result.err).rfind(message, 0), 0u) << result.err;
        EXPECT_FALSE(fs::exists(home / "out.srt"));
    }
    EXPECT_FALSE(fs::exists(storeFolder(home) / "someone_unknown"));
    EXPECT_FALSE(fs::exists(storeFolder(home) / "custom"));
}

#endif

} // namespace
} // namespace vendra
