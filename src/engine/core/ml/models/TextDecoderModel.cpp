/*
 * Runs one text decoder step per window, either alone or batched with the steps of other windows
 * through a StepGatherer. prediction calls prepareStep to check the inputs, turn the two masks
 * into runs of attended positions and fetch the window's cross-attention. That cross-attention
 * comes through crossStore_, with at most crossRuns_ computations at a time. The step then runs
 * directly or is submitted for batching. A thread-local chain of DecodingWindow objects tells
 * prediction whether the calling thread declared a window on this model. runSteps embeds every
 * step's token, runs each block over all rows at once, normalizes, and projects to logits through
 * the embedding.
 */
#include "engine/core/ml/models/TextDecoderModel.h"

#include "engine/core/JsonNumbers.h"
#include "engine/core/ml/kernels/Kernels.h"
#include "engine/core/ml/models/NetworkWeights.h"
#include "engine/core/ml/ops/Buffer.h"
#include "engine/core/ml/ops/Parallel.h"
#include "engine/core/ml/ops/Transpose.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace korvan {

namespace {

int32_t scalarInput(const MLMultiArray& array) {
    if (array.count() != 1) {
        throw MLModelError("Scalar inputs must hold exactly one value");
    }
    return array.data<int32_t>()[0];
}

// Attended stored positions as runs, and where the token's own key and value go.
SelfAttentionPositions attendedPositions(const MLMultiArray& updateMask,
                                         const MLMultiArray& paddingMask, std::size_t stride) {
    // Visits each of the stride cache slots once. A slot flagged in the update mask receives the
    // new key and is never read from the cache. The other slots are kept only if their padding
    // bias is visible; adjacent kept slots merge into one run, and each kept slot adds one bias in
    // order.
    const int32_t* update = updateMask.data<int32_t>();
    const Float16* padding = paddingMask.data<Float16>();
    SelfAttentionPositions p;
    p.cacheStride = stride;
    p.includesCurrent = false;
    for (std::size_t j = 0; j < stride; ++j) {
        const float bias = padding[j];
        // The test is strictly above, so a bias equal to kMaskedBelow counts as masked.
        const bool visible = bias > TextDecoderModel::kMaskedBelow;
        if (update[j] != 0) {
            // Only the first visible update slot sets the current token's bias. Later update slots
            // are skipped whether they are visible or not.
            if (!p.includesCurrent && visible) {
                p.includesCurrent = true;
                p.currentBias = bias;
            }
            continue;
        }
        if (!visible) {
            continue;
        }
        // This extends the last run when j follows it directly. For example, update = [0, 0, 1, 0,
        // 0] with padding = [0, 0, 0, -10000, 0] gives runStarts {0, 4}, runLengths {2, 1}, bias
        // {0, 0, 0}, and a current token with bias 0.
        if (!p.runStarts.empty() && p.runStarts.back() + p.runLengths.back() == j) {
            ++p.runLengths.back();
        } else {
            p.runStarts.push_back(static_cast<uint32_t>(j));
            p.runLengths.push_back(1);
        }
        p.bias.push_back(bias);
    }
    return p;
}

std::shared_ptr<MLMultiArray> halfArray(std::vector<int64_t> shape, const float* values) {
    auto array = MLMultiArray::make(std::move(shape), MLMultiArrayDataType::float16);
    // Converts count() elements of the new array, so values must hold at least as many floats as
    // the shape's product.
    kernels().f32ToF16(values, reinterpret_cast<uint16_t*>(array->dataPointer()),
                       static_cast<std::size_t>(array->count()));
    return array;
}

} // namespace

TextDecoderModel::TextDecoderModel(MLModelDescription description, const SafeTensors& file)
    : MLModel(std::move(description)), crossRuns_(computeThreads()) {
    const MLModelDescription& d = this->description();
    vocab_ = d.dimension("n_vocab");
    state_ = d.dimension("n_text_state");
    textContext_ = d.dimension("n_text_ctx");
    audioState_ = d.dimension("n_audio_state");
    const std::size_t heads = d.dimension("n_text_head");
    const std::size_t layers = d.dimension("n_text_layer");
    // The zero test comes first, so the modulo never divides by zero.
    if (heads == 0 || state_ % heads != 0) {
        throw MLModelError("n_text_state must be a multiple of n_text_head");
    }
    // The decoder blocks project encoder frames at width state_, and computeCrossAttention checks
    // the encoder's channel count against state_.
    if (audioState_ != state_) {
        throw MLModelError("n_audio_state must equal n_text_state");
    }
    NetworkWeights w(file);
    // The output projection is a step's largest product: half precision, as the blocks' own.
    embedding_ = w.matrix("decoder.embed_tokens.weight", WeightType::f16);
    if (embedding_.rows() != vocab_ || embedding_.cols() != state_) {
        throw MLModelError("decoder.embed_tokens.weight must be [n_vocab, n_text_state]");
    }
    positions_ = w.floats("decoder.embed_positions.weight");
    if (positions_.size() != textContext_ * state_) {
        throw MLModelError("decoder.embed_positions.weight must be [n_text_ctx, n_text_state]");
    }
    for (std::size_t i = 0; i < layers; ++i) {
        blocks_.push_back(w.decoderBlock("decoder.layers." + std::to_string(i), heads));
    }
    finalNorm_ = w.layerNorm("decoder.layer_norm");

    alignmentHeads_.resize(layers);
    // Each entry must be a two-element array whose layer passes wholeNumberIn against 0 to layers
    // - 1 and whose head passes against 0 to heads - 1; any other entry throws. A pair given twice
    // is stored twice and counted twice.
    if (const auto pairs = d.metadata.find("alignment_heads"); pairs != d.metadata.end()) {
        if (!pairs->is_array()) {
            throw MLModelError("alignment_heads must be a list of [layer, head] pairs");
        }
        for (const auto& pair : *pairs) {
            const auto layer = pair.is_array() && pair.size() == 2
                                   ? wholeNumberIn(pair[0], 0, std::int64_t(layers) - 1)
                                   : std::nullopt;
            const auto head =
                layer ? wholeNumberIn(pair[1], 0, std::int64_t(heads) - 1) : std::nullopt;
            if (!head) {
                throw MLModelError("alignment_heads holds an entry that is not a [layer, head] "
                                   "pair inside the network");
            }
            alignmentHeads_[static_cast<std::size_t>(*layer)].push_back(
                static_cast<std::size_t>(*head));
            ++alignmentHeadCount_;
        }
    }
    // Alignment sums are turned into an output only when the description declares that output.
    hasAlignmentOutput_ = d.output("alignment_heads_weights") != nullptr;
}

WindowCrossAttention TextDecoderModel::computeCrossAttention(const MLMultiArray& encoder) const {
    const auto& shape = encoder.shape();
    if (encoder.dataType() != MLMultiArrayDataType::float16 || shape.size() != 4 ||
        static_cast<std::size_t>(shape[1]) != state_) {
        throw MLModelError("encoder_output_embeds must be float16 [1, " + std::to_string(state_) +
                           ", 1, frames]");
    }
    // The encoder output is channel-major [state][frames]. It is transposed into one float row of
    // state_ values per frame, which is the layout prepareCrossAttention takes.
    const auto frames = static_cast<std::size_t>(shape[3]);
    const auto* bits = reinterpret_cast<const uint16_t*>(encoder.dataPointer());
    auto frameMajor = uninitialized<float>(frames * state_);
    transpose(bits, state_, frames, frames, frameMajor.get(), state_);
    WindowCrossAttention cross;
    for (const DecoderBlock& block : blocks_) {
        cross.layers.push_back(block.prepareCrossAttention(frameMajor.get(), frames));
    }
    return cross;
}

// Counts each matrix as rows * cols * elementBytes, plus 4 bytes per row when it has row scales.
// Biases, norms and position embeddings are left out. For example, a 384 x 1536 one-byte matrix
// with scales counts 589,824 + 1,536 bytes.
std::size_t TextDecoderModel::stepWeightBytes() const {
    const auto bytes = [](const Linear& l) {
        const WeightMatrix& w = l.weight;
        return w.rows() * w.cols() * w.elementBytes() + (w.rowScales() ? w.rows() * 4 : 0);
    };
    std::size_t total = embedding_.rows() * embedding_.cols() * embedding_.elementBytes();
    for (const DecoderBlock& b : blocks_) {
        total += bytes(b.selfQkv) + bytes(b.selfOut) + bytes(b.crossQ) + bytes(b.crossOut) +
                 bytes(b.mlp.fc1) + bytes(b.mlp.fc2);
    }
    return total;
}

std::shared_ptr<const WindowCrossAttention>
TextDecoderModel::crossAttention(const std::shared_ptr<MLMultiArray>& encoderOutput) const {
    // The store calls this lambda to compute an entry it lacks. The slot holds one of crossRuns_
    // places for the length of the computation.
    return crossStore_.get(encoderOutput, [this](const MLMultiArray& encoder) {
        const RunLimit::Slot slot(crossRuns_);
        return computeCrossAttention(encoder);
    });
}

// One window's step: its inputs, read in place, and the outputs it receives.
struct TextDecoderModel::Step : StepGatherer::Item {
    int32_t token = 0;
    int32_t position = 0;
    SelfAttentionPositions attended;
    // Shared ownership keeps the window's cross-attention alive while the step runs, even if the
    // store drops it.
    std::shared_ptr<const WindowCrossAttention> cross;
    std::shared_ptr<MLMultiArray> keyCache, valueCache;
    // Cache positions per layer (S), which is also the length of both masks.
    std::size_t stride = 0;
    // Filled by runSteps on whichever thread leads the batch, then moved out by the thread that
    // submitted the step.
    MLFeatureProvider result;
};

namespace {

// The innermost DecodingWindow of this thread. Each constructor pushes itself and each destructor
// restores outer_, so nested windows must end in reverse order.
thread_local TextDecoderModel::DecodingWindow* currentWindow = nullptr;

std::atomic<bool>& batchingSetting() {
    // Read once, at first use: an unset variable or any value other than "0" turns batching on.
    // setWindowBatching overrides it afterwards.
    static std::atomic<bool> enabled{[] {
        const char* value = std::getenv("VENDRA_BATCH_WINDOWS");
        return !value || std::strcmp(value, "0") != 0;
    }()};
    return enabled;
}

} // namespace

void TextDecoderModel::setWindowBatching(bool enabled) {
    batchingSetting().store(enabled);
}

bool TextDecoderModel::windowBatching() {
    return batchingSetting().load();
}

TextDecoderModel::DecodingWindow::DecodingWindow(const TextDecoderModel& model)
    : model_(model), outer_(currentWindow), batching_(windowBatching()) {
    currentWindow = this;
}

TextDecoderModel::DecodingWindow::~DecodingWindow() {
    currentWindow = outer_;
    // Only a window that stepped was counted as a member, through firstStep on its first submit.
    // Calling leave without that would lower the count of the members still decoding.
    if (stepped_) {
        model_.gatherer_.leave();
    }
}

TextDecoderModel::Step TextDecoderModel::prepareStep(const MLFeatureProvider& inputs) const {
    Step step;
    step.token = scalarInput(*requireInput(inputs, "input_ids"));
    step.position = scalarInput(*requireInput(inputs, "cache_length"));
    step.keyCache = requireInput(inputs, "key_cache");
    step.valueCache = requireInput(inputs, "value_cache");
    auto updateMask = requireInput(inputs, "kv_cache_update_mask");
    auto paddingMask = requireInput(inputs, "decoder_key_padding_mask");
    auto encoder = requireInput(inputs, "encoder_output_embeds");

    // Each cache stacks every layer's state_ channels, and layer l starts at l * state_ * S
    // elements (see runSteps).
    const std::size_t channels = blocks_.size() * state_;
    const auto& cacheShape = step.keyCache->shape();
    if (step.keyCache->dataType() != MLMultiArrayDataType::float16 || cacheShape.size() != 4 ||
        static_cast<std::size_t>(cacheShape[1]) != channels ||
        step.valueCache->shape() != cacheShape ||
        step.valueCache->dataType() != MLMultiArrayDataType::float16) {
        throw MLModelError("key_cache and value_cache must be float16 [1, " +
                           std::to_string(channels) + ", 1, S]");
    }
    step.stride = static_cast<std::size_t>(cacheShape[3]);
    if (updateMask->dataType() != MLMultiArrayDataType::int32 ||
        static_cast<std::size_t>(updateMask->count()) != step.stride ||
        paddingMask->dataType() != MLMultiArrayDataType::float16 ||
        static_cast<std::size_t>(paddingMask->count()) != step.stride) {
        throw MLModelError("The cache masks must hold one value per cache position");
    }
    // The token indexes an embedding row, and the position indexes a row of positions_, so both
    // are range-checked before use.
    if (step.token < 0 || static_cast<std::size_t>(step.token) >= vocab_) {
        throw MLModelError("input_ids holds a token outside the vocabulary: " +
                           std::to_string(step.token));
    }
    if (step.position < 0 || static_cast<std::size_t>(step.position) >= textContext_) {
        throw MLModelError("cache_length outside the text context: " +
                           std::to_string(step.position));
    }
    step.attended = attendedPositions(*updateMask, *paddingMask, step.stride);
    // On a window's first step this may compute the cross-attention; later steps get the stored
    // result for the same encoder output.
    step.cross = crossAttention(encoder);
    return step;
}

MLFeatureProvider TextDecoderModel::prediction(const MLFeatureProvider& inputs) const {
    Step step = prepareStep(inputs);
    DecodingWindow* window = currentWindow;
    // The step runs alone as a batch of one when the thread has no window, when its window belongs
    // to another model, or when batching was off as that window was made.
    if (!window || &window->model_ != this || !window->batching_) {
        runSteps({&step});
        return std::move(step.result);
    }
    // Its first submission makes this window count as a gatherer member until its destructor calls
    // leave.
    const bool first = !window->stepped_;
    window->stepped_ = true;
    // Only prediction submits to gatherer_, so every item is a Step. The batch runs on the leading
    // thread, which may be another window's thread, and fills each step's result there.
    gatherer_.submit(step, first, [this](const std::vector<StepGatherer::Item*>& items) {
        std::vector<Step*> steps;
        for (StepGatherer::Item* item : items) {
            steps.push_back(static_cast<Step*>(item));
        }
        runSteps(steps);
    });
    return std::move(step.result);
}

void TextDecoderModel::runSteps(const std::vector<Step*>& steps) const {
    const std::size_t n = steps.size();
    const std::size_t layers = blocks_.size();
    const std::size_t channels = layers * state_;

    // x holds n rows of state_. newKeys and newValues hold n rows of channels, and step b's layer
    // l slice starts at b * channels + l * state_.
    auto x = uninitialized<float>(n * state_);
    auto newKeys = uninitialized<float>(n * channels);
    auto newValues = uninitialized<float>(n * channels);
    std::vector<std::vector<float>> alignment(n);
    for (std::size_t b = 0; b < n; ++b) {
        const Step& step = *steps[b];
        float* row = x.get() + b * state_;
        embedding_.rowToFloat(static_cast<std::size_t>(step.token), row);
        kernels().addInPlace(row, positions_.data() + step.position * state_, state_);
        // One zeroed float per encoder frame, taken from layer 0. The blocks accumulate
        // alignment-head weights into it through alignmentSum.
        alignment[b].assign(step.cross->layers.empty() ? 0 : step.cross->layers[0].frames, 0.0f);
    }
    std::vector<DecoderStepWindow> windows(n);
    for (std::size_t l = 0; l < layers; ++l) {
        for (std::size_t b = 0; b < n; ++b) {
            const Step& step = *steps[b];
            // For example, with state_ 384 and S 448, layer 2 starts 2 * 384 * 448 = 344,064
            // elements into each cache.
            const std::size_t offset = l * state_ * step.stride;
            DecoderStepWindow& w = windows[b];
            w.keyCache = reinterpret_cast<const uint16_t*>(step.keyCache->dataPointer()) + offset;
            w.valueCache =
                reinterpret_cast<const uint16_t*>(step.valueCache->dataPointer()) + offset;
            w.positions = &step.attended;
            w.cross = &step.cross->layers[l];
            w.alignmentSum = alignment[b].data();
            w.newKey = newKeys.get() + b * channels + l * state_;
            w.newValue = newValues.get() + b * channels + l * state_;
        }
        // The windows are reused: their pointers are rewritten for every layer before that layer's
        // step.
        blocks_[l].step(x.get(), windows, alignmentHeads_[l]);
    }
    finalNorm_.forward(x.get(), n, state_, x.get(), state_);
    auto logits = uninitialized<float>(n * vocab_);
    // The tied embedding serves as the output weight, with no bias, giving n rows of vocab_
    // logits.
    matmul(x.get(), n, state_, embedding_, nullptr, logits.get(), vocab_);

    const auto c = static_cast<int64_t>(channels);
    for (std::size_t b = 0; b < n; ++b) {
        MLFeatureProvider& result = steps[b]->result;
        result.set("logits",
                   halfArray({1, 1, static_cast<int64_t>(vocab_)}, logits.get() + b * vocab_));
        result.set("key_cache_updates", halfArray({1, c, 1, 1}, newKeys.get() + b * channels));
        result.set("value_cache_updates", halfArray({1, c, 1, 1}, newValues.get() + b * channels));
        if (hasAlignmentOutput_) {
            std::vector<float>& a = alignment[b];
            // Averages over the listed heads. For example, 6 heads summing to 3.0 at a frame give
            // 0.5. With no heads listed, the zeros are returned unchanged.
            if (alignmentHeadCount_ > 0) {
                for (float& value : a) {
                    value /= static_cast<float>(alignmentHeadCount_);
                }
            }
            result.set("alignment_heads_weights",
                       halfArray({1, static_cast<int64_t>(a.size())}, a.data()));
        }
    }
}

} // namespace korvan
