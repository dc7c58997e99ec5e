// Converts a published Whisper checkpoint (transformers layout) into a model folder of the
// engine's runtime.

#include "engine/conversion/CheckpointConverter.h"
#include "engine/conversion/CheckpointError.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Interruption cancels the conversion, which then removes its unfinished folder.
korvan::CancellationToken interruption;

// The signal handler does nothing but cancel the token; the conversion then notices this and
// stops.
extern "C" void interrupt(int) {
    interruption.cancel();
}

void printUsage(std::ostream& out) {
    out << "usage: vendra-convert CHECKPOINT_DIR OUT_DIR [--int8]\n"
           "Converts a Whisper checkpoint in the transformers layout (config.json,\n"
           "generation_config.json, tokenizer.json, tokenizer_config.json, model.safetensors or\n"
           "shards with model.safetensors.index.json) into a model folder at OUT_DIR, which must\n"
           "not exist yet. Weights are stored as float16, or with --int8 as int8 with per-row\n"
           "scales.\n";
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> paths;
    bool int8 = false;
    // Options may come before, between or after the two paths; a repeated --int8 changes nothing.
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            printUsage(std::cout);
            return 0;
        }
        if (argument == "--int8") {
            int8 = true;
        } else if (argument.rfind("--", 0) == 0) {
            std::cerr << "vendra-convert: unknown option " << argument << '\n';
            printUsage(std::cerr);
            return 2;
        } else {
            paths.push_back(argument);
        }
    }
    if (paths.size() != 2) {
        printUsage(std::cerr);
        return 2;
    }

    // The handlers are installed only after the arguments check, so usage errors exit without
    // them.
    std::signal(SIGINT, interrupt);
    std::signal(SIGTERM, interrupt);
    parlet::ConversionOptions options;
    options.storage = int8 ? parlet::WeightStorage::int8 : parlet::WeightStorage::f16;
    // The conversion watches this token, which the handler cancels on SIGINT or SIGTERM.
    options.cancellation = interruption;
    const bool terminal = ::isatty(STDERR_FILENO) != 0;
    int shownPercent = -1;
    options.onProgress = [&](double fraction) {
        // Truncates, so 0.999 shows as 99%. A line is printed only on a terminal and only when the
        // percent changes, and the \r rewrites it in place.
        const int percent = static_cast<int>(fraction * 100);
        if (terminal && percent != shownPercent) {
            shownPercent = percent;
            std::fprintf(stderr, "\rConverting: %d%%", percent);
        }
    };
    try {
        parlet::convertCheckpoint(paths[0], paths[1], options);
    } catch (const korvan::CancellationError&) {
        // The newline ends the progress line before the message. 130 is the usual exit status for
        // SIGINT, 128 + 2.
        std::cerr << (terminal ? "\n" : "") << "vendra-convert: cancelled; nothing was written\n";
        return 130;
    } catch (const std::exception& error) {
        // A newline is needed only if a progress line was actually printed.
        std::cerr << (terminal && shownPercent >= 0 ? "\n" : "")
                  << "vendra-convert: " << error.what() << '\n';
        return 1;
    }
    // A closing newline ends the progress line before the summary.
    std::cerr << (terminal ? "\n" : "") << "Converted " << paths[0] << " into " << paths[1]
              << (int8 ? " (int8 weights)\n" : " (float16 weights)\n");
    return 0;
}
