// Whole-run timings of the model runtime on model folders made by tools/model-generator:
// mel + encoder per 30-s window, the per-window cross-attention preparation, one decoder step at
// batch 1, the peak resident memory while a model is loaded and one window decoded, and decoding
// throughput of 16 windows at once (batched across windows, and not). Beside them, what bounds
// them on this machine, measured in the same run: the read bandwidth of all compute threads and
// the peak of the bf16 dot-product instruction.
//
// Usage: bench-runtime --models DIR [--sizes tiny small large-v3-turbo] [--repeat N]
//        [--variant f32] [--isa avx2|avx512|avx512bf16|amx]
// Reads "<DIR>/<size>-<variant>". Each size runs in a child process of its own, so that the peak
// memory is per size. --isa lowers the kernel level (to measure the baseline paths).
// VENDRA_EXACT_ARITHMETIC=1 measures exact arithmetic. Prints one JSON line per measurement:
//   {"impl": "vendra", "size": "small", "what": "encoder_window_s", "value": 1.23}
// (what: load_s, mel_window_s, encoder_window_s, encoder_gflops, cross_kv_window_s,
// decoder_step_s, decoder_step_bytes, decoder_step_gb_per_s, peak_rss_bytes,
// decode_tokens_per_s_1, decode_tokens_per_s_16_batched, decode_tokens_per_s_16_unbatched;
// machine: read_gb_per_s, bf16_peak_gflops). tools/bench/run_benchmarks.py puts them beside
// the PyTorch reference.

#include "engine/core/FoundationExtensions.h"
#include "engine/core/ml/MLModelLoading.h"
#include "engine/core/ml/kernels/CpuFeatures.h"
#include "engine/core/ml/kernels/Kernels.h"
#include "engine/core/ml/models/TextDecoderModel.h"
#include "engine/core/ml/ops/Parallel.h"
#include "engine/core/ml/ops/WeightMatrix.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace korvan;
using Clock = std::chrono::steady_clock;

constexpr int kCache = 224;
constexpr int kDecodePosition = 100;   // a step in the middle of a window: half the cache in use
constexpr int kWindowTokens = 100;     // tokens decoded for the memory measurement
constexpr int kConcurrentWindows = 16; // the engine's most concurrent chunk workers
constexpr int kThroughputTokens = 24;  // tokens per window in the throughput runs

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

// Writes a step's key and value updates into column `position` of the caches, as the engine does.
void appendToCache(const StepInputs& s, const MLFeatureProvider& out, int position) {
    const Float16* keys = out.featureValue("key_cache_updates")->data<Float16>();
    const Float16* values = out.featureValue("value_cache_updates")->data<Float16>();
    Float16* keyCache = s.keys->data<Float16>();
    Float16* valueCache = s.values->data<Float16>();
    const int64_t channels = s.keys->shape()[1];
    for (int64_t c = 0; c < channels; ++c) {
        keyCache[c * kCache + position] = keys[c];
        valueCache[c * kCache + position] = values[c];
    }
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

// Read bandwidth of all compute threads: sums of a buffer far larger than the caches.
double readBytesPerSecond(int repeat) {
    const std::size_t words = std::size_t(1) << 27; // 1 GiB
    std::vector<uint64_t> buffer(words, 1);
    std::atomic<uint64_t> total{0};
    const double s = median(
        [&] {
            korvan::parallelRanges(words, words / 64, [&](std::size_t begin, std::size_t end) {
                uint64_t a = 0, b = 0, c = 0, d = 0;
                for (std::size_t i = begin; i + 4 <= end; i += 4) {
                    a += buffer[i];
                    b += buffer[i + 1];
                    c += buffer[i + 2];
                    d += buffer[i + 3];
                }
                total += a + b + c + d;
            });
        },
        repeat);
    return total.load() ? double(words * sizeof(uint64_t)) / s : 0;
}

// The bf16 dot-product instruction's peak on all compute threads.
double dotProductPeakFlops(int repeat) {
    if (detectedIsaLevel() < IsaLevel::avx512bf16) {
        return 0;
    }
    const std::size_t threads = computeThreads();
    const std::size_t rounds = 20'000'000;
    std::atomic<float> sink{0};
    const double s = median(
        [&] {
            parallelRanges(threads, 1, [&](std::size_t, std::size_t) {
                sink = sink + dotProductPeakLoop(rounds);
            });
        },
        repeat);
    return double(threads * rounds * kDotProductPeakFlopsPerRound) / s;
}

// Multiply-adds × 2 of one encoder window: the stem's convolutions, each layer's projections,
// MLP and attention products.
double encoderFlops(const MLModelDescription& d) {
    const auto dim = [&](const char* name) { return d.metadata.at("dims").at(name).get<double>(); };
    const double mels = dim("n_mels"), s = dim("n_audio_state"), f = dim("n_audio_ctx");
    const double layers = dim("n_audio_layer");
    const double stem = 2 * (2 * f) * s * 3 * mels + 2 * f * s * 3 * s;
    const double layer = 2 * f * s * s * (3 + 1 + 8) + 2 * 2 * f * f * s;
    return stem + layers * layer;
}

// Tokens per second of `windows` windows decoding kThroughputTokens steps each on their own
// threads, with their own encoder outputs (whose cross-attention is prepared beforehand).
double decodeTokensPerSecond(const MLModel& decoder, const MLMultiArray& encoded, int windows,
                             bool batched) {
    const auto& model = dynamic_cast<const TextDecoderModel&>(decoder);
    const int64_t channels = *decoder.description().inputDimension("key_cache", 1);
    std::vector<std::shared_ptr<MLMultiArray>> encoders;
    std::vector<std::shared_ptr<const WindowCrossAttention>> prepared;
    for (int w = 0; w < windows; ++w) {
        auto copy = MLMultiArray::make(encoded.shape(), encoded.dataType());
        std::memcpy(copy->dataPointer(), encoded.dataPointer(), encoded.byteCount());
        encoders.push_back(copy);
        prepared.push_back(model.crossAttention(copy));
    }
    const std::size_t stepsBefore = model.batchedSteps();
    const std::size_t batchesBefore = model.batches();
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    const auto start = Clock::now();
    for (int w = 0; w < windows; ++w) {
        threads.emplace_back([&, w] {
            const StepInputs s = stepInputs(channels);
            ++ready;
            while (ready.load() < windows) {
                std::this_thread::yield();
            }
            std::optional<TextDecoderModel::DecodingWindow> window;
            if (batched) {
                window.emplace(model);
            }
            for (int p = 0; p < kThroughputTokens; ++p) {
                appendToCache(
                    s, decoder.prediction(decoderInputs(s, 50258 + (w + p) % 7, p, encoders[w])),
                    p);
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    if (batched && windows > 1) {
        std::fprintf(stderr, "%d windows: %zu steps in %zu batches\n", windows,
                     model.batchedSteps() - stepsBefore, model.batches() - batchesBefore);
    }
    return windows * kThroughputTokens / elapsed;
}

int benchSize(const std::string& models, const std::string& size, int repeat,
              const std::string& variant) {
    const std::string folder = models + "/" + size + "-" + variant;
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
    const double encoderSeconds = median(
        [&] {
            encoded = encoder->prediction({{"melspectrogram_features", features}})
                          .featureValue("encoder_output_embeds");
        },
        encoderRuns);
    emit(size, "encoder_window_s", encoderSeconds);
    emit(size, "encoder_gflops", encoderFlops(encoder->description()) / encoderSeconds / 1e9);
    emit(size, "cross_kv_window_s",
         median([&] { textDecoder.computeCrossAttention(*encoded); }, encoderRuns));

    const int64_t channels = *decoder->description().inputDimension("key_cache", 1);
    const StepInputs s = stepInputs(channels);
    const MLFeatureProvider step = decoderInputs(s, 50363, kDecodePosition, encoded);
    const double stepSeconds = median([&] { decoder->prediction(step); }, 20 * repeat);
    emit(size, "decoder_step_s", stepSeconds);
    // What the step reads: its weights, the cross-attention keys and values of every layer, and
    // the attended self-attention cache.
    const auto dims = decoder->description().metadata.at("dims");
    const double frames = dims.at("n_audio_ctx").get<double>();
    const double stepBytes = double(textDecoder.stepWeightBytes()) +
                             double(channels) * frames * 2 * 2 +
                             double(channels) * (kDecodePosition + 1) * 2 * 2;
    emit(size, "decoder_step_bytes", stepBytes);
    emit(size, "decoder_step_gb_per_s", stepBytes / stepSeconds / 1e9);

    // One window decoded token by token, the caches filled as the engine does.
    const StepInputs window = stepInputs(channels);
    for (int p = 0; p < kWindowTokens; ++p) {
        appendToCache(window, decoder->prediction(decoderInputs(window, 50258 + p % 7, p, encoded)),
                      p);
    }
    emit(size, "peak_rss_bytes", double(korvan::peakResidentMemoryBytes().value_or(0)));

    emit(size, "decode_tokens_per_s_1", decodeTokensPerSecond(*decoder, *encoded, 1, true));
    emit(size, "decode_tokens_per_s_16_batched",
         decodeTokensPerSecond(*decoder, *encoded, kConcurrentWindows, true));
    emit(size, "decode_tokens_per_s_16_unbatched",
         decodeTokensPerSecond(*decoder, *encoded, kConcurrentWindows, false));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string models;
    std::vector<std::string> sizes;
    std::string one;
    std::string variant = "f32";
    std::string isa;
    int repeat = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--models" && i + 1 < argc) {
            models = argv[++i];
        } else if (arg == "--variant" && i + 1 < argc) {
            variant = argv[++i];
        } else if (arg == "--isa" && i + 1 < argc) {
            isa = argv[++i];
        } else if (arg == "--repeat" && i + 1 < argc) {
            repeat = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--one" && i + 1 < argc) {
            one = argv[++i];
        } else if (arg == "--sizes") {
            while (i + 1 < argc && argv[i + 1][0] != '-') {
                sizes.emplace_back(argv[++i]);
            }
        } else {
            std::cerr
                << "usage: bench-runtime --models DIR [--sizes SIZE...] [--repeat N] [--variant V] "
                   "[--isa LEVEL]\n";
            return 2;
        }
    }
    if (models.empty()) {
        std::cerr
            << "usage: bench-runtime --models DIR [--sizes SIZE...] [--repeat N] [--variant V] "
               "[--isa LEVEL]\n";
        return 2;
    }
    try {
        for (IsaLevel level :
             {IsaLevel::avx2, IsaLevel::avx512, IsaLevel::avx512bf16, IsaLevel::amx}) {
            if (isa == isaLevelName(level)) {
                setIsaCeiling(level);
            }
        }
        if (!one.empty()) {
            return benchSize(models, one, repeat, variant);
        }
        if (sizes.empty()) {
            sizes = {"tiny", "small", "large-v3-turbo"};
        }
        std::cerr << "kernels: " << isaLevelName(activeIsaLevel())
                  << (exactArithmetic() ? ", exact arithmetic" : "") << '\n';
        emit("machine", "read_gb_per_s", readBytesPerSecond(repeat) / 1e9);
        emit("machine", "bf16_peak_gflops", dotProductPeakFlops(repeat) / 1e9);
        int failures = 0;
        for (const auto& size : sizes) {
            std::string command = "'";
            command.append(argv[0]).append("' --models '").append(models);
            command.append("' --repeat ").append(std::to_string(repeat));
            command.append(" --variant '").append(variant).append("'");
            if (!isa.empty()) {
                command.append(" --isa '").append(isa).append("'");
            }
            command.append(" --one '").append(size).append("'");
            failures += std::system(command.c_str()) != 0;
        }
        return failures == 0 ? 0 : 1;
    } catch (const std::exception& error) {
        std::cerr << "bench-runtime: " << error.what() << '\n';
        return 1;
    }
}
