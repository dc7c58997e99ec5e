/*
 * Builds and maintains the arrays the decoder reads at each step. The constructor sizes the key
 * and value caches, alignment weights and two masks by maxSequenceLength. reset, markPrefilled and
 * advanceMasks keep the masks in step with the cache. The padding mask is open (0) from position 0
 * through the next write position and masked beyond it. The update mask holds a single 1 at the
 * position the next step writes.
 */
#include "engine/decoding/DecodingInputs.h"

#include <algorithm>

namespace parlet {

using korvan::Float16;
using korvan::MLMultiArray;
using korvan::MLMultiArrayDataType;

DecodingInputs::DecodingInputs(std::vector<int> initialPrompt, int64_t embedDim,
                               int64_t maxSequenceLength, int64_t windowSize)
    : initialPrompt_(std::move(initialPrompt)),
      inputIds_(MLMultiArray::make({1}, MLMultiArrayDataType::int32)),
      cacheLength_(MLMultiArray::make({1}, MLMultiArrayDataType::int32)), embedDim_(embedDim),
      maxSequenceLength_(maxSequenceLength), windowSize_(windowSize) {
    keyCache =
        MLMultiArray::make({1, embedDim, 1, maxSequenceLength}, MLMultiArrayDataType::float16);
    valueCache =
        MLMultiArray::make({1, embedDim, 1, maxSequenceLength}, MLMultiArrayDataType::float16);
    alignmentWeights =
        MLMultiArray::make({maxSequenceLength, windowSize}, MLMultiArrayDataType::float16);
    kvCacheUpdateMask = MLMultiArray::make({1, maxSequenceLength}, MLMultiArrayDataType::int32);
    decoderKeyPaddingMask = MLMultiArray::make(
        {1, maxSequenceLength}, MLMultiArrayDataType::float16, Float16(maskedPosition));
    // With a maximum length of 0 the masks have no elements, so the position-0 writes are skipped.
    if (maxSequenceLength > 0) {
        kvCacheUpdateMask->data<int32_t>()[0] = 1;
        decoderKeyPaddingMask->data<Float16>()[0] = Float16(0.0f);
    }
}

// Every position of the masks is rewritten, not only the first maxTokenContext: a window capped
// at fewer steps opens one position beyond that bound, which must not stay attendable, and a
// bound above the cache length must not write past the arrays.
void DecodingInputs::reset(int64_t prefilledCacheSize, int64_t) {
    // The second argument is not used here. With prefilledCacheSize 3 and 8 positions, padding is
    // open at 0…3 and masked at 4…7, and the update mask is 1 only at 3.
    setCurrentCacheLength(static_cast<int32_t>(prefilledCacheSize));
    int32_t* update = kvCacheUpdateMask->data<int32_t>();
    Float16* padding = decoderKeyPaddingMask->data<Float16>();
    const Float16 open(0.0f);
    const Float16 masked(maskedPosition);
    for (int64_t i = 0; i < maxSequenceLength_; ++i) {
        padding[i] = i <= prefilledCacheSize ? open : masked;
        update[i] = i == prefilledCacheSize ? 1 : 0;
    }
}

void DecodingInputs::advanceMasks(int64_t position) {
    int32_t* update = kvCacheUpdateMask->data<int32_t>();
    Float16* padding = decoderKeyPaddingMask->data<Float16>();
    // Each write is bounds-checked on its own. A step at the last position (447 of 448) clears its
    // update flag and opens nothing further.
    if (position >= 0 && position < maxSequenceLength_) {
        update[position] = 0;
    }
    if (position + 1 >= 0 && position + 1 < maxSequenceLength_) {
        padding[position + 1] = Float16(0.0f);
        update[position + 1] = 1;
    }
}

void DecodingInputs::markPrefilled(int64_t length) {
    int32_t* update = kvCacheUpdateMask->data<int32_t>();
    Float16* padding = decoderKeyPaddingMask->data<Float16>();
    // last is capped at the final position, so a length at or beyond the capacity opens every
    // position and marks no next write. A negative length changes nothing.
    const int64_t last = std::min(length, maxSequenceLength_ - 1);
    for (int64_t i = 0; i <= last; ++i) {
        update[i] = 0;
        padding[i] = Float16(0.0f);
    }
    if (length >= 0 && length < maxSequenceLength_) {
        update[length] = 1;
    }
}

} // namespace parlet
