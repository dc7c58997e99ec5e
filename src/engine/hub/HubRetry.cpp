/*
 * Decides and paces retries: which HTTP statuses count as transient, how long a whole-seconds
 * Retry-After asks to wait, a doubling pause when no wait is named, and a sleep that cancellation
 * cuts short. The header lookup uses the lowercase name because the transfer code stores header
 * names lowercased.
 */
#include "engine/hub/HubRetry.h"

#include <algorithm>
#include <cctype>
#include <thread>

namespace parlet::hub {

bool isTransientStatus(long status) {
    return status == 429 || status == 500 || status == 502 || status == 503 || status == 504;
}

std::optional<std::chrono::seconds> retryAfter(const std::map<std::string, std::string>& headers) {
    const auto found = headers.find("retry-after");
    // At most nine digits keeps the value below 10^9, so the running total fits in a long without
    // overflow; an empty value counts as no advice.
    if (found == headers.end() || found->second.empty() || found->second.size() > 9) {
        return std::nullopt;
    }
    long seconds = 0;
    for (const unsigned char c : found->second) {
        if (!std::isdigit(c)) {
            return std::nullopt; // an HTTP date: treated as no advice
        }
        seconds = seconds * 10 + (c - '0');
    }
    return std::chrono::seconds(seconds);
}

std::chrono::milliseconds backoff(int attempt, std::chrono::milliseconds first) {
    // The exponent is clamped to 0..5, so attempt 2 waits `first`, attempt 3 waits twice that, and
    // attempt 7 and later wait 32 times `first`; attempt 1 or lower also gets `first`.
    return first * (1L << std::max(0, std::min(attempt - 2, 5)));
}

void waitCancellably(std::chrono::milliseconds wait,
                     const korvan::CancellationToken& cancellation) {
    const auto until = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < until) {
        cancellation.throwIfCancelled();
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            std::chrono::milliseconds(100), until - std::chrono::steady_clock::now()));
    }
    cancellation.throwIfCancelled();
}

} // namespace parlet::hub
