#pragma once

// When the repository client tries a request again: a transient answer (429, 500, 502, 503,
// 504, waiting as Retry-After asks when it asks for a minute or less) or a transfer that broke
// off or stalled after it had begun. A server that cannot be reached at all is not retried.

#include "engine/core/Cancellation.h"

#include <chrono>
#include <map>
#include <optional>
#include <string>

namespace parlet::hub {

// Attempts per request, the first included.
inline constexpr int requestAttempts = 5;
// The longest Retry-After the client waits for; a longer one ends the run.
inline constexpr std::chrono::seconds longestRetryAfter{60};

bool isTransientStatus(long status);

// The wait a Retry-After header (whole seconds) asks for; nothing without one or when it does
// not hold a number.
std::optional<std::chrono::seconds> retryAfter(const std::map<std::string, std::string>& headers);

// The pause before attempt `attempt` (2, 3, …) when the server named none: `first`, then twice
// as long each time.
std::chrono::milliseconds backoff(int attempt, std::chrono::milliseconds first);

// Sleeps in short slices, so that cancellation ends the wait at once (with CancellationError).
void waitCancellably(std::chrono::milliseconds wait, const korvan::CancellationToken& cancellation);

} // namespace parlet::hub
