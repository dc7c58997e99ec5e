#pragma once

#include <filesystem>
#include <functional>
#include <optional>

namespace vendra {

// The playing time of a media file in seconds as its container declares it; none when the file
// cannot be read or declares none. Reads only the headers (and a little of the streams).
std::optional<double> probeMediaDuration(const std::filesystem::path& file);

using MediaDurationProbe = std::function<std::optional<double>(const std::filesystem::path&)>;

} // namespace vendra
