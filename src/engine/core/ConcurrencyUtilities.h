#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace korvan {

// A lightweight non-recursive mutex: a function run under `withLock` must not take the same lock
// again.
class UnfairLock {
public:
    UnfairLock() = default;
    UnfairLock(const UnfairLock&) = delete;
    UnfairLock& operator=(const UnfairLock&) = delete;

    // Runs `body` while holding the lock and passes its result (or its exception) through.
    template <class Body>
    decltype(auto) withLock(Body&& body) {
        std::lock_guard guard(mutex_);
        return std::forward<Body>(body)();
    }

private:
    std::mutex mutex_;
};

// One value guarded by its own lock: every read copies it under the lock, every write replaces it
// under the lock. Copies of the wrapper take a new lock. In JSON it is the wrapped value alone.
template <class T>
class PropertyLock {
public:
    PropertyLock() = default;
    explicit PropertyLock(T value) : value_(std::move(value)) {}
    PropertyLock(const PropertyLock& other) : value_(other.get()) {}
    PropertyLock& operator=(const PropertyLock& other) {
        if (this != &other) {
            set(other.get());
        }
        return *this;
    }

    T get() const {
        return lock_.withLock([&] { return value_; });
    }

    void set(T value) {
        lock_.withLock([&] { value_ = std::move(value); });
    }

    // Runs `body` with the stored value under the lock, for a read-modify-write that must not be
    // interleaved with another writer.
    template <class Body>
    decltype(auto) withLock(Body&& body) {
        return lock_.withLock([&]() -> decltype(auto) { return std::forward<Body>(body)(value_); });
    }

private:
    mutable UnfairLock lock_;
    T value_{};
};

template <class Json, class T>
void to_json(Json& json, const PropertyLock<T>& property) {
    json = property.get();
}

template <class Json, class T>
void from_json(const Json& json, PropertyLock<T>& property) {
    property.set(json.template get<T>());
}

// The early-stop flags of the windows being decoded, keyed by window identifier. Each operation
// is atomic, so concurrent windows do not disturb each other.
class EarlyStopActor {
public:
    void set(bool value, const std::string& windowId);
    // The stored flag, false when none is stored.
    bool get(const std::string& windowId) const;
    // Deletes the entry and returns its flag, or nothing when there was none.
    std::optional<bool> remove(const std::string& windowId);

private:
    mutable std::mutex mutex_;
    std::unordered_map<std::string, bool> flags_;
};

} // namespace korvan
