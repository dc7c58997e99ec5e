#pragma once

#include "engine/core/ml/MLModel.h"
#include "engine/core/ml/SafeTensors.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace korvan {

// Looks up the first cache positions for a task and a language. The bundle stores
// "key_cache_prefill" and "value_cache_prefill" as float16 [2, languages, E, P] (task 0
// transcribe, 1 translate) and "language_tokens" int32 [languages], the token id of each row.
// Outputs are float16 [1, E, 1, P].
class TextDecoderContextPrefillModel : public MLModel {
public:
    TextDecoderContextPrefillModel(MLModelDescription description,
                                   std::shared_ptr<const SafeTensors> weights);

    MLFeatureProvider prediction(const MLFeatureProvider& inputs) const override;

private:
    std::shared_ptr<const SafeTensors> file_; // the tables are read in place
    const uint16_t* keys_ = nullptr;
    const uint16_t* values_ = nullptr;
    std::vector<int32_t> languageTokens_;
    int64_t channels_ = 0;
    int64_t length_ = 0;
};

} // namespace korvan
