#pragma once

#include <filesystem>
#include <string_view>

namespace vendra {

// The window application's log: one line per event worth keeping for a later look (the
// technical detail of failures the user was told about in plain words, recovery of unsaved
// work), each with its local time, in "vendra.log" of the user's state folder. Past 1 MB the
// log starts anew and the previous one is kept as "vendra.log.1". A log that cannot be written
// is reported on the standard error instead.
void appendToLog(const std::filesystem::path& folder, std::string_view line);

} // namespace vendra
