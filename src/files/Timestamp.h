#pragma once

#include <string>

namespace vendra {

// HH:MM:SS followed by `fractionSeparator` and three digits of milliseconds, rounded to the
// nearest millisecond with halves away from zero; hours grow beyond two digits as needed. A time
// outside [0, latest] (or not a number) is written as the nearest end of that range.
std::string clockTimestamp(double seconds, double latest, char fractionSeparator);

} // namespace vendra
