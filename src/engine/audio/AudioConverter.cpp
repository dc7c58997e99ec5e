/*
 * Resamples planar float audio with one libswresample context that lives as long as the object.
 * The input and output channel layouts are the same default layout, so only the rate changes.
 * convert feeds input in pieces through run. run grows each output channel by the most frames
 * libswresample may emit, then trims to what was actually written. flush runs the same path with
 * no input to drain what the filter still holds.
 */
#include "engine/audio/AudioConverter.h"

#include <string>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libswresample/swresample.h>
}

namespace parlet {
namespace {

// Builds an exception whose message is the given text followed by FFmpeg's description of the
// status code.
std::runtime_error conversionError(const char* what, int status) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(status, text, sizeof text);
    return std::runtime_error(std::string(what) + ": " + text);
}

} // namespace

AudioConverter::AudioConverter(int fromSampleRate, int toSampleRate, int channelCount)
    : fromRate_(fromSampleRate), toRate_(toSampleRate), channels_(channelCount) {
    if (fromSampleRate <= 0 || toSampleRate <= 0 || channelCount <= 0) {
        throw std::runtime_error("Invalid audio format for conversion");
    }
    AVChannelLayout layout{};
    av_channel_layout_default(&layout, channelCount);
    int status = swr_alloc_set_opts2(&context_, &layout, AV_SAMPLE_FMT_FLTP, toSampleRate, &layout,
                                     AV_SAMPLE_FMT_FLTP, fromSampleRate, 0, nullptr);
    // libswresample keeps its own copy of the layouts, so the local one is released right away.
    av_channel_layout_uninit(&layout);
    if (status >= 0) {
        status = swr_init(context_);
    }
    // A throwing constructor runs no destructor, so the half-built context is freed here.
    if (status < 0) {
        swr_free(&context_);
        throw conversionError("Failed to create audio converter", status);
    }
}

AudioConverter::~AudioConverter() {
    swr_free(&context_);
}

void AudioConverter::convert(const float* const* channels, int64_t frameCount,
                             PlanarSamples& output) {
    // swr counts frames in int; pieces of a long buffer go through one after the other.
    constexpr int64_t piece = 1 << 20;
    // One pointer per channel, each advanced by `done` for the current piece.
    std::vector<const float*> offsets(channels, channels + channels_);
    for (int64_t done = 0; done < frameCount; done += piece) {
        for (int c = 0; c < channels_; ++c) {
            offsets[c] = channels[c] + done;
        }
        // E.g. 2500000 frames go through as 1048576, 1048576 and 402848.
        run(offsets.data(), std::min(piece, frameCount - done), output);
    }
}

void AudioConverter::flush(PlanarSamples& output) {
    run(nullptr, 0, output);
}

void AudioConverter::run(const float* const* channels, int64_t frameCount, PlanarSamples& output) {
    output.resize(static_cast<std::size_t>(channels_));
    // An upper bound that includes frames buffered from earlier calls; with no input it is what a
    // flush can yield.
    const int room = swr_get_out_samples(context_, static_cast<int>(frameCount));
    if (room < 0) {
        throw conversionError("Error converting audio", room);
    }
    if (room == 0) {
        return;
    }
    // Every channel has the same length, so the first one gives the append position for all of
    // them.
    const std::size_t before = output[0].size();
    std::vector<uint8_t*> planes(static_cast<std::size_t>(channels_));
    for (int c = 0; c < channels_; ++c) {
        output[c].resize(before + static_cast<std::size_t>(room));
        planes[c] = reinterpret_cast<uint8_t*>(output[c].data() + before);
    }
    const int converted =
        swr_convert(context_, planes.data(), room,
                    reinterpret_cast<const uint8_t**>(const_cast<const float**>(channels)),
                    static_cast<int>(frameCount));
    if (converted < 0) {
        throw conversionError("Error converting audio", converted);
    }
    // Cuts the unused part of the reserved room off every channel.
    for (auto& channel : output) {
        channel.resize(before + static_cast<std::size_t>(converted));
    }
}

} // namespace parlet
