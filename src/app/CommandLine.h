#pragma once

#include "app/Transcribing.h"

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace vendra {

// What one command-line run was asked to do.
struct CommandLineOptions {
    std::optional<std::string> videoPath;
    ModelChoice model = WhisperModel::largeV3Turbo;
    std::string language = "cs"; // "auto" lets the engine detect the language
    // The SRT and the WebVTT file to write; without either, the SRT goes to standard output.
    std::optional<std::string> outputPath;
    std::optional<std::string> webVTTPath;

    bool operator==(const CommandLineOptions&) const = default;
};

// The parse ended early: print the synopsis and succeed.
struct ShowHelp {};
// The parse ended early: print the program's version and succeed.
struct ShowVersion {};
// The parse failed; the message carries its own line feed.
struct UsageError {
    std::string message;
};

using ParsedCommandLine = std::variant<CommandLineOptions, ShowHelp, ShowVersion, UsageError>;

inline constexpr const char* kSynopsis =
    "Použití: vendra video.mp4 [--model small|turbo|large|SLOŽKA|VLASTNÍK/NÁZEV] "
    "[--lang cs|en|de|auto|…] [--srt out.srt] [--vtt out.vtt]\n"
    "  --model  small, turbo (výchozí) nebo large; nebo vlastní model Whisper: složka s modelem\n"
    "           nebo s checkpointem (převede se jednou), či repozitář VLASTNÍK/NÁZEV na serveru\n"
    "           HF_ENDPOINT (stáhne a převede se jednou)";

// One left-to-right pass over the arguments after the program path.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args);

using TranscriberFactory = std::function<std::unique_ptr<Transcribing>()>;

// The exit status of a run that `cancellation` ended (an interrupt): 128 + SIGINT, as a shell
// reports a program the interrupt ended.
inline constexpr int kInterruptedStatus = 130;

// Transcribes one file and writes its SRT and/or WebVTT file, with progress and messages in Czech
// on `err`. What can be checked cheaply is checked before any model work: that the input is a
// recording (not a project file) and that the folders of the subtitle files can be written.
// Returns the process exit status: 0 on success, help or version, 1 on any error,
// kInterruptedStatus when `cancellation` was set (after "Přerušeno." on `err`; no subtitle file is
// written).
int runCLI(const std::vector<std::string>& args, const TranscriberFactory& makeTranscriber,
           std::ostream& out, std::ostream& err,
           const korvan::CancellationToken& cancellation = {});

} // namespace vendra
