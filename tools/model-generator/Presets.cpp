/*
 * Maps preset names to Whisper dimensions in which encoder and decoder share layer width and head
 * count; an unknown name gives nullopt.
 */
#include "Presets.h"

namespace modelgen {

namespace {

// Sets only mels, widths, heads, layer counts and vocabulary. Every other WhisperDims field keeps
// its default.
WhisperDims symmetric(int64_t mels, int64_t state, int64_t heads, int64_t audioLayers,
                      int64_t textLayers, int64_t vocab) {
    WhisperDims dims;
    dims.n_mels = mels;
    dims.n_audio_state = dims.n_text_state = state;
    dims.n_audio_head = dims.n_text_head = heads;
    dims.n_audio_layer = audioLayers;
    dims.n_text_layer = textLayers;
    dims.n_vocab = vocab;
    return dims;
}

} // namespace

std::optional<WhisperDims> presetDims(const std::string& name) {
    if (name == "test") {
        return symmetric(80, 64, 2, 2, 2, 51865);
    }
    if (name == "tiny") {
        return symmetric(80, 384, 6, 4, 4, 51865);
    }
    if (name == "base") {
        return symmetric(80, 512, 8, 6, 6, 51865);
    }
    if (name == "small") {
        return symmetric(80, 768, 12, 12, 12, 51865);
    }
    if (name == "large-v3") {
        // large-v3 uses 128 mel bins and a vocabulary one entry larger than the smaller presets.
        return symmetric(128, 1280, 20, 32, 32, 51866);
    }
    if (name == "large-v3-turbo") {
        // Same as large-v3 except for 4 decoder layers instead of 32.
        return symmetric(128, 1280, 20, 32, 4, 51866);
    }
    return std::nullopt;
}

// This list must stay in step with the names presetDims accepts.
std::vector<std::string> presetNames() {
    return {"test", "tiny", "base", "small", "large-v3", "large-v3-turbo"};
}

} // namespace modelgen
