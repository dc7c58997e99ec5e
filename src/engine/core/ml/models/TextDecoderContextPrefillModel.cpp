/*
 * Validates the prefill tables once at construction and keeps pointers into the mapped file, so a
 * prediction is a lookup and two copies. The constructor checks the element type and shape of both
 * caches and of the language list, records E and P, and copies the language token ids. Each
 * prediction checks the task and language, finds that language's row and copies one [E, P] slice
 * from each table into a new float16 output.
 */
#include "engine/core/ml/models/TextDecoderContextPrefillModel.h"

#include <algorithm>
#include <cstring>

namespace korvan {

TextDecoderContextPrefillModel::TextDecoderContextPrefillModel(
    MLModelDescription description, std::shared_ptr<const SafeTensors> weights)
    : MLModel(std::move(description)), file_(std::move(weights)) {
    const SafeTensor& keys = file_->at("key_cache_prefill");
    const SafeTensor& values = file_->at("value_cache_prefill");
    const SafeTensor& languages = file_->at("language_tokens");
    if (keys.dtype != SafeTensorDType::F16 || values.dtype != SafeTensorDType::F16 ||
        keys.shape.size() != 4 || keys.shape[0] != 2 || values.shape != keys.shape ||
        languages.dtype != SafeTensorDType::I32 || languages.shape.size() != 1 ||
        languages.shape[0] != keys.shape[1]) {
        throw MLModelError("Prefill tables must be float16 [2, languages, E, P] with int32 "
                           "language_tokens [languages]");
    }
    // These pointers stay valid only while file_ keeps the weights alive; the model holds file_
    // for its whole life for that reason.
    keys_ = keys.as<uint16_t>();
    values_ = values.as<uint16_t>();
    languageTokens_.assign(languages.as<int32_t>(), languages.as<int32_t>() + languages.count());
    channels_ = keys.shape[2];
    length_ = keys.shape[3];
}

MLFeatureProvider
TextDecoderContextPrefillModel::prediction(const MLFeatureProvider& inputs) const {
    auto taskArray = requireInput(inputs, "task");
    auto languageArray = requireInput(inputs, "language");
    if (taskArray->count() != 1 || languageArray->count() != 1) {
        throw MLModelError("task and language must hold one token each");
    }
    const int32_t task = taskArray->data<int32_t>()[0];
    const int32_t language = languageArray->data<int32_t>()[0];
    if (task != 0 && task != 1) {
        throw MLModelError("task must be 0 (transcribe) or 1 (translate)");
    }
    // The row index is the position of the token in language_tokens; if a token appears twice, its
    // first entry is used.
    const auto found = std::find(languageTokens_.begin(), languageTokens_.end(), language);
    if (found == languageTokens_.end()) {
        throw MLModelError("No prefill entry for language token " + std::to_string(language));
    }
    // Row-major slice offset in elements. For example, with 3 languages, E = 4 and P = 5,
    // translating (task 1) with the language at index 2 gives (1 * 3 + 2) * 4 * 5 = 100.
    const auto row =
        (task * static_cast<int64_t>(languageTokens_.size()) + (found - languageTokens_.begin())) *
        channels_ * length_;
    MLFeatureProvider result;
    for (const auto& [name, table] :
         {std::pair{"key_cache_prefill", keys_}, std::pair{"value_cache_prefill", values_}}) {
        auto out = MLMultiArray::make({1, channels_, 1, length_}, MLMultiArrayDataType::float16);
        // The output [1, E, 1, P] holds E * P float16 values, exactly one task and language slice
        // of the table, so byteCount copies the whole slice and nothing more.
        std::memcpy(out->dataPointer(), table + row, out->byteCount());
        result.set(name, out);
    }
    return result;
}

} // namespace korvan
