#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace modelgen {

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

// "test", "tiny", "base", "small", "large-v3", "large-v3-turbo".
std::optional<WhisperDims> presetDims(const std::string& name);
std::vector<std::string> presetNames();

// [layer, head] pairs whose cross-attention feeds the alignment weights: every head of the upper
// half of the decoder layers.
std::vector<std::pair<int64_t, int64_t>> defaultAlignmentHeads(const WhisperDims& dims);

} // namespace modelgen
