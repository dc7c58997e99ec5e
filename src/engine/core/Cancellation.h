#pragma once

#include <atomic>
#include <memory>
#include <stdexcept>

namespace korvan {

// Marks an operation that ended because it was cancelled.
class CancellationError : public std::runtime_error {
public:
    CancellationError() : std::runtime_error("The operation was cancelled.") {}
};

// A cooperative cancellation flag handed down every asynchronous call. Copies share one flag, so
// cancelling any copy is seen by all; copying is cheap.
class CancellationToken {
public:
    CancellationToken() : flag_(std::make_shared<std::atomic<bool>>(false)) {}

    void cancel() const { flag_->store(true, std::memory_order_release); }
    bool isCancelled() const { return flag_->load(std::memory_order_acquire); }
    void throwIfCancelled() const {
        if (isCancelled()) {
            throw CancellationError();
        }
    }

private:
    std::shared_ptr<std::atomic<bool>> flag_;
};

} // namespace korvan
