// Whole-run timings of the model runtime on model folders made by tools/model-generator:
// mel + encoder per 30-s window, the per-window cross-attention preparation, one decoder step at
// batch 1 and the peak resident memory while a model is loaded and one window decoded.
//
// Usage: bench-runtime --models DIR [--sizes tiny small large-v3-turbo] [--repeat N]
// Reads "<DIR>/<size>-f32". Each size runs in a child process of its own, so that the peak
// memory is per size. Prints one JSON line per measurement:
//   {"impl": "vendra", "size": "small", "what": "encoder_window_s", "value": 1.23}
// (what: load_s, mel_window_s, encoder_window_s, cross_kv_window_s, decoder_step_s,
// peak_rss_bytes). tools/bench/run_benchmarks.py puts them beside the PyTorch reference.

#include "engine/core/ml/MLModelLoading.h"
#include "engine/core/ml/kernels/CpuFeatures.h"
#include "engine/core/ml/models/TextDecoderModel.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace korvan;
using Clock = std::chrono::steady_clock;

constexpr int kCache = 224;
constexpr int kDecodePosition = 100; // a step in the middle of a window: half the cache in use
constexpr int kWindowTokens = 100;   // tokens decoded for the memory measurement

void emit(const std::string& size, const std::string& what, double value) {
    std::printf("{\"impl\": \"vendra\", \"size\": \"%s\", \"what\": \"%s\", \"value\": %.9g}\n",
                size.c_str(), what.c_str(), value);
    std::fflush(stdout);
}

double seconds(const std::function<void()>& f) {
    const auto start = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Median wall time of `repeat` calls after one warm-up call.
double median(const std::function<void()>& f, int repeat) {
    f();
    std::vector<double> times;
    for (int i = 0; i < repeat; ++i) {
        times.push_back(seconds(f));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

long peakResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6)) * 1024;
        }
    }
    return -1;
}

std::shared_ptr<MLMultiArray> windowAudio() {
    auto audio = MLMultiArray::make({480000}, MLMultiArrayDataType::float32);
    float* samples = audio->data<float>();
    uint32_t state = 12345;
    for (int i = 0; i < 480000; ++i) {
        state = state * 1664525u + 1013904223u;
        const double noise = (state >> 8) / double(1 << 24) - 0.5;
        samples[i] = float(0.3 * std::sin(2 * M_PI * 440.0 * i / 16000.0) + 0.1 * noise);
    }
    return audio;
}

struct StepInputs {
    std::shared_ptr<MLMultiArray> keys, values;
};

StepInputs stepInputs(int64_t channels) {
    StepInputs s;
    s.keys = MLMultiArray::make({1, channels, 1, kCache}, MLMultiArrayDataType::float16);
    s.values = MLMultiArray::make({1, channels, 1, kCache}, MLMultiArrayDataType::float16);
    auto* k = s.keys->data<Float16>();
    auto* v = s.values->data<Float16>();
    for (int64_t i = 0; i < s.keys->count(); ++i) {
        k[i] = Float16(float((i * 37) % 101) / 101.0f - 0.5f);
        v[i] = Float16(float((i * 53) % 97) / 97.0f - 0.5f);
    }
    return s;
}

MLFeatureProvider decoderInputs(const StepInputs& s, int token, int position,
                                const std::shared_ptr<MLMultiArray>& encoded) {
    auto update = MLMultiArray::make({1, kCache}, MLMultiArrayDataType::int32);
    update->set(position, 1);
    auto padding = MLMultiArray::make({1, kCache}, MLMultiArrayDataType::float16);
    for (int i = position + 1; i < kCache; ++i) {
        padding->set(i, -10000.0);
    }
    return {{"input_ids", MLMultiArray::from({token})},
            {"cache_length", MLMultiArray::from({position})},
            {"key_cache", s.keys},
            {"value_cache", s.values},
            {"kv_cache_update_mask", update},
            {"decoder_key_padding_mask", padding},
            {"encoder_output_embeds", encoded}};
}

int benchSize(const std::string& models, const std::string& size, int repeat) {
    const std::string folder = models + "/" + size + "-f32";
    std::shared_ptr<MLModel> mel, encoder, decoder;
    emit(size, "load_s", seconds([&] {
             mel = loadMLModel(detectModelURL(folder, "MelSpectrogram"), MLComputeUnits::all);
             encoder = loadMLModel(detectModelURL(folder, "AudioEncoder"), MLComputeUnits::all);
             decoder = loadMLModel(detectModelURL(folder, "TextDecoder"), MLComputeUnits::all);
         }));
    const auto& textDecoder = dynamic_cast<const TextDecoderModel&>(*decoder);
    auto audio = windowAudio();
    std::shared_ptr<MLMultiArray> features, encoded;
    const int encoderRuns = size == "tiny" ? 5 * repeat : repeat;
    emit(size, "mel_window_s",
         median(
             [&] {
                 features =
                     mel->prediction({{"audio", audio}}).featureValue("melspectrogram_features");
             },
             5 * repeat));
    emit(size, "encoder_window_s",
         median(
             [&] {
                 encoded = encoder->prediction({{"melspectrogram_features", features}})
                               .featureValue("encoder_output_embeds");
             },
             encoderRuns));
    emit(size, "cross_kv_window_s",
         median([&] { textDecoder.computeCrossAttention(*encoded); }, encoderRuns));

    const int64_t channels = *decoder->description().inputDimension("key_cache", 1);
    const StepInputs s = stepInputs(channels);
    const MLFeatureProvider step = decoderInputs(s, 50363, kDecodePosition, encoded);
    emit(size, "decoder_step_s", median([&] { decoder->prediction(step); }, 20 * repeat));

    // One window decoded token by token, the caches filled as the engine does.
    const StepInputs window = stepInputs(channels);
    for (int p = 0; p < kWindowTokens; ++p) {
        auto out = decoder->prediction(decoderInputs(window, 50258 + p % 7, p, encoded));
        const auto keys = out.featureValue("key_cache_updates");
        const auto values = out.featureValue("value_cache_updates");
        for (int64_t c = 0; c < channels; ++c) {
            window.keys->set(c * kCache + p, keys->get(c));
            window.values->set(c * kCache + p, values->get(c));
        }
    }
    emit(size, "peak_rss_bytes", double(peakResidentBytes()));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string models;
    std::vector<std::string> sizes;
    std::string one;
    int repeat = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--models" && i + 1 < argc) {
            models = argv[++i];
        } else if (arg == "--repeat" && i + 1 < argc) {
            repeat = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--one" && i + 1 < argc) {
            one = argv[++i];
        } else if (arg == "--sizes") {
            while (i + 1 < argc && argv[i + 1][0] != '-') {
                sizes.emplace_back(argv[++i]);
            }
        } else {
            std::cerr << "usage: bench-runtime --models DIR [--sizes SIZE...] [--repeat N]\n";
            return 2;
        }
    }
    if (models.empty()) {
        std::cerr << "usage: bench-runtime --models DIR [--sizes SIZE...] [--repeat N]\n";
        return 2;
    }
    try {
        if (!one.empty()) {
            return benchSize(models, one, repeat);
        }
        if (sizes.empty()) {
            sizes = {"tiny", "small", "large-v3-turbo"};
        }
        std::cerr << "kernels: " << isaLevelName(detectedIsaLevel()) << '\n';
        int failures = 0;
        for (const auto& size : sizes) {
            std::string command = "'";
            command.append(argv[0]).append("' --models '").append(models);
            command.append("' --repeat ").append(std::to_string(repeat));
            command.append(" --one '").append(size).append("'");
            failures += std::system(command.c_str()) != 0;
        }
        return failures == 0 ? 0 : 1;
    } catch (const std::exception& error) {
        std::cerr << "bench-runtime: " << error.what() << '\n';
        return 1;
    }
}
