#pragma once

#include "engine/core/ml/MLMultiArray.h"
#include "engine/core/ml/layers/DecoderBlock.h"

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

namespace korvan {

// The cross-attention keys and values of every decoder layer for one window.
struct WindowCrossAttention {
    std::vector<CrossAttentionCache> layers;
};

// Keeps the cross-attention caches of the windows being decoded, so that each is computed once
// per encoder output rather than once per token. An entry is found by the identity of the
// encoder-output array and a fingerprint of its content (an array reused for a new window has a
// new fingerprint). Concurrent steps of one window wait for a single computation. Entries of
// arrays that no longer exist or were refilled go first, then the least recently used beyond
// `capacity`.
class CrossAttentionStore {
public:
    using Compute = std::function<WindowCrossAttention(const MLMultiArray&)>;

    explicit CrossAttentionStore(std::size_t capacity = 16) : capacity_(capacity) {}

    std::shared_ptr<const WindowCrossAttention>
    get(const std::shared_ptr<MLMultiArray>& encoderOutput, const Compute& compute);

    // Number of caches computed so far (tests and benchmarks).
    std::size_t computations() const;

    static uint64_t fingerprint(const MLMultiArray& array);

private:
    using Value = std::shared_future<std::shared_ptr<const WindowCrossAttention>>;
    struct Entry {
        const MLMultiArray* identity;
        std::weak_ptr<MLMultiArray> owner;
        uint64_t fingerprint;
        Value value;
        uint64_t lastUse;
    };

    void evict();

    mutable std::mutex mutex_;
    std::size_t capacity_;
    std::vector<Entry> entries_;
    uint64_t clock_ = 0;
    std::size_t computations_ = 0;
};

} // namespace korvan
