#pragma once

// Ctrl+C (SIGINT) and SIGTERM for the command line: instead of dying mid-write, the run is
// cancelled, unwinds (a model conversion removes its working folder, no SRT is written) and the
// program tells the user. A second signal ends the process at once.

#include "engine/core/Cancellation.h"

#include <atomic>
#include <memory>

namespace vendra {

class InterruptWatch {
public:
    // Blocks both signals in the calling thread (and so in every thread it starts afterwards,
    // which must be all of the run's) and starts a thread that waits for them. Make it before
    // any other thread.
    InterruptWatch();

    // Cancelled by the first signal.
    const korvan::CancellationToken& token() const { return token_; }
    // The first signal received, or 0.
    int signal() const { return signal_->load(); }

private:
    korvan::CancellationToken token_;
    std::shared_ptr<std::atomic<int>> signal_ = std::make_shared<std::atomic<int>>(0);
};

} // namespace vendra
