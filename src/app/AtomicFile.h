#pragma once

#include <filesystem>
#include <string_view>

namespace vendra {

// Replaces the file at `path` with `contents` as a whole: the bytes go to a temporary file in
// the same folder, which is then renamed over the target. On failure the target is untouched,
// no temporary file is left, and std::system_error describes the cause.
void writeFileAtomically(const std::filesystem::path& path, std::string_view contents);

} // namespace vendra
