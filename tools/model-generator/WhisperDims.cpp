/*
 * Defines the Whisper dimension presets, plus the checks and JSON form of one set. fields() is the
 * one table that toJson, validate and the command-line overrides all walk, so a field added there
 * is serialized, checked and overridable at once.
 */
#include "WhisperDims.h"

#include <stdexcept>

namespace modelgen {

namespace {

// Encoder and decoder share width and head count; n_audio_ctx, n_text_ctx and kv_cache_length keep
// their struct defaults of 1500, 448 and 224.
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

std::vector<std::pair<std::string, int64_t WhisperDims::*>> WhisperDims::fields() {
    return {{"n_mels", &WhisperDims::n_mels},
            {"n_audio_ctx", &WhisperDims::n_audio_ctx},
            {"n_audio_state", &WhisperDims::n_audio_state},
            {"n_audio_head", &WhisperDims::n_audio_head},
            {"n_audio_layer", &WhisperDims::n_audio_layer},
            {"n_vocab", &WhisperDims::n_vocab},
            {"n_text_ctx", &WhisperDims::n_text_ctx},
            {"n_text_state", &WhisperDims::n_text_state},
            {"n_text_head", &WhisperDims::n_text_head},
            {"n_text_layer", &WhisperDims::n_text_layer},
            {"kv_cache_length", &WhisperDims::kv_cache_length}};
}

nlohmann::json WhisperDims::toJson() const {
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [name, field] : fields()) {
        // nlohmann::json objects keep their keys sorted, so the output lists the fields
        // alphabetically, not in fields() order.
        json[name] = this->*field;
    }
    return json;
}

void WhisperDims::validate() const {
    for (const auto& [name, field] : fields()) {
        // Every field is checked for positivity first, so the modulo checks below never divide by
        // a zero head count.
        if (this->*field < 1) {
            throw std::invalid_argument(name + " must be at least 1");
        }
    }
    if (n_audio_state % n_audio_head != 0) {
        throw std::invalid_argument("n_audio_state must be a multiple of n_audio_head");
    }
    if (n_text_state % n_text_head != 0) {
        throw std::invalid_argument("n_text_state must be a multiple of n_text_head");
    }
    if (n_audio_state % 2 != 0) {
        throw std::invalid_argument("n_audio_state must be even (sinusoidal positions)");
    }
    // The cache may be shorter than the text context but not longer; the defaults give 224 against
    // 448.
    if (kv_cache_length > n_text_ctx) {
        throw std::invalid_argument("kv_cache_length must not exceed n_text_ctx");
    }
    if (n_mels > 1024) {
        throw std::invalid_argument("n_mels must be at most 1024");
    }
}

std::optional<WhisperDims> presetDims(const std::string& name) {
    if (name == "test") {
        // The smallest preset: 64 wide with 2 heads, so 32 values per head.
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
        return symmetric(128, 1280, 20, 32, 32, 51866);
    }
    if (name == "large-v3-turbo") {
        // Same encoder as large-v3 but only 4 decoder layers.
        return symmetric(128, 1280, 20, 32, 4, 51866);
    }
    return std::nullopt;
}

std::vector<std::string> presetNames() {
    return {"test", "tiny", "base", "small", "large-v3", "large-v3-turbo"};
}

std::vector<std::pair<int64_t, int64_t>> defaultAlignmentHeads(const WhisperDims& dims) {
    std::vector<std::pair<int64_t, int64_t>> heads;
    // Starts at half the layer count, rounded down. With 4 layers and 6 heads this gives layers 2
    // and 3, 12 pairs in all; a single layer gives all of layer 0.
    for (int64_t layer = dims.n_text_layer / 2; layer < dims.n_text_layer; ++layer) {
        for (int64_t head = 0; head < dims.n_text_head; ++head) {
            heads.emplace_back(layer, head);
        }
    }
    return heads;
}

} // namespace modelgen
