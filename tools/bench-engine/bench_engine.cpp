// End-to-end throughput of the speech engine on a model folder made by tools/model-generator: a
// long input of speech-like segments and pauses goes through the whole engine (voice-activity
// chunking, concurrent chunk workers, mel, encoder, decoding). Random weights decode random
// tokens, so every window decodes a fixed budget of tokens (end of text suppressed, no fallback)
// and runs compare. Runs once with the steps of concurrent windows batched and once without, each
// in a child process of its own so that the peak memory is its own.
//
// Usage: bench-engine --model FOLDER [--minutes 10] [--tokens 64] [--workers 16]
// Prints one JSON line per figure: {"impl": "vendra", "size": NAME, "what": W, "value": V} with
// W in audio_s, wall_s, speed_x_real_time, decoder_steps, steps_per_s, windows, peak_rss_bytes,
// model_rss_bytes, audio_bytes, batched_steps, batches, suffixed "_batched" or "_unbatched"
// (batched_steps: steps that went through the batching of concurrent windows; batches: the
// batched steps they ran as).

#include "engine/Parlet.h"
#include "engine/core/FoundationExtensions.h"
#include "engine/core/ml/models/TextDecoderModel.h"
#include "engine/decoding/TextDecoder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int kSampleRate = 16000;

// Speech-like audio: voiced segments of 1.5 to 9 s (a gliding fundamental with its harmonics,
// syllables at about 4 Hz, a little breath noise) separated by pauses of 0.3 to 2.5 s of faint
// noise, deterministic.
std::vector<float> speechLikeAudio(double seconds) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * kSampleRate));
    uint32_t state = 2024;
    const auto uniform = [&] {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / double(1 << 24);
    };
    std::size_t at = 0;
    double phase = 0;
    while (at < samples.size()) {
        const auto voiced = static_cast<std::size_t>((1.5 + 7.5 * uniform()) * kSampleRate);
        const double f0 = 100 + 120 * uniform();
        for (std::size_t i = 0; i < voiced && at < samples.size(); ++i, ++at) {
            const double t = double(i) / kSampleRate;
            const double pitch = f0 * (1 + 0.1 * std::sin(2 * M_PI * 0.7 * t));
            phase += 2 * M_PI * pitch / kSampleRate;
            double voice = 0;
            for (int h = 1; h <= 8; ++h) {
                voice += std::sin(h * phase) / h;
            }
            const double syllables = 0.55 + 0.45 * std::sin(2 * M_PI * 4.1 * t);
            samples[at] = float(0.25 * syllables * voice + 0.01 * (uniform() - 0.5));
        }
        const auto pause = static_cast<std::size_t>((0.3 + 2.2 * uniform()) * kSampleRate);
        for (std::size_t i = 0; i < pause && at < samples.size(); ++i, ++at) {
            samples[at] = float(0.004 * (uniform() - 0.5));
        }
    }
    return samples;
}

void emit(const std::string& name, const std::string& what, double value) {
    std::printf("{\"impl\": \"vendra\", \"size\": \"%s\", \"what\": \"%s\", \"value\": %.9g}\n",
                name.c_str(), what.c_str(), value);
    std::fflush(stdout);
}

int runOnce(const std::string& folder, const std::string& name, double minutes, int tokens,
            int workers, bool batched) {
    korvan::TextDecoderModel::setWindowBatching(batched);
    const std::string suffix = batched ? "_batched" : "_unbatched";
    parlet::ParletConfig config;
    config.modelFolder = folder;
    config.load = true;
    config.download = false;
    parlet::Parlet engine(config);
    const double modelResident = double(korvan::residentMemoryBytes().value_or(0));
    const auto* driver = dynamic_cast<const parlet::TextDecoder*>(engine.textDecoder().get());
    const auto decoderModel = driver ? driver->model() : nullptr;
    const auto* decoder = dynamic_cast<const korvan::TextDecoderModel*>(decoderModel.get());
    if (!decoder) {
        std::cerr << "bench-engine: the model folder's decoder is not the native one\n";
        return 1;
    }

    const std::vector<float> audio = speechLikeAudio(minutes * 60);
    const auto tokenizer = engine.tokenizer();
    if (!tokenizer) {
        std::cerr << "bench-engine: the model folder has no tokenizer\n";
        return 1;
    }
    parlet::DecodingOptions options;
    options.chunkingStrategy = parlet::ChunkingStrategy::vad;
    options.concurrentWorkerCount = workers;
    options.sampleLength = tokens;
    options.withoutTimestamps = true;
    options.temperatureFallbackCount = 0;
    options.compressionRatioThreshold = std::nullopt;
    options.logProbThreshold = std::nullopt;
    options.firstTokenLogProbThreshold = std::nullopt;
    options.noSpeechThreshold = std::nullopt;
    options.supressTokens = {static_cast<int>(tokenizer->specialTokens().endToken)};
    options.language = "en";
    options.usePrefillPrompt = true;
    options.detectLanguage = false;

    const auto start = std::chrono::steady_clock::now();
    const parlet::TranscriptionResults results = engine.transcribe(audio, options);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double steps = 0;
    for (const auto& result : results) {
        steps += result->timings().totalDecodingLoops;
    }
    const double audioSeconds = double(audio.size()) / kSampleRate;
    emit(name, "audio_s" + suffix, audioSeconds);
    emit(name, "wall_s" + suffix, wall);
    emit(name, "speed_x_real_time" + suffix, audioSeconds / wall);
    emit(name, "windows" + suffix, double(results.size()));
    emit(name, "decoder_steps" + suffix, steps);
    emit(name, "steps_per_s" + suffix, steps / wall);
    emit(name, "peak_rss_bytes" + suffix, double(korvan::peakResidentMemoryBytes().value_or(0)));
    emit(name, "model_rss_bytes" + suffix, modelResident);
    emit(name, "audio_bytes" + suffix, double(audio.size() * sizeof(float)));
    emit(name, "batched_steps" + suffix, double(decoder->batchedSteps()));
    emit(name, "batches" + suffix, double(decoder->batches()));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string folder, name, mode;
    double minutes = 10;
    int tokens = 64;
    int workers = 16;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        const std::string value = argv[i + 1];
        if (arg == "--model") {
            folder = value;
        } else if (arg == "--name") {
            name = value;
        } else if (arg == "--minutes") {
            minutes = std::max(0.1, std::atof(value.c_str()));
        } else if (arg == "--tokens") {
            tokens = std::max(1, std::atoi(value.c_str()));
        } else if (arg == "--workers") {
            workers = std::max(1, std::atoi(value.c_str()));
        } else if (arg == "--mode") {
            mode = value;
        } else {
            folder.clear();
            break;
        }
    }
    if (folder.empty() || (argc - 1) % 2 != 0) {
        std::cerr << "usage: bench-engine --model FOLDER [--minutes M] [--tokens N] "
                     "[--workers W] [--name NAME]\n";
        return 2;
    }
    if (name.empty()) {
        name = folder.substr(folder.find_last_of('/') + 1);
    }
    try {
        if (!mode.empty()) {
            return runOnce(folder, name, minutes, tokens, workers, mode == "batched");
        }
        int failures = 0;
        for (const char* run : {"batched", "unbatched"}) {
            std::string command = "'";
            command.append(argv[0]).append("' --model '").append(folder);
            command.append("' --name '").append(name).append("' --minutes ");
            command.append(std::to_string(minutes)).append(" --tokens ");
            command.append(std::to_string(tokens)).append(" --workers ");
            command.append(std::to_string(workers)).append(" --mode ").append(run);
            failures += std::system(command.c_str()) != 0;
        }
        return failures == 0 ? 0 : 1;
    } catch (const std::exception& error) {
        std::cerr << "bench-engine: " << error.what() << '\n';
        return 1;
    }
}
