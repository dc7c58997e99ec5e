/*
 * Reads a media file's declared length through libavformat, opening the container, probing its
 * streams and closing it again.
 */
#include "app/state/MediaDuration.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace vendra {

std::optional<double> probeMediaDuration(const std::filesystem::path& file) {
    AVFormatContext* context = nullptr;
    if (avformat_open_input(&context, file.c_str(), nullptr, nullptr) != 0) {
        return std::nullopt;
    }
    std::optional<double> seconds;
    if (avformat_find_stream_info(context, nullptr) >= 0 && context->duration != AV_NOPTS_VALUE &&
        context->duration >= 0) {
        // The duration is in AV_TIME_BASE units, which are microseconds; for example, 90,000,000
        // gives 90.0 seconds.
        seconds = static_cast<double>(context->duration) / AV_TIME_BASE;
    }
    avformat_close_input(&context);
    return seconds;
}

} // namespace vendra
