#pragma once

#include "engine/core/Cancellation.h"

#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace vendra {

// A request that brought no body: no network, refused, timed out, too large or cancelled.
class FeedFetchError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Fetches a small document with HTTP(S) GET, asking every cache on the way to revalidate
// ("Cache-Control: no-cache", "Pragma: no-cache"). The whole request must finish within
// `timeout`, the body may hold at most `maxBytes`, and a redirect may lead only to HTTPS. The
// status is not examined. Blocks; call it off the main thread. Throws FeedFetchError.
std::string fetchDocument(const std::string& url, std::chrono::milliseconds timeout,
                          const korvan::CancellationToken& cancellation,
                          std::size_t maxBytes = 1 << 20);

} // namespace vendra
