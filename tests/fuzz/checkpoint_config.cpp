// A checkpoint's JSON files (config.json, generation_config.json, model.safetensors.index.json):
// each parsed or refused with CheckpointError, never another exception. What is accepted holds:
// dimensions that validate, alignment heads inside the decoder, shard names that stay inside the
// checkpoint folder.

#include "FuzzSupport.h"
#include "engine/conversion/CheckpointConfig.h"
#include "engine/conversion/CheckpointError.h"

#include <string>

using namespace parlet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::textOf({data, size});
    WhisperDims dims;
    try {
        dims = parseModelConfig(text);
        dims.validate();
    } catch (const CheckpointError&) {
    }
    try {
        const GenerationConfig generation = parseGenerationConfig(text, dims);
        for (const auto& [layer, head] : generation.alignmentHeads) {
            fuzz::require(layer >= 0 && layer < dims.n_text_layer && head >= 0 &&
                              head < dims.n_text_head,
                          "alignment head outside the decoder");
        }
        fuzz::keep(generation.tokenIds.size());
    } catch (const CheckpointError&) {
    }
    try {
        for (const auto& [tensor, shard] : parseShardIndex(text)) {
            fuzz::require(!shard.empty() && shard != "." && shard != ".." &&
                              shard.find('/') == std::string::npos,
                          "shard name leaves the checkpoint folder");
            fuzz::keep(tensor.size());
        }
    } catch (const CheckpointError&) {
    }
    return 0;
}
