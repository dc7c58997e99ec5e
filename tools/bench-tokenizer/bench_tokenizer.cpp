// Loading, encoding, decoding and word splitting of the tokenizer on the GPT-2 vocabulary with
// the Whisper special tokens (the engine's test fixture).
#include "engine/tokenizer/WhisperTokenizerWrapper.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <zlib.h>

namespace {

using parlet::BpeTokenizer;
using parlet::WhisperTokenizerWrapper;

// Reads the whole gzip-compressed fixture once: the static lambda runs on the first call and later
// calls return the same string. An open failure throws runtime_error. A negative gzread result
// ends the loop as end of file does, and keeps whatever was read.
const std::string& fixtureText() {
    static const std::string text = [] {
        gzFile file = gzopen(VENDRA_TOKENIZER_FIXTURE, "rb");
        if (file == nullptr) {
            throw std::runtime_error("cannot open " VENDRA_TOKENIZER_FIXTURE);
        }
        std::string data;
        char buffer[1 << 16];
        int read = 0;
        while ((read = gzread(file, buffer, sizeof buffer)) > 0) {
            data.append(buffer, static_cast<std::size_t>(read));
        }
        gzclose(file);
        return data;
    }();
    return text;
}

// One tokenizer is shared by the encode, decode and split benchmarks and is built on first use, so
// its load time stays out of their timings.
const WhisperTokenizerWrapper& tokenizer() {
    static const WhisperTokenizerWrapper instance(
        BpeTokenizer::fromJson(nlohmann::json::parse(fixtureText())));
    return instance;
}

// About 30 s of speech: a segment's worth of subtitle text, in English and in Czech.
const std::string english =
    " So the question we kept asking ourselves was whether the model could keep up with a "
    "speaker who talks fast, switches topics, and doesn't pause much. It turns out it can, "
    "as long as the windows overlap and we don't throw away the last word of each chunk.";
const std::string czech =
    " Příliš žluťoučký kůň úpěl ďábelské ódy, zatímco jsme čekali na výsledky přepisu. "
    "Nakonec se ukázalo, že rozpoznávání zvládne i rychlou řeč s mnoha čísly: 1 234 567.";

void load(benchmark::State& state) {
    // The JSON is parsed once outside the loop, so the load benchmark times only fromJson.
    const auto data = nlohmann::json::parse(fixtureText());
    for (auto _ : state) {
        benchmark::DoNotOptimize(BpeTokenizer::fromJson(data));
    }
}
BENCHMARK(load)->Unit(benchmark::kMillisecond);

void encode(benchmark::State& state, const std::string& text) {
    const auto& instance = tokenizer();
    std::size_t tokens = 0;
    for (auto _ : state) {
        const auto ids = instance.encode(text);
        // Token counts add up over all iterations. kIsRate divides the total by elapsed time,
        // which gives tokens per second.
        tokens += ids.size();
        benchmark::DoNotOptimize(ids.data());
    }
    // Bytes are UTF-8 bytes, so the Czech text counts more bytes than letters.
    state.SetBytesProcessed(std::int64_t(state.iterations() * text.size()));
    state.counters["tokens/s"] = benchmark::Counter(double(tokens), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(encode, english, english);
BENCHMARK_CAPTURE(encode, czech, czech);

void decode(benchmark::State& state, const std::string& text) {
    const auto& instance = tokenizer();
    // The text is encoded once outside the loop, so only decode is timed on the same ids every
    // iteration.
    const auto ids = instance.encode(text);
    for (auto _ : state) {
        benchmark::DoNotOptimize(instance.decode(ids));
    }
    state.counters["tokens/s"] =
        benchmark::Counter(double(state.iterations() * ids.size()), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(decode, english, english);
BENCHMARK_CAPTURE(decode, czech, czech);

void splitToWordTokens(benchmark::State& state, const std::string& text) {
    const auto& instance = tokenizer();
    auto ids = instance.encode(text);
    // Four fixed ids are put in front of the encoded text and one after it, all before the timed
    // loop.
    ids.insert(ids.begin(), {50258, 50259, 50359, 50364});
    ids.push_back(50257);
    for (auto _ : state) {
        benchmark::DoNotOptimize(instance.splitToWordTokens(ids));
    }
}
BENCHMARK_CAPTURE(splitToWordTokens, english, english);
// Japanese text with no spaces between words, unlike the English case.
BENCHMARK_CAPTURE(splitToWordTokens, japanese,
                  std::string("今日は良い天気ですね。散歩に行きましょう。"));

} // namespace

BENCHMARK_MAIN();
