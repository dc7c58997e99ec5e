// Audio files: any bytes handed to the FFmpeg reader (the road of the application's audio
// extraction and the engine's file loading) are read as 16 kHz mono or refused with
// AudioFileError; nothing else may escape, and no more frames come out than were asked for.

#include "FuzzSupport.h"
#include "engine/audio/AudioFileDecoder.h"

using namespace parlet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = fuzz::writeInput({data, size}, "input");
    try {
        AudioFileDecoder decoder(path, AudioDecoderOutput{16000, true});
        PlanarSamples samples;
        // Ten seconds at most, so that a stream declaring hours stays a fast run.
        const int64_t read = decoder.read(samples, 160000);
        fuzz::require(samples.size() == 1,
                      "a mono reader delivered " + std::to_string(samples.size()) + " channels");
        fuzz::require(read <= 160000 && static_cast<int64_t>(samples[0].size()) == read,
                      "the reader delivered " + std::to_string(samples[0].size()) +
                          " frames for a count of " + std::to_string(read));
    } catch (const AudioFileError&) {
    }
    return 0;
}
