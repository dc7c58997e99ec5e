/*
 * Formats a time in seconds as a clock timestamp, clamped to the range and rounded to whole
 * milliseconds.
 */
#include "files/Timestamp.h"

#include <cmath>
#include <cstdio>

namespace vendra {

std::string clockTimestamp(double seconds, double latest, char fractionSeparator) {
    // NaN fails both comparisons and becomes 0.
    const double written = seconds > latest ? latest : (seconds > 0 ? seconds : 0.0);
    const long long ms = std::llround(written * 1000.0);
    // Each field takes the whole units of ms minus those of the next larger field: 3723.4567 s
    // gives 3723457 ms and 01:02:03.457.
    const long long hours = ms / 3'600'000;
    const long long minutes = ms / 60'000 - hours * 60;
    const long long secs = ms / 1000 - (ms / 60'000) * 60;
    const long long millis = ms % 1000;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld%c%03lld", hours, minutes, secs,
                  fractionSeparator, millis);
    return buffer;
}

} // namespace vendra
