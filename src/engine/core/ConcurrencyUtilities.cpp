/*
 * Each EarlyStopActor method holds the mutex for its whole lookup and change, so calls on any
 * windows never interleave.
 */
#include "engine/core/ConcurrencyUtilities.h"

namespace korvan {

void EarlyStopActor::set(bool value, const std::string& windowId) {
    std::lock_guard guard(mutex_);
    flags_[windowId] = value;
}

bool EarlyStopActor::get(const std::string& windowId) const {
    std::lock_guard guard(mutex_);
    auto found = flags_.find(windowId);
    // A window that was never set reads as false.
    return found != flags_.end() && found->second;
}

std::optional<bool> EarlyStopActor::remove(const std::string& windowId) {
    std::lock_guard guard(mutex_);
    auto found = flags_.find(windowId);
    if (found == flags_.end()) {
        return std::nullopt;
    }
    bool value = found->second;
    flags_.erase(found);
    return value;
}

} // namespace korvan
