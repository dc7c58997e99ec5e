#pragma once

#include "engine/core/ml/MLModel.h"
#include "engine/core/ml/SafeTensors.h"
#include "engine/core/ml/layers/EncoderBlock.h"
#include "engine/core/ml/ops/Conv1d.h"
#include "engine/core/ml/ops/RunLimit.h"

#include <vector>

namespace korvan {

// The audio encoder: log-mel features [1, n_mels, 1, 3000] →
//   conv1 → GELU → conv2 (stride 2) → GELU → + positions → blocks → layer norm
// → encoder_output_embeds [1, state, 1, 1500], float16.
// Predictions from many threads at once run at most as many at a time as the compute pool has
// threads; the others wait their turn.
class AudioEncoderModel : public MLModel {
public:
    AudioEncoderModel(MLModelDescription description, const SafeTensors& weights);

    MLFeatureProvider prediction(const MLFeatureProvider& inputs) const override;

private:
    std::size_t melCount_ = 0;
    std::size_t state_ = 0;
    std::size_t frames_ = 0;
    Conv1dWeights conv1_;
    Conv1dWeights conv2_;
    std::vector<float> positions_; // [frames][state]
    std::vector<EncoderBlock> blocks_;
    LayerNormWeights finalNorm_;
    mutable RunLimit runs_;
};

} // namespace korvan
