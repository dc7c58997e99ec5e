#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace parlet {

// The hyper-parameters of a Whisper network, named as in the bundle descriptions.
struct WhisperDims {
    int64_t n_mels = 80;
    int64_t n_audio_ctx = 1500;
    int64_t n_audio_state = 384;
    int64_t n_audio_head = 6;
    int64_t n_audio_layer = 4;
    int64_t n_vocab = 51865;
    int64_t n_text_ctx = 448;
    int64_t n_text_state = 384;
    int64_t n_text_head = 6;
    int64_t n_text_layer = 4;
    int64_t kv_cache_length = 224;

    nlohmann::json toJson() const;
    // Names every field in turn with a pointer to it, for command-line overrides.
    std::vector<std::pair<std::string, int64_t WhisperDims::*>> static fields();
    // Throws std::invalid_argument naming the first inconsistent value.
    void validate() const;
    // Samples per window: two mel frames of 160 samples per encoder position.
    int64_t windowSamples() const { return n_audio_ctx * 2 * 160; }
};

// [layer, head] pairs whose cross-attention feeds the alignment weights.
using AlignmentHeads = std::vector<std::pair<int64_t, int64_t>>;

// Every head of the upper half of the decoder layers: the choice for a model whose checkpoint
// names no alignment heads.
AlignmentHeads defaultAlignmentHeads(const WhisperDims& dims);

nlohmann::json alignmentHeadsJson(const AlignmentHeads& heads);

} // namespace parlet
