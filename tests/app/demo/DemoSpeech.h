#pragma once

// The demo model's test fixtures: held-out Czech clips (FLAC) with the time of every spoken
// word and the greedy tokens the PyTorch model decodes for them, and how recognised words are
// scored against what was spoken.

#include "subtitles/Models.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vendra::testing {

struct SpokenWord {
    std::string text;
    double start = 0;
    double end = 0;
};

struct DemoClip {
    std::filesystem::path audio;
    std::vector<SpokenWord> words;
    std::vector<int> greedyTokens;
    // How many of the greedy tokens, from the first, the PyTorch model chose clearly (ahead of
    // the runner-up by a margin no difference in arithmetic can close).
    std::size_t clearTokens = 0;
};

// What the demo model achieves, with room for the temperature fallback's sampling, which makes
// runs differ, and for another CPU's arithmetic: on its fixture clips 2 word errors in 66 and a
// median word start error of 0.023 s; on the long recording below, the clips decoded several to
// a window, 2 errors in 111 words. A decoder that loses the speech, shifts a chunk on the
// timeline or breaks the word times is far outside them.
constexpr double kDemoWordErrorBound = 0.1;
constexpr double kDemoLongRecordingWordErrorBound = 0.1;
constexpr double kDemoMedianStartErrorBound = 0.06; // seconds

// The committed checkpoint and the clips below tests/app/data/czech-demo.
std::filesystem::path demoCheckpoint();
std::vector<DemoClip> demoClips();

// Lower case without punctuation, as the word error rate compares words.
std::string normalisedWord(const std::string& word);

// The word-level alignment of recognised words to spoken ones: the errors (substitutions,
// deletions, insertions) and the pairs (spoken index, recognised index) of equal words.
struct WordAlignment {
    std::size_t errors = 0;
    std::vector<std::pair<std::size_t, std::size_t>> matches;
};
WordAlignment alignWords(const std::vector<std::string>& spoken,
                         const std::vector<std::string>& recognised);

// The words of cues (split at spaces), with the index of the cue each belongs to.
std::vector<std::pair<std::string, std::size_t>> cueWords(const std::vector<SubtitleCue>& cues);

} // namespace vendra::testing
