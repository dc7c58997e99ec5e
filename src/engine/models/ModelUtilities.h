#pragma once

// Which Whisper model a folder holds, and where its tokenizer comes from.

#include "engine/tokenizer/WhisperTokenizer.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace parlet {

enum class ModelVariant {
    tiny,
    tinyEn,
    base,
    baseEn,
    small,
    smallEn,
    medium,
    mediumEn,
    large,
    largev2,
    largev3,
};

inline constexpr std::array<ModelVariant, 11> allModelVariants = {
    ModelVariant::tiny,  ModelVariant::tinyEn,  ModelVariant::base,    ModelVariant::baseEn,
    ModelVariant::small, ModelVariant::smallEn, ModelVariant::medium,  ModelVariant::mediumEn,
    ModelVariant::large, ModelVariant::largev2, ModelVariant::largev3,
};

// "tiny", "tiny.en", "base", "base.en", "small", "small.en", "medium", "medium.en", "large",
// "large-v2", "large-v3".
std::string_view description(ModelVariant variant);
// False for the English-only (".en") variants.
bool isMultilingual(ModelVariant variant);

namespace ModelUtilities {

// The location of model `named` in the folder ("<named>.mlmodelc", or the package form when
// only that exists).
std::filesystem::path detectModelURL(const std::filesystem::path& inFolder,
                                     const std::string& named);

// The variant that a decoder's vocabulary size and an encoder's width identify. An unknown
// vocabulary size is logged at error level and gives `base`; `large` is never detected.
ModelVariant detectVariant(int64_t logitsDim, int64_t encoderDim);

// "openai/whisper-" + the variant's description.
std::string tokenizerNameForVariant(ModelVariant variant);

// The tokenizer of the variant. Local folders are searched first, in this order: the
// repository client's folder for the tokenizer's name below `tokenizerFolder` (the client's
// default root when absent), `tokenizerFolder` itself, then `additionalSearchPaths`; the first
// holding "tokenizer.json" (and "tokenizer_config.json") is loaded. Only when none loads is the
// tokenizer fetched from the model repository. Throws the loader's or the repository's error.
std::shared_ptr<const WhisperTokenizer>
loadTokenizer(ModelVariant variant, const std::optional<std::filesystem::path>& tokenizerFolder,
              const std::vector<std::filesystem::path>& additionalSearchPaths = {},
              bool useBackgroundSession = false);

} // namespace ModelUtilities

} // namespace parlet
