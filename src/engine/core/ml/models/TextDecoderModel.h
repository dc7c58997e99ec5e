#pragma once

#include "engine/core/ml/MLModel.h"
#include "engine/core/ml/SafeTensors.h"
#include "engine/core/ml/layers/DecoderBlock.h"
#include "engine/core/ml/models/CrossAttentionStore.h"

#include <vector>

namespace korvan {

// One decoder step per prediction:
//   token embedding + position → blocks (self-attention over the given cache and the token,
//   cross-attention over the window) → layer norm → logits through the tied embedding.
// Inputs and outputs as in docs/model-bundles.md. The token's key and value are placed where
// kv_cache_update_mask is 1; cache positions whose decoder_key_padding_mask entry is at or below
// kMaskedBelow are not read at all, other mask values are added to the scores.
class TextDecoderModel : public MLModel {
public:
    static constexpr float kMaskedBelow = -1000.0f;

    TextDecoderModel(MLModelDescription description, const SafeTensors& weights);

    MLFeatureProvider prediction(const MLFeatureProvider& inputs) const override;

    // The cross-attention keys and values of a window, computed on first use and kept.
    std::shared_ptr<const WindowCrossAttention>
    crossAttention(const std::shared_ptr<MLMultiArray>& encoderOutput) const;
    // The same computation, bypassing the store (benchmarks).
    WindowCrossAttention computeCrossAttention(const MLMultiArray& encoderOutput) const;
    std::size_t crossAttentionComputations() const { return crossStore_.computations(); }

private:
    std::size_t vocab_ = 0;
    std::size_t state_ = 0;
    std::size_t textContext_ = 0;
    std::size_t audioState_ = 0;
    WeightMatrix embedding_;       // [vocab][state], also the output projection
    std::vector<float> positions_; // [text context][state]
    std::vector<DecoderBlock> blocks_;
    LayerNormWeights finalNorm_;
    std::vector<std::vector<std::size_t>> alignmentHeads_; // per layer
    std::size_t alignmentHeadCount_ = 0;
    bool hasAlignmentOutput_ = false;
    mutable CrossAttentionStore crossStore_;
};

} // namespace korvan
