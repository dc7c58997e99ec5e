#pragma once

#include <string_view>

namespace vendra {

// Whether dotted version `a` is newer than `b`. Pieces between full stops (empty ones dropped)
// compare as integers position by position, a missing position or a piece that is not a whole
// decimal number (optional sign) counting 0: 1.10 is newer than 1.9, 1.2 equals 1.2.0, and
// 2.0b counts as 2.0.
bool isNewer(std::string_view a, std::string_view b);

// The running application's version (the project version, compiled in).
std::string_view applicationVersion();

} // namespace vendra
