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
    std::string language = "cs";           // "auto" lets the engine detect the language
    std::optional<std::string> outputPath; // absent: standard output

    bool operator==(const CommandLineOptions&) const = default;
};

// The parse ended early: print the synopsis and succeed.
struct ShowHelp {};
// The parse failed; the message carries its own line feed.
struct UsageError {
    std::string message;
};

using ParsedCommandLine = std::variant<CommandLineOptions, ShowHelp, UsageError>;

inline constexpr const char* kSynopsis =
    "Použití: vendra video.mp4 [--model small|turbo|large|SLOŽKA|VLASTNÍK/NÁZEV] "
    "[--lang cs|en|de|auto|…] [--srt out.srt]\n"
    "  --model  small, turbo (výchozí) nebo large; nebo vlastní model Whisper: složka s modelem\n"
    "           nebo s checkpointem (převede se jednou), či repozitář VLASTNÍK/NÁZEV na serveru\n"
    "           HF_ENDPOINT (stáhne a převede se jednou)";

// One left-to-right pass over the arguments after the program path.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args);

using TranscriberFactory = std::function<std::unique_ptr<Transcribing>()>;

// Transcribes one file and writes its SRT, with progress and messages in Czech on `err`.
// Returns the process exit status: 0 on success or help, 1 on any error.
int runCLI(const std::vector<std::string>& args, const TranscriberFactory& makeTranscriber,
           std::ostream& out, std::ostream& err);

} // namespace vendra
