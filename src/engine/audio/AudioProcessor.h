#pragma once

// The engine's audio layer: loads audio files as 16 kHz mono float samples (any container and
// codec FFmpeg reads), mixes channels, cuts and pads model windows, and measures energies.
// Microphone capture is not part of this engine.

#include "engine/audio/AudioConverter.h"
#include "engine/audio/AudioFileDecoder.h"
#include "engine/audio/VoiceActivityDetector.h"
#include "engine/core/Cancellation.h"
#include "engine/core/ml/MLMultiArray.h"
#include "engine/records/Constants.h"
#include "engine/records/Outcome.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace parlet {

namespace Constants {
// Frames read from a file at a time while converting it.
inline constexpr int64_t defaultAudioReadFrameSize = 1323000;
// Whole-file loads go through the file in ranges of at most this many seconds.
inline constexpr double audioLoadRangeSeconds = 600.0;
inline constexpr int targetSampleRate = 16000;
} // namespace Constants

// Which channels of a multi-channel file make the mono signal.
struct ChannelMode {
    enum class Kind { specificChannel, sumChannels };

    // Only channel `channel` (channel 0 when it does not exist).
    static ChannelMode specificChannel(int channel) {
        return {Kind::specificChannel, channel, std::nullopt};
    }
    // The listed channels mixed (every channel when no list is given).
    static ChannelMode sumChannels(std::optional<std::vector<int>> channels = std::nullopt) {
        return {Kind::sumChannels, 0, std::move(channels)};
    }

    Kind kind = Kind::sumChannels;
    int channel = 0;
    std::optional<std::vector<int>> channels{};

    bool operator==(const ChannelMode&) const = default;
};

struct AudioInputConfig {
    ChannelMode channelMode = ChannelMode::sumChannels();

    bool operator==(const AudioInputConfig&) const = default;
};

// {"specificChannel": {"_0": 1}}, {"sumChannels": {}}, {"sumChannels": {"_0": [0, 2]}}.
void to_json(nlohmann::json& json, const ChannelMode& mode);
void from_json(const nlohmann::json& json, ChannelMode& mode);
void to_json(nlohmann::json& json, const AudioInputConfig& config);
void from_json(const nlohmann::json& json, AudioInputConfig& config);

// Float audio frames, one vector per channel, with a fixed frame capacity.
class AudioPCMBuffer {
public:
    AudioPCMBuffer(int sampleRate, int channelCount, int64_t frameCapacity);
    // A full buffer holding these frames (at least one channel).
    AudioPCMBuffer(int sampleRate, PlanarSamples frames);

    int sampleRate() const { return sampleRate_; }
    int channelCount() const { return static_cast<int>(channels_.size()); }
    int64_t frameCapacity() const { return frameCapacity_; }
    int64_t frameLength() const { return static_cast<int64_t>(channels_[0].size()); }
    // Grows with zeros or shrinks; at most the capacity.
    void setFrameLength(int64_t frameLength);

    std::vector<float>& channel(int index) { return channels_[static_cast<std::size_t>(index)]; }
    const std::vector<float>& channel(int index) const {
        return channels_[static_cast<std::size_t>(index)];
    }

    // Appends `frameCount` frames of `source` from `startingFrame` on. False (logged) when the
    // formats differ or the source holds too few frames; a destination with too little room
    // takes what fits. Only the first channel is copied, as the engine's buffers are mono.
    bool appendContents(const AudioPCMBuffer& source, int64_t startingFrame, int64_t frameCount);
    bool appendContents(const AudioPCMBuffer& source) {
        return appendContents(source, 0, source.frameLength());
    }

private:
    int sampleRate_;
    int64_t frameCapacity_;
    PlanarSamples channels_;
};

// Root mean square, largest and smallest absolute value of some samples.
struct AudioEnergy {
    float avg = 0;
    float max = 0;
    float min = 0;
};

class AudioProcessing {
public:
    virtual ~AudioProcessing() = default;

    // `toLength` samples from `startAt` on, zero-padded at the end; nothing when the start lies
    // outside the samples.
    virtual std::shared_ptr<korvan::MLMultiArray>
    padOrTrim(std::span<const float> fromArray, int64_t startAt, int64_t toLength) const = 0;
};

class AudioProcessor : public AudioProcessing {
public:
    // --- Loading files. Errors are WhisperError loadAudioFailed ("Resource path does not exist
    // " + path for a missing file) or korvan::CancellationError; cancellation is checked once
    // per decoded buffer.

    // Frames [startTime, endTime) in seconds (the whole file by default; an end past the file
    // reads to its end) as a 16 kHz mono buffer. Other rates and channel counts are converted
    // in pieces of at most `maxReadFrameSize` frames (1 323 000 by default).
    static AudioPCMBuffer loadAudio(const std::filesystem::path& fromPath,
                                    const ChannelMode& channelMode = ChannelMode::sumChannels(),
                                    std::optional<double> startTime = std::nullopt,
                                    std::optional<double> endTime = std::nullopt,
                                    std::optional<int64_t> maxReadFrameSize = std::nullopt,
                                    const korvan::CancellationToken& cancellation = {});
    // The same from an open file (opened with its own rate and channels kept), whose read
    // position moves to the range's end.
    static AudioPCMBuffer loadAudio(AudioFileDecoder& fromFile,
                                    const ChannelMode& channelMode = ChannelMode::sumChannels(),
                                    std::optional<double> startTime = std::nullopt,
                                    std::optional<double> endTime = std::nullopt,
                                    std::optional<int64_t> maxReadFrameSize = std::nullopt,
                                    const korvan::CancellationToken& cancellation = {});

    // The whole file (or a range of it) as samples, read in ranges of at most 600 s so that
    // memory holds the samples and one range.
    static std::vector<float>
    loadAudioAsFloatArray(const std::filesystem::path& fromPath,
                          const ChannelMode& channelMode = ChannelMode::sumChannels(),
                          std::optional<double> startTime = std::nullopt,
                          std::optional<double> endTime = std::nullopt,
                          const korvan::CancellationToken& cancellation = {});

    // Every file loaded with loadAudioAsFloatArray, several at once (at most one per core); one
    // outcome per path, in path order.
    static std::vector<Outcome<std::vector<float>>>
    loadAudio(const std::vector<std::filesystem::path>& at,
              const ChannelMode& channelMode = ChannelMode::sumChannels(),
              const korvan::CancellationToken& cancellation = {});

    // --- Conversions. Failures give nothing and an error-level log line.

    // `frameCount` frames (to the end of the file when absent) from the file's read position,
    // mixed to mono and converted to `toSampleRate` in pieces of `maxReadFrameSize` frames.
    // Cancellation still throws.
    static std::optional<AudioPCMBuffer>
    resampleAudio(AudioFileDecoder& fromFile, int toSampleRate, int channelCount,
                  const ChannelMode& channelMode, std::optional<int64_t> frameCount,
                  int64_t maxReadFrameSize = Constants::defaultAudioReadFrameSize,
                  const korvan::CancellationToken& cancellation = {});
    static std::optional<AudioPCMBuffer> resampleAudio(const AudioPCMBuffer& fromBuffer,
                                                       int toSampleRate, int channelCount);
    // Runs the whole buffer through the converter, flushed. Throws WhisperError
    // audioProcessingFailed.
    static AudioPCMBuffer resampleBuffer(const AudioPCMBuffer& buffer, AudioConverter& with);

    // A buffer of one channel: `specificChannel` copies that channel (channel 0 when it does
    // not exist); `sumChannels` adds the chosen channels and scales the sum back to the peak of
    // the loudest of them. A buffer with one channel comes back as it is.
    static std::optional<AudioPCMBuffer> convertToMono(const AudioPCMBuffer& buffer,
                                                       const ChannelMode& mode);

    // The first channel's frames, copied in pieces of `chunkSize` frames, each piece of the
    // buffer zeroed once copied. An empty list for a chunk size below 1.
    static std::vector<float> convertBufferToArray(AudioPCMBuffer& buffer, int64_t chunkSize);

    // --- Windows.

    // A float32 array [toLength] holding samples [startAt, startAt + toLength) of the input and
    // zeros where the input ends. Nothing (logged at error level) when `startAt` is negative or
    // not below the sample count, or `toLength` is negative. `saveSegment` has no effect.
    static std::shared_ptr<korvan::MLMultiArray>
    padOrTrimAudio(std::span<const float> fromArray, int64_t startAt = 0,
                   int64_t toLength = Constants::defaultWindowSamples, bool saveSegment = false);

    std::shared_ptr<korvan::MLMultiArray>
    padOrTrim(std::span<const float> fromArray, int64_t startAt, int64_t toLength) const override;

    // --- Energies.

    // Root mean square; 0 for no samples.
    static float calculateAverageEnergy(std::span<const float> of);
    static AudioEnergy calculateEnergy(std::span<const float> of);
    // The level in decibels placed between the reference (0) and full scale (1), clamped to
    // [0, 1]; the reference is −60 dB when none is given.
    static float calculateRelativeEnergy(std::span<const float> of,
                                         std::optional<float> relativeTo = std::nullopt);
    // The speech ranges found by the engine's standard energy detector.
    static std::vector<SampleRange> calculateNonSilentChunks(std::span<const float> in);
    // One flag per frame: whether the root mean square of the frame's samples (the frame
    // length plus the overlap, cut at the end) is above the threshold.
    static std::vector<bool> calculateVoiceActivityInChunks(std::span<const float> of,
                                                            int64_t chunkCount,
                                                            int64_t frameLengthSamples,
                                                            int64_t frameOverlapSamples,
                                                            float energyThreshold);
    // Whether any relative energy (one per 0.1 s) among the last `nextBufferInSeconds`, of
    // which only the first max(count − 10, 10) count, exceeds the threshold.
    static bool isVoiceDetected(std::span<const float> in, float nextBufferInSeconds,
                                float silenceThreshold);
};

} // namespace parlet
