// Whole-run timing of the engine's application road: a long recording (tone with a pause every
// 20 s) transcribed with voice-activity chunking and word timestamps, once per worker count.
// Random weights may never end a window, so every window decodes exactly --tokens tokens (end
// token suppressed, one attempt, no quality thresholds) and runs with different worker counts
// do the same work. Long inputs run fewer chunks at a time than the workers asked for when the
// engine's memory budget says so; each line shows how many ran.
//
//     bench-transcribe MODEL_FOLDER [--minutes 10] [--tokens 32] [--workers 16,1]

#include "engine/ChunkMemory.h"
#include "engine/Parlet.h"
#include "engine/core/FoundationExtensions.h"
#include "engine/core/ml/ops/Parallel.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace parlet;

// Speech-like bursts: a tone whose pitch drifts, with 1.5 s of silence every 20 s.
std::vector<float> recording(double minutes) {
    std::vector<float> samples(static_cast<std::size_t>(minutes * 60 * 16000), 0.0f);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / 16000;
        if (std::fmod(t, 20.0) < 18.5) {
            samples[i] = static_cast<float>(
                0.3 * std::sin(2 * std::numbers::pi * (180 + 40 * std::sin(t)) * t));
        }
    }
    return samples;
}

std::vector<int64_t> parseList(const std::string& text) {
    std::vector<int64_t> values;
    std::stringstream stream(text);
    std::string item;
    while (std::getline(stream, item, ',')) {
        values.push_back(std::stoll(item));
    }
    return values;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s MODEL_FOLDER [--minutes M] [--tokens N] [--workers 16,1]\n",
                     argv[0]);
        return 2;
    }
    double minutes = 10;
    int64_t tokens = 32;
    std::vector<int64_t> workerCounts = {16, 1};
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--minutes") {
            minutes = std::stod(argv[i + 1]);
        } else if (flag == "--tokens") {
            tokens = std::stoll(argv[i + 1]);
        } else if (flag == "--workers") {
            workerCounts = parseList(argv[i + 1]);
        }
    }

    ParletConfig config;
    config.modelFolder = argv[1];
    config.download = false;
    Parlet engine(config);
    const long modelResident = long(korvan::residentMemoryBytes().value_or(0) >> 20);
    const std::vector<float> samples = recording(minutes);
    const double seconds = static_cast<double>(samples.size()) / 16000;

    DecodingOptions options;
    options.language = "en";
    options.wordTimestamps = true;
    options.chunkingStrategy = ChunkingStrategy::vad;
    options.temperatureFallbackCount = 0;
    options.compressionRatioThreshold.reset();
    options.logProbThreshold.reset();
    options.firstTokenLogProbThreshold.reset();
    options.noSpeechThreshold.reset();
    options.sampleLength = tokens;
    options.supressTokens = {static_cast<int>(engine.tokenizer()->specialTokens().endToken)};

    std::printf("input %.0f s, %lld tokens per window, %zu compute threads, model %s\n", seconds,
                static_cast<long long>(tokens), korvan::computeThreads(), argv[1]);
    std::printf("resident with the model loaded: %ld MiB; input samples: %zu MiB\n", modelResident,
                samples.size() * sizeof(float) >> 20);
    for (int64_t workers : workerCounts) {
        options.concurrentWorkerCount = workers;
        const auto start = std::chrono::steady_clock::now();
        const TranscriptionResults results = engine.transcribe(samples, options);
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        double windows = 0;
        double steps = 0;
        for (const auto& result : results) {
            windows += result->timings().totalDecodingWindows;
            steps += result->timings().totalDecodingLoops;
        }
        // What the engine's memory budget let run at a time of the workers asked for.
        const int64_t atOnce =
            chunkWorkerCount(workers, static_cast<int64_t>(results.size()),
                             static_cast<int64_t>(samples.size() * sizeof(float)),
                             chunkDecodingBytes(*engine.textDecoder()));
        std::printf("workers %2lld (%lld at a time): %zu chunks, %.0f windows, %.0f decoding "
                    "steps, wall %.1f s, real-time factor %.3f, peak resident %ld MiB\n",
                    static_cast<long long>(workers), static_cast<long long>(atOnce), results.size(),
                    windows, steps, wall, wall / seconds,
                    long(korvan::peakResidentMemoryBytes().value_or(0) >> 20));
        std::fflush(stdout);
    }
    return 0;
}
