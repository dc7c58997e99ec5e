#include "engine/core/ml/models/CrossAttentionStore.h"

#include <algorithm>
#include <cstring>

namespace korvan {

uint64_t CrossAttentionStore::fingerprint(const MLMultiArray& array) {
    // 4096 words spread over the whole buffer plus its size: a new window changes nearly every
    // value, so a sample tells it apart at a cost of microseconds per step.
    const auto* bytes = static_cast<const unsigned char*>(array.dataPointer());
    const std::size_t size = array.byteCount();
    uint64_t hash = 0xcbf29ce484222325ull ^ size;
    const std::size_t words = size / 8;
    const std::size_t samples = std::min<std::size_t>(words, 4096);
    for (std::size_t i = 0; i < samples; ++i) {
        uint64_t word;
        std::memcpy(&word, bytes + (i * words / samples) * 8, 8);
        hash = (hash ^ word) * 0x100000001b3ull;
        hash ^= hash >> 29;
    }
    for (std::size_t i = words * 8; i < size; ++i) {
        hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    }
    return hash;
}

std::shared_ptr<const WindowCrossAttention>
CrossAttentionStore::get(const std::shared_ptr<MLMultiArray>& encoderOutput,
                         const Compute& compute) {
    const uint64_t print = fingerprint(*encoderOutput);
    std::shared_ptr<std::promise<std::shared_ptr<const WindowCrossAttention>>> mine;
    Value value;
    {
        std::lock_guard lock(mutex_);
        ++clock_;
        for (Entry& e : entries_) {
            if (e.identity == encoderOutput.get() && e.fingerprint == print &&
                e.owner.lock() == encoderOutput) {
                e.lastUse = clock_;
                value = e.value;
                break;
            }
        }
        if (!value.valid()) {
            // An array refilled with a new window never holds the old one again: its entries
            // would only keep their megabytes alive until pushed out by age.
            std::erase_if(entries_,
                          [&](const Entry& e) { return e.identity == encoderOutput.get(); });
            mine = std::make_shared<std::promise<std::shared_ptr<const WindowCrossAttention>>>();
            value = mine->get_future().share();
            entries_.push_back({encoderOutput.get(), encoderOutput, print, value, clock_});
            ++computations_;
            evict();
        }
    }
    if (mine) {
        try {
            mine->set_value(std::make_shared<const WindowCrossAttention>(compute(*encoderOutput)));
        } catch (...) {
            mine->set_exception(std::current_exception());
            // A failed computation is not kept: the next step tries again.
            std::lock_guard lock(mutex_);
            std::erase_if(entries_, [&](const Entry& e) {
                return e.identity == encoderOutput.get() && e.fingerprint == print;
            });
        }
    }
    return value.get();
}

std::size_t CrossAttentionStore::computations() const {
    std::lock_guard lock(mutex_);
    return computations_;
}

void CrossAttentionStore::evict() {
    std::erase_if(entries_, [](const Entry& e) { return e.owner.expired(); });
    while (entries_.size() > capacity_) {
        auto oldest =
            std::min_element(entries_.begin(), entries_.end(),
                             [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
        entries_.erase(oldest);
    }
}

} // namespace korvan
