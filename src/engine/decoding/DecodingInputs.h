#pragma once

// The arrays fed to the decoder model for one audio input: allocated once, updated in place by
// every step and reset between decoding attempts.

#include "engine/core/ml/MLMultiArray.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace parlet {

class DecodingInputsType {
public:
    virtual ~DecodingInputsType() = default;

    virtual const std::vector<int>& initialPrompt() const = 0;
    virtual void setInitialPrompt(std::vector<int> prompt) = 0;
    virtual const std::shared_ptr<korvan::MLMultiArray>& inputIds() const = 0;
    virtual void setInputIds(std::shared_ptr<korvan::MLMultiArray> inputIds) = 0;
    virtual const std::shared_ptr<korvan::MLMultiArray>& cacheLength() const = 0;
    virtual void setCacheLength(std::shared_ptr<korvan::MLMultiArray> cacheLength) = 0;

    // Rewinds to `prefilledCacheSize` cached positions: later positions are masked out and
    // overwritten as decoding proceeds; the caches themselves are kept.
    virtual void reset(int64_t prefilledCacheSize, int64_t maxTokenContext) = 0;
};

class DecodingInputs : public DecodingInputsType {
public:
    // Padding-mask value of a position a step must not attend to.
    static constexpr float maskedPosition = -10000.0f;

    // Arrays for a cache of `embedDim` channels × `maxSequenceLength` positions and `windowSize`
    // encoder frames, with their initial contents: everything 0 except the padding mask
    // (−10000 beyond position 0) and the update mask (1 at position 0).
    DecodingInputs(std::vector<int> initialPrompt, int64_t embedDim, int64_t maxSequenceLength,
                   int64_t windowSize);

    const std::vector<int>& initialPrompt() const override { return initialPrompt_; }
    void setInitialPrompt(std::vector<int> prompt) override { initialPrompt_ = std::move(prompt); }
    const std::shared_ptr<korvan::MLMultiArray>& inputIds() const override { return inputIds_; }
    void setInputIds(std::shared_ptr<korvan::MLMultiArray> inputIds) override {
        inputIds_ = std::move(inputIds);
    }
    const std::shared_ptr<korvan::MLMultiArray>& cacheLength() const override {
        return cacheLength_;
    }
    void setCacheLength(std::shared_ptr<korvan::MLMultiArray> cacheLength) override {
        cacheLength_ = std::move(cacheLength);
    }
    void reset(int64_t prefilledCacheSize, int64_t maxTokenContext) override;

    int64_t embedDim() const { return embedDim_; }
    int64_t maxSequenceLength() const { return maxSequenceLength_; }
    int64_t windowSize() const { return windowSize_; }

    // int32 [1] scalars read and written as plain integers.
    int32_t currentInputId() const { return inputIds_->data<int32_t>()[0]; }
    void setCurrentInputId(int32_t token) { inputIds_->data<int32_t>()[0] = token; }
    int32_t currentCacheLength() const { return cacheLength_->data<int32_t>()[0]; }
    void setCurrentCacheLength(int32_t length) { cacheLength_->data<int32_t>()[0] = length; }

    // After a step wrote `position`: the next step writes position + 1 and may attend to it.
    void advanceMasks(int64_t position);

    // After `length` positions came from a prefill: positions 0…length attendable, position
    // `length` written next.
    void markPrefilled(int64_t length);

    std::shared_ptr<korvan::MLMultiArray> keyCache;              // float16 [1, E, 1, S]
    std::shared_ptr<korvan::MLMultiArray> valueCache;            // float16 [1, E, 1, S]
    std::shared_ptr<korvan::MLMultiArray> alignmentWeights;      // float16 [S, W]
    std::shared_ptr<korvan::MLMultiArray> kvCacheUpdateMask;     // int32 [1, S]
    std::shared_ptr<korvan::MLMultiArray> decoderKeyPaddingMask; // float16 [1, S]
    std::shared_ptr<korvan::MLMultiArray> prefillKeyCache;       // float16, from the prefill model
    std::shared_ptr<korvan::MLMultiArray> prefillValueCache;     // float16, from the prefill model

private:
    std::vector<int> initialPrompt_;
    std::shared_ptr<korvan::MLMultiArray> inputIds_;    // int32 [1]
    std::shared_ptr<korvan::MLMultiArray> cacheLength_; // int32 [1]
    int64_t embedDim_;
    int64_t maxSequenceLength_;
    int64_t windowSize_;
};

} // namespace parlet
