#pragma once

#include "engine/core/ml/MLModel.h"
#include "engine/core/ml/SafeTensors.h"
#include "engine/core/ml/layers/DecoderBlock.h"
#include "engine/core/ml/models/CrossAttentionStore.h"
#include "engine/core/ml/models/StepGatherer.h"
#include "engine/core/ml/ops/RunLimit.h"

#include <vector>

namespace korvan {

// One decoder step per prediction:
//   token embedding + position → blocks (self-attention over the given cache and the token,
//   cross-attention over the window) → layer norm → logits through the tied embedding.
// Inputs and outputs as in docs/model-bundles.md. The token's key and value are placed where
// kv_cache_update_mask is 1; cache positions whose decoder_key_padding_mask entry is at or below
// kMaskedBelow are not read at all, other mask values are added to the scores (the current
// token's position, cache_length, included: a masked current token attends to nothing new).
//
// Steps of windows decoded at the same time on different threads are batched into one step (one
// pass over the weights for all of them) while each window is held by a DecodingWindow; a
// window's results are bit for bit the same alone or batched.
class TextDecoderModel : public MLModel {
public:
    static constexpr float kMaskedBelow = -1000.0f;

    TextDecoderModel(MLModelDescription description, const SafeTensors& weights);

    MLFeatureProvider prediction(const MLFeatureProvider& inputs) const override;

    // Declares that the calling thread decodes one window on this model, from its first step to
    // its last: while it exists, that thread's predictions are batched with those of the other
    // windows declared at the time. A step waits for the other windows that have already stepped
    // (a lone window runs at once), so hold it only while decoding: release it before other long
    // work. Made, used and destroyed on one thread; the model must outlive it.
    class DecodingWindow {
    public:
        explicit DecodingWindow(const TextDecoderModel& model);
        ~DecodingWindow();
        DecodingWindow(const DecodingWindow&) = delete;
        DecodingWindow& operator=(const DecodingWindow&) = delete;

    private:
        friend class TextDecoderModel;
        const TextDecoderModel& model_;
        DecodingWindow* outer_;
        bool batching_;
        bool stepped_ = false;
    };

    // Bytes of the weights one step reads (every block's step products and the output
    // projection; not the cross-attention projections, used once per window).
    std::size_t stepWeightBytes() const;

    // Batching across windows is on unless switched off here or by the environment variable
    // VENDRA_BATCH_WINDOWS=0 (benchmarks compare); switched off, a DecodingWindow changes nothing.
    static void setWindowBatching(bool enabled);
    static bool windowBatching();

    // Batched steps run so far and the steps in them (tests and benchmarks).
    std::size_t batchedSteps() const { return gatherer_.steps(); }
    std::size_t batches() const { return gatherer_.batches(); }

    // The cross-attention keys and values of a window, computed on first use and kept (at most
    // as many windows computed at a time as the compute pool has threads).
    std::shared_ptr<const WindowCrossAttention>
    crossAttention(const std::shared_ptr<MLMultiArray>& encoderOutput) const;
    // The same computation, bypassing the store (benchmarks).
    WindowCrossAttention computeCrossAttention(const MLMultiArray& encoderOutput) const;
    std::size_t crossAttentionComputations() const { return crossStore_.computations(); }

private:
    struct Step;
    Step prepareStep(const MLFeatureProvider& inputs) const;
    void runSteps(const std::vector<Step*>& steps) const;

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
    mutable RunLimit crossRuns_;
    mutable StepGatherer gatherer_;
};

} // namespace korvan
