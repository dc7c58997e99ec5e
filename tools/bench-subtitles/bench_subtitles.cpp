// Speed of grapheme counting and of segmenting a long transcript.
#include "subtitles/SubtitleSegmenter.h"

#include <benchmark/benchmark.h>

namespace {

using vendra::WordToken;

// Times characterCount on a plain ASCII sentence, a baseline for the Czech case below, whose
// accented letters take two bytes each in UTF-8.
void BM_CharacterCountAscii(benchmark::State& state) {
    const std::string line = "The quick brown fox jumps over the lazy dog";
    for (auto _ : state) {
        // DoNotOptimize keeps the result in use, so the call cannot be dropped as dead code.
        benchmark::DoNotOptimize(vendra::characterCount(line));
    }
}
BENCHMARK(BM_CharacterCountAscii);

void BM_CharacterCountCzech(benchmark::State& state) {
    const std::string line = "Příliš žluťoučký kůň úpěl ďábelské ódy";
    for (auto _ : state) {
        benchmark::DoNotOptimize(vendra::characterCount(line));
    }
}
BENCHMARK(BM_CharacterCountCzech);

// About an hour of speech: two to three words a second, sentences of eight words.
std::vector<WordToken> transcript(size_t count) {
    const char* vocabulary[] = {"dobrý", "den", "a", "vítejte", "u", "dalšího", "dílu", "na"};
    std::vector<WordToken> words;
    words.reserve(count);
    double time = 0;
    for (size_t i = 0; i < count; ++i) {
        // Every eighth word (i % 8 == 7) ends with a period, so each sentence is eight words long.
        std::string text = vocabulary[i % 8];
        if (i % 8 == 7) {
            text += ".";
        }
        // Every 29th word, starting with the first, gets a 1.0 s pause before it and the others
        // 0.05 s, while each word lasts 0.3 s; so word 0 spans 1.0–1.3 s and word 1 spans
        // 1.35–1.65 s.
        double pause = i % 29 == 0 ? 1.0 : 0.05;
        words.push_back({text, time + pause, time + pause + 0.3});
        time += pause + 0.3;
    }
    return words;
}

void BM_SegmentTranscript(benchmark::State& state) {
    // The transcript is built before the timed loop, so only segment() is measured.
    const std::vector<WordToken> words = transcript(static_cast<size_t>(state.range(0)));
    const vendra::SubtitleSegmenter segmenter;
    for (auto _ : state) {
        benchmark::DoNotOptimize(segmenter.segment(words));
    }
    // Counting words as items makes the report show words segmented per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SegmentTranscript)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
