#pragma once

// Reads the first audio track of any file FFmpeg understands (any container, any codec), one
// decoded buffer at a time, so that memory holds only the frames asked for plus one buffer.

#include "engine/core/Cancellation.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace parlet {

// Why an audio file could not be read. `detail` is a technical English text (FFmpeg's own
// description where there is one); callers that show errors to users map `kind` to their texts.
class AudioFileError : public std::runtime_error {
public:
    enum class Kind {
        fileNotFound,
        notAFile,
        unreadable,
        emptyFile,
        // Not a container/stream format FFmpeg recognises (a text file renamed .mp4).
        unrecognizedFormat,
        // Starts like an MP4/QuickTime file but its index is missing: the file was cut short.
        incompleteFile,
        noAudioTrack,
        unsupportedCodec,
        decodingFailed,
        // The track ended well before the length its container declares.
        truncated,
    };

    AudioFileError(Kind kind, std::filesystem::path path, std::string detail);

    Kind kind() const { return kind_; }
    const std::filesystem::path& path() const { return path_; }
    const std::string& detail() const { return detail_; }

private:
    Kind kind_;
    std::filesystem::path path_;
    std::string detail_;
};

// Frames as 32-bit floats, one vector per channel.
using PlanarSamples = std::vector<std::vector<float>>;

// What a decoder delivers.
struct AudioDecoderOutput {
    // Rate of the delivered frames; absent keeps the track's own rate.
    std::optional<int> sampleRate{};
    // Mixes every channel down to one with FFmpeg's standard downmix matrix; otherwise the
    // track's channels are delivered as they are.
    bool mono = false;
};

class AudioFileDecoder {
public:
    // Opens the file and its first audio track (further tracks are ignored). Throws
    // AudioFileError.
    explicit AudioFileDecoder(const std::filesystem::path& path, AudioDecoderOutput output = {});
    ~AudioFileDecoder();
    AudioFileDecoder(AudioFileDecoder&&) noexcept;
    AudioFileDecoder& operator=(AudioFileDecoder&&) noexcept;

    const std::filesystem::path& path() const;

    int sourceSampleRate() const;
    int sourceChannelCount() const;
    // The track's length as its container declares it, in source frames; absent when the
    // container does not say, or only guesses from the bit rate.
    std::optional<int64_t> sourceFrameLength() const;

    int sampleRate() const;
    int channelCount() const;
    // The declared length in delivered frames (rounded), when known.
    std::optional<int64_t> frameLength() const;
    // `frameLength()`, else a guess from the whole file's duration: for reserving memory only.
    std::optional<int64_t> estimatedFrameLength() const;

    // Delivered frames so far: the index of the next frame `read` hands out.
    int64_t position() const;

    // Appends up to `maxFrames` next frames to `channels` (resized to `channelCount()` vectors
    // when it has another size) and returns how many; 0 once the track has ended. A track with
    // a declared length ends there (codecs pad their last buffer). Checks `cancellation` once
    // per decoded buffer, before converting it. Throws AudioFileError (decodingFailed;
    // truncated when the track ends more than 0.25 s and 1 % before its declared length) or
    // korvan::CancellationError.
    int64_t read(PlanarSamples& channels, int64_t maxFrames,
                 const korvan::CancellationToken& cancellation = {});

    // Moves so that the next frame delivered is `frame`: forwards by decoding and dropping,
    // backwards by reading again from the start. Frames past the end leave it at the end.
    void seek(int64_t frame, const korvan::CancellationToken& cancellation = {});

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace parlet
