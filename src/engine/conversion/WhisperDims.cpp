/*
 * Serialises, checks and derives values from Whisper hyper-parameters. fields() is the single
 * table of names and member pointers that both toJson() and validate() walk, so a field added
 * there is both written and range-checked.
 */
#include "engine/conversion/WhisperDims.h"

#include <stdexcept>

namespace parlet {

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
        json[name] = this->*field;
    }
    return json;
}

void WhisperDims::validate() const {
    // Every field is checked for at least 1 first, which keeps the modulo checks below from
    // dividing by zero.
    for (const auto& [name, field] : fields()) {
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
    if (kv_cache_length > n_text_ctx) {
        throw std::invalid_argument("kv_cache_length must not exceed n_text_ctx");
    }
    if (n_mels > 1024) {
        throw std::invalid_argument("n_mels must be at most 1024");
    }
}

AlignmentHeads defaultAlignmentHeads(const WhisperDims& dims) {
    AlignmentHeads heads;
    // The start layer uses integer halving. 4 layers of 6 heads give layers 2 and 3, which is 12
    // pairs, and 5 layers give layers 2 to 4. 1 layer gives layer 0, so valid dims always yield at
    // least one pair.
    for (int64_t layer = dims.n_text_layer / 2; layer < dims.n_text_layer; ++layer) {
        for (int64_t head = 0; head < dims.n_text_head; ++head) {
            heads.emplace_back(layer, head);
        }
    }
    return heads;
}

nlohmann::json alignmentHeadsJson(const AlignmentHeads& heads) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [layer, head] : heads) {
        // Each pair becomes a two-element array [layer, head] inside the outer array.
        list.push_back({layer, head});
    }
    return list;
}

} // namespace parlet
