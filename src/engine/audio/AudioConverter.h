#pragma once

#include "engine/audio/AudioFileDecoder.h"

#include <cstdint>
#include <stdexcept>

struct SwrContext;

namespace parlet {

// Changes the sample rate of planar float audio, keeping state from one call to the next so that
// consecutive pieces of one recording join without seams.
class AudioConverter {
public:
    // Throws std::runtime_error when FFmpeg cannot set up the conversion.
    AudioConverter(int fromSampleRate, int toSampleRate, int channelCount);
    ~AudioConverter();
    AudioConverter(const AudioConverter&) = delete;
    AudioConverter& operator=(const AudioConverter&) = delete;

    int fromSampleRate() const { return fromRate_; }
    int toSampleRate() const { return toRate_; }
    int channelCount() const { return channels_; }

    // Converts `frameCount` frames of `channels` (one pointer per channel) and appends the
    // output frames to `output` (one vector per channel). Throws std::runtime_error.
    void convert(const float* const* channels, int64_t frameCount, PlanarSamples& output);
    // Appends what the filter still holds; call once after the last piece.
    void flush(PlanarSamples& output);

private:
    void run(const float* const* channels, int64_t frameCount, PlanarSamples& output);

    SwrContext* context_ = nullptr;
    int fromRate_;
    int toRate_;
    int channels_;
};

} // namespace parlet
