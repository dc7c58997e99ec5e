/*
 * Implements the command-line front end. parseCommandLine turns the arguments into options or an
 * early exit. runCLI checks cheap preconditions, runs a transcriber, segments its words into cues
 * and writes SRT and WebVTT. Output paths are checked before the transcriber is made, so a folder,
 * a missing folder, a missing permission or a clash with the video fails before any model work.
 * Progress reaches the error stream through reportPhase and one Log, and every failure is caught
 * at the end as one Czech line with exit status 1, or 130 for an interrupt.
 */
#include "app/CommandLine.h"

#include "app/AtomicFile.h"
#include "app/ErrorText.h"
#include "files/Exporters.h"
#include "files/WebVTT.h"
#include "subtitles/SubtitleSegmenter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <limits>
#include <mutex>
#include <unistd.h>

namespace vendra {
namespace {

constexpr const char* kUnknownModel = "Neznámý model (small|turbo|large)\n";
constexpr const char* kMissingPath = "Chybí cesta k videu. Viz --help.\n";

// A repository id as the hub writes them: OWNER/NAME of letters, digits, ".", "-" and "_",
// neither part starting with a dot.
bool isRepositoryId(const std::string& value) {
    const std::size_t slash = value.find('/');
    // Exactly one slash is allowed: "owner/name" passes, while "name" and "a/b/c" fail here.
    if (slash == std::string::npos || value.find('/', slash + 1) != std::string::npos) {
        return false;
    }
    const auto plain = [](std::string_view part) {
        // Each part must be non-empty and must not start with a dot, so "a/.b" and "/b" are
        // refused.
        return !part.empty() && part.front() != '.' &&
               std::all_of(part.begin(), part.end(), [](unsigned char c) {
                   return std::isalnum(c) || c == '.' || c == '-' || c == '_';
               });
    };
    return plain(std::string_view(value).substr(0, slash)) &&
           plain(std::string_view(value).substr(slash + 1));
}

// An offered model's name, else an existing folder, else a repository id; a word that is none
// of these is no model.
std::optional<ModelChoice> modelFromArgument(const std::string& value) {
    // The three offered names are matched first, so a folder called "small" in the current folder
    // is never taken as a model.
    if (value == "small") {
        return WhisperModel::small;
    }
    if (value == "turbo") {
        return WhisperModel::largeV3Turbo;
    }
    if (value == "large") {
        return WhisperModel::largeV3;
    }
    std::error_code error;
    // An existing folder wins over a repository id, so an "owner/name" that exists on disk is used
    // as a local folder. If making the path absolute fails, the text is kept as typed.
    if (std::filesystem::is_directory(value, error)) {
        std::filesystem::path folder = std::filesystem::absolute(value, error).lexically_normal();
        if (!folder.has_filename()) {
            folder = folder.parent_path(); // "models/demo/" names the folder "demo"
        }
        return CustomModel{CustomModel::Kind::folder, error ? value : folder.string()};
    }
    if (isRepositoryId(value)) {
        return CustomModel{CustomModel::Kind::repository, value};
    }
    // For example "models/x/y", which does not exist and has two slashes, lands here.
    if (value.find('/') != std::string::npos) {
        // A path that leads nowhere: the folder's own message says so.
        return CustomModel{CustomModel::Kind::folder, value};
    }
    // A lone word such as "tiny" is none of these, and the caller reports it as an unknown model.
    return std::nullopt;
}

// A fraction as a whole percentage, truncated toward zero; values no integer can hold give 0
// or the nearest bound instead of undefined behaviour.
long long percent(double fraction) {
    // For example, 0.456 gives 45.6, truncated to 45, and -0.009 gives -0.9, truncated to 0. NaN
    // is handled first because clamp cannot order it. Infinities clamp to ±9.2e18, which lies
    // inside the range of long long.
    double value = std::trunc(fraction * 100);
    if (std::isnan(value)) {
        return 0;
    }
    constexpr double kLimit = 9.2e18;
    return static_cast<long long>(std::clamp(value, -kLimit, kLimit));
}

// Writes each message as one line to the error stream with a single write. The phase handler
// may be called from several threads, so writes are serialised.
class Log {
public:
    explicit Log(std::ostream& stream) : stream_(stream) {}

    // A plain message is always written, even when it equals the previous line.
    void operator()(const std::string& text) {
        std::lock_guard lock(mutex_);
        write(text);
    }

    // A progress line, left out when it repeats the last one: downloads and the engine report
    // far more often than the whole percentage changes.
    void progress(const std::string& text) {
        std::lock_guard lock(mutex_);
        // lastLine_ is set by every write, plain or progress. A repeated progress line is
        // therefore dropped only when nothing else was written between the two.
        if (text != lastLine_) {
            write(text);
        }
    }

private:
    void write(const std::string& text) {
        // The line feed is joined first, so text and newline go out in one stream write. The flush
        // sends each line out at once instead of leaving it buffered.
        std::string line = text + "\n";
        stream_.write(line.data(), static_cast<std::streamsize>(line.size()));
        stream_.flush();
        lastLine_ = text;
    }

    std::ostream& stream_;
    std::mutex mutex_;
    std::string lastLine_;
};

void reportPhase(Log& log, const TranscriptionPhase& phase) {
    using Kind = TranscriptionPhase::Kind;
    switch (phase.kind) {
    case Kind::downloadingModel:
        // A download phase with text is a status message and is always shown. Without text it is a
        // percentage, and repeated percentages are dropped.
        if (!phase.text.empty()) {
            log(phase.text);
        } else {
            log.progress("Stahuji model… " + std::to_string(percent(phase.fraction)) + " %");
        }
        break;
    case Kind::convertingModel:
        log.progress("Převádím model… " + std::to_string(percent(phase.fraction)) + " %");
        break;
    case Kind::loadingModel:
        log.progress("Načítám model… " + std::to_string(percent(phase.fraction)) + " %");
        break;
    case Kind::extractingAudio:
        // Extraction is shown as a plain line without a percentage.
        log("Extrahuji zvuk…");
        break;
    case Kind::transcribing:
        log.progress("Přepisuji… " + std::to_string(percent(phase.fraction)) + " %");
        break;
    case Kind::idle:
    case Kind::done:
    case Kind::failed:
        // These phases print nothing here, because runCLI writes the result or the error itself.
        break;
    }
}

// A project file is opened by the window, never transcribed.
bool isProjectFile(const std::filesystem::path& path) {
    // The extension is lowercased first, so "a.VENDRA" counts as a project file too.
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".vendra";
}

// Why subtitles cannot be written at `path`, given with `option`, in Czech, or nothing when its
// folder is writable.
std::optional<std::string> unwritableOutput(const std::filesystem::path& path,
                                            const std::string& option) {
    std::error_code error;
    // With an error_code, is_directory returns false instead of throwing when the path is missing,
    // so an output that does not exist yet falls through to the folder checks.
    if (std::filesystem::is_directory(path, error)) {
        return "Titulky nelze uložit do " + path.string() + ": je to složka. Zadejte v " + option +
               " jméno souboru.";
    }
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    if (!std::filesystem::is_directory(folder, error)) {
        return "Titulky nelze uložit do " + path.string() + ": složka " + folder.string() +
               " neexistuje. Vytvořte ji, nebo zadejte v " + option + " jinou cestu.";
    }
    // Creating a file in a folder needs both write and search (execute) permission on it. access
    // checks them for the process's real user ID.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        return "Titulky nelze uložit do " + path.string() + ": do složky " + folder.string() +
               " chybí oprávnění k zápisu. Zadejte v " + option + " jinou cestu.";
    }
    return std::nullopt;
}

// Whether two paths name one file: the same file on disk or, for files not made yet, the same
// path once made absolute and normal.
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    // equivalent fails when either file does not exist yet, and the error_code absorbs that. The
    // path comparison below then covers outputs still to be created.
    if (std::filesystem::equivalent(a, b, error)) {
        return true;
    }
    const auto normal = [](const std::filesystem::path& path) {
        std::error_code failed;
        // weakly_canonical resolves the existing part of the path, symlinks included, so
        // "sub/../out.srt" and "out.srt" compare equal. If it fails, a purely lexical absolute
        // path is used.
        std::filesystem::path made = std::filesystem::weakly_canonical(path, failed);
        return failed ? std::filesystem::absolute(path, failed).lexically_normal() : made;
    };
    return normal(a) == normal(b);
}

// An output that would overwrite the video being transcribed, or both outputs in one file (the
// second write would replace the first): said before any work, like an unwritable folder.
std::optional<std::string> clashingOutput(const CommandLineOptions& options) {
    // Each output is paired with its option name, so the message says which option to change.
    for (const auto& [path, option] :
         {std::pair{&options.outputPath, "--srt"}, std::pair{&options.webVTTPath, "--vtt"}}) {
        // The video path is always set here, because parseCommandLine returns a usage error
        // without it.
        if (*path && sameFile(**path, *options.videoPath)) {
            return "Titulky nelze uložit do " + **path +
                   ": je to video, ze kterého se dělají, a přepsaly by ho. Zadejte v " + option +
                   " jiný soubor.";
        }
    }
    // For example, --srt x --vtt ./x would write one file twice.
    if (options.outputPath && options.webVTTPath &&
        sameFile(*options.outputPath, *options.webVTTPath)) {
        return "--srt i --vtt míří do jednoho souboru " + *options.webVTTPath +
               ", jeden by přepsal druhý. Zadejte každému jiný soubor.";
    }
    return std::nullopt;
}

std::filesystem::path videoFile(const std::string& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // If the absolute path cannot be formed, the path is passed on as typed.
    return error ? std::filesystem::path(path) : absolute;
}

} // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLineOptions options;
    const size_t count = args.size();
    size_t i = 0;
    // A later occurrence of an option overrides an earlier one. Every word that is not an option
    // replaces the video path, so the last such word wins.
    while (i < count) {
        const std::string& argument = args[i];
        const bool isLast = i + 1 == count;
        if (argument == "--model") {
            if (isLast) {
                // A trailing --model has no value and is reported as an unknown model.
                return UsageError{kUnknownModel};
            }
            std::optional<ModelChoice> model = modelFromArgument(args[i + 1]);
            if (!model) {
                return UsageError{kUnknownModel};
            }
            options.model = *model;
            i += 2;
        } else if (argument == "--lang") {
            // A trailing --lang sets "cs" and ends the parse. A trailing --srt or --vtt likewise
            // ends it and clears that output.
            if (isLast) {
                options.language = "cs";
                break;
            }
            options.language = args[i + 1];
            i += 2;
        } else if (argument == "--srt" || argument == "--vtt") {
            std::optional<std::string>& path =
                argument == "--srt" ? options.outputPath : options.webVTTPath;
            if (isLast) {
                path.reset();
                break;
            }
            path = args[i + 1];
            i += 2;
        } else if (argument == "-h" || argument == "--help") {
            // Help and version return at once and ignore the rest. A usage error met earlier still
            // wins, so "--model x --help" is an error.
            return ShowHelp{};
        } else if (argument == "--version") {
            return ShowVersion{};
        } else {
            options.videoPath = argument;
            i += 1;
        }
    }
    // A missing video is reported only after the whole pass, so "--lang en" alone gives the
    // missing-path message.
    if (!options.videoPath) {
        return UsageError{kMissingPath};
    }
    return options;
}

int runCLI(const std::vector<std::string>& args, const TranscriberFactory& makeTranscriber,
           std::ostream& out, std::ostream& err, const korvan::CancellationToken& cancellation) {
    ParsedCommandLine parsed = parseCommandLine(args);
    if (std::holds_alternative<ShowHelp>(parsed)) {
        out << kSynopsis << "\n" << std::flush;
        return 0;
    }
    if (std::holds_alternative<ShowVersion>(parsed)) {
        out << "vendra " << VENDRA_VERSION << "\n" << std::flush;
        return 0;
    }
    if (const auto* usage = std::get_if<UsageError>(&parsed)) {
        err << usage->message << std::flush;
        return 1;
    }
    const auto& options = std::get<CommandLineOptions>(parsed);

    Log log(err);
    std::optional<std::string> language;
    // "auto" becomes no language, which leaves detection to the engine.
    if (options.language != "auto") {
        language = options.language;
    }
    // This check comes before the transcriber is made, so the mistake costs no model loading.
    if (isProjectFile(*options.videoPath)) {
        log("Chyba: " + *options.videoPath +
            " je projekt Vendry, ne video. Otevřete ho v okně: vendra-window " +
            *options.videoPath + " (nebo dvojklikem ve správci souborů).");
        return 1;
    }
    // Outputs are checked in the order --srt, then --vtt, and the first unwritable one ends the
    // run with status 1.
    for (const auto& [path, option] :
         {std::pair{&options.outputPath, "--srt"}, std::pair{&options.webVTTPath, "--vtt"}}) {
        if (*path) {
            if (auto reason = unwritableOutput(**path, option)) {
                log("Chyba: " + *reason);
                return 1;
            }
        }
    }
    if (auto clash = clashingOutput(options)) {
        log("Chyba: " + *clash);
        return 1;
    }
    try {
        // The transcriber is made inside the try, so a failure while creating it is reported like
        // any other.
        std::unique_ptr<Transcribing> transcriber = makeTranscriber();
        std::vector<WordToken> words = transcriber->transcribe(
            videoFile(*options.videoPath), options.model, language,
            [&log](const TranscriptionPhase& phase) { reportPhase(log, phase); }, cancellation);

        // Segmentation uses the default settings, and the cue count is logged before any file is
        // written.
        std::vector<SubtitleCue> cues = SubtitleSegmenter(SegmentationSettings{}).segment(words);
        log("Hotovo — " + std::to_string(cues.size()) + " titulků");
        // The SRT text is built even when only WebVTT is asked for, because it is also what goes
        // to standard output when no file is named.
        std::string srt = SRTExporter::exportCues(cues);

        if (options.outputPath) {
            // Each file is replaced whole. A failed write throws and is reported by the catch
            // below.
            writeFileAtomically(*options.outputPath, srt);
            log("SRT uložen: " + *options.outputPath);
        }
        if (options.webVTTPath) {
            writeFileAtomically(*options.webVTTPath, WebVTTExporter::exportCues(cues));
            log("WebVTT uložen: " + *options.webVTTPath);
        }
        if (!options.outputPath && !options.webVTTPath) {
            out << srt << "\n" << std::flush;
            // The stream's state after the flush tells whether standard output accepted the text.
            if (!out) {
                log("Chyba: SRT se nepodařilo zapsat na standardní výstup");
                return 1;
            }
        }
    } catch (const korvan::CancellationError&) {
        // A CancellationError while the token is not set did not come from an interrupt, so it
        // counts as an ordinary failure with status 1.
        if (!cancellation.isCancelled()) {
            log("Chyba: " + czechErrorDescription(std::current_exception()));
            return 1;
        }
        log("Přerušeno.");
        return kInterruptedStatus;
    } catch (...) {
        // Any other exception, whatever its type, becomes one Czech line and status 1.
        log("Chyba: " + czechErrorDescription(std::current_exception()));
        return 1;
    }
    return 0;
}

} // namespace vendra
