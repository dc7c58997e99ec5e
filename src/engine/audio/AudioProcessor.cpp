/*
 * Loads audio files into mono buffers at the engine's target sample rate, and supplies helpers for
 * channel mixing, resampling, fixed-length windows and energy measures. A path is opened as an
 * AudioFileDecoder at its own rate and channels. The decoder-based loadAudio turns a time range
 * into source frames, seeks, and then either reads directly when the track is already mono at the
 * target rate, or streams through resampleAudio. resampleAudio reads bounded chunks, mixes each to
 * mono with convertToMono, feeds them through an AudioConverter and flushes it at the end.
 * loadAudioAsFloatArray drives loadAudio piece by piece on one decoder, and the batch loadAudio
 * spreads whole files over threads. Decoder failures become WhisperError on the loading paths,
 * while the conversion helpers log and return nullopt.
 */
#include "engine/audio/AudioProcessor.h"

#include "engine/audio/EnergyVAD.h"
#include "engine/core/Logging.h"
#include "engine/records/WhisperError.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <thread>

namespace parlet {
namespace {

using korvan::Logging;
using korvan::LogLevel;

// Writes one double through a printf-style format into a 64-character stack buffer; snprintf
// truncates anything longer. For example, "%.2f" with 1.234 gives "1.23".
std::string formatted(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

void logDetails(const char* label, int sampleRate, int channels, int64_t frames) {
    // Returns before building the message when debug logging is off. The duration is frames over
    // rate as a double, so 48000 frames at 16000 Hz logs 3 s.
    if (!Logging::isEnabled(LogLevel::debug)) {
        return;
    }
    Logging::debug(korvan::LogSeparator{""}, label, " - Sample Rate: ", sampleRate,
                   " Hz, Channel Count: ", channels, ", Frame Length: ", frames,
                   ", Duration: ", static_cast<double>(frames) / sampleRate, "s");
}

// Used both when the path is absent before opening and when the decoder itself reports
// fileNotFound, so callers see one error for both cases.
WhisperError missingPath(const std::filesystem::path& path) {
    return WhisperError::loadAudioFailed("Resource path does not exist " + path.string());
}

// Opens a file with its own rate and channels; a missing file is the engine's own error.
AudioFileDecoder openFile(const std::filesystem::path& path) {
    std::error_code error;
    // The error_code overload does not throw. When the check itself fails it returns false, so a
    // path whose existence cannot be checked is also reported as missing.
    if (!std::filesystem::exists(path, error)) {
        throw missingPath(path);
    }
    try {
        return AudioFileDecoder(path);
    } catch (const AudioFileError& failure) {
        // The file can still vanish between the existence check and the open. Every other decoder
        // error kind is wrapped with the decoder's own message.
        if (failure.kind() == AudioFileError::Kind::fileNotFound) {
            throw missingPath(path);
        }
        throw WhisperError::loadAudioFailed("Failed to read audio file: " +
                                            std::string(failure.what()));
    }
}

// Accumulates in double so that long spans of floats keep their precision; calculateAverageEnergy
// builds its RMS on this.
double sumOfSquares(std::span<const float> samples) {
    double sum = 0;
    for (float sample : samples) {
        sum += static_cast<double>(sample) * sample;
    }
    return sum;
}

// Peak absolute sample; 0 for an empty span.
float largestMagnitude(std::span<const float> samples) {
    float peak = 0;
    for (float sample : samples) {
        peak = std::max(peak, std::fabs(sample));
    }
    return peak;
}

} // namespace

// --- Channel mode JSON

void to_json(nlohmann::json& json, const ChannelMode& mode) {
    // A specific channel encodes as {"specificChannel":{"_0":n}}. Summing puts "_0" in the payload
    // only when a channel list is set, so a sum of all channels encodes as {"sumChannels":{}}.
    if (mode.kind == ChannelMode::Kind::specificChannel) {
        json = {{"specificChannel", {{"_0", mode.channel}}}};
        return;
    }
    nlohmann::json payload = nlohmann::json::object();
    if (mode.channels) {
        payload["_0"] = *mode.channels;
    }
    json = {{"sumChannels", payload}};
}

void from_json(const nlohmann::json& json, ChannelMode& mode) {
    // Exactly one key is required. Any key other than specificChannel is read as sumChannels, and
    // json.at throws when that key is absent.
    if (!json.is_object() || json.size() != 1) {
        throw nlohmann::json::type_error::create(302, "a channel mode has exactly one case", &json);
    }
    if (json.contains("specificChannel")) {
        mode = ChannelMode::specificChannel(json.at("specificChannel").at("_0").get<int>());
        return;
    }
    const nlohmann::json& payload = json.at("sumChannels");
    const auto found = payload.find("_0");
    // A missing or null "_0" means a sum of all channels, which matches what to_json writes when
    // no list is set.
    if (found == payload.end() || found->is_null()) {
        mode = ChannelMode::sumChannels();
    } else {
        mode = ChannelMode::sumChannels(found->get<std::vector<int>>());
    }
}

void to_json(nlohmann::json& json, const AudioInputConfig& config) {
    json = {{"channelMode", config.channelMode}};
}

// Throws when "channelMode" is absent or does not decode as a ChannelMode.
void from_json(const nlohmann::json& json, AudioInputConfig& config) {
    config.channelMode = json.at("channelMode").get<ChannelMode>();
}

// --- Buffer

AudioPCMBuffer::AudioPCMBuffer(int sampleRate, int channelCount, int64_t frameCapacity)
    : sampleRate_(sampleRate), frameCapacity_(std::max<int64_t>(frameCapacity, 0)),
      channels_(static_cast<std::size_t>(std::max(channelCount, 1))) {
    // Reserved, not touched: pages of a large buffer cost memory only once they are filled.
    for (auto& channel : channels_) {
        // Frame length starts at 0. A negative capacity becomes 0 and the channel count is at
        // least 1, and later fills stay within frameCapacity_.
        channel.reserve(static_cast<std::size_t>(frameCapacity_));
    }
}

// Takes ownership of already decoded planar samples. An empty list becomes one empty channel, and
// the capacity is channel 0's size, so the buffer starts full.
AudioPCMBuffer::AudioPCMBuffer(int sampleRate, PlanarSamples frames)
    : sampleRate_(sampleRate), channels_(std::move(frames)) {
    if (channels_.empty()) {
        channels_.resize(1);
    }
    frameCapacity_ = static_cast<int64_t>(channels_[0].size());
}

// Clamps to [0, frameCapacity_] and resizes every channel, and new frames are zero-filled. For
// example, with capacity 100 a request for 150 gives 100 frames.
void AudioPCMBuffer::setFrameLength(int64_t frameLength) {
    const auto length =
        static_cast<std::size_t>(std::clamp<int64_t>(frameLength, 0, frameCapacity_));
    for (auto& channel : channels_) {
        channel.resize(length);
    }
}

bool AudioPCMBuffer::appendContents(const AudioPCMBuffer& source, int64_t startingFrame,
                                    int64_t frameCount) {
    // Sample rate and channel count must match exactly; a mismatch returns false and leaves the
    // buffer unchanged.
    if (source.sampleRate() != sampleRate() || source.channelCount() != channelCount()) {
        Logging::debug("Format mismatch");
        return false;
    }
    // The requested range must lie inside the source's frames. A start of 90 with a count of 20
    // fails on a 100-frame source.
    if (startingFrame < 0 || frameCount < 0 || startingFrame + frameCount > source.frameLength()) {
        Logging::error("Insufficient audio in buffer");
        return false;
    }
    // An overflow trims the count instead of failing. With capacity 100, length 90 and a request
    // for 20, only 10 frames are appended and true is still returned.
    if (frameCapacity_ - frameLength() < frameCount) {
        Logging::debug("Insufficient space in buffer, reducing frame count to fit");
        frameCount = frameCapacity_ - frameLength();
    }
    const auto& from = source.channel(0);
    channels_[0].insert(channels_[0].end(), from.begin() + startingFrame,
                        from.begin() + startingFrame + frameCount);
    for (std::size_t c = 1; c < channels_.size(); ++c) {
        channels_[c].resize(channels_[0].size());
    }
    return true;
}

// --- Loading

AudioPCMBuffer AudioProcessor::loadAudio(const std::filesystem::path& fromPath,
                                         const ChannelMode& channelMode,
                                         std::optional<double> startTime,
                                         std::optional<double> endTime,
                                         std::optional<int64_t> maxReadFrameSize,
                                         const korvan::CancellationToken& cancellation) {
    // The decoder lives only for this call and is destroyed when the buffer is returned.
    AudioFileDecoder file = openFile(fromPath);
    return loadAudio(file, channelMode, startTime, endTime, maxReadFrameSize, cancellation);
}

AudioPCMBuffer AudioProcessor::loadAudio(AudioFileDecoder& fromFile, const ChannelMode& channelMode,
                                         std::optional<double> startTime,
                                         std::optional<double> endTime,
                                         std::optional<int64_t> maxReadFrameSize,
                                         const korvan::CancellationToken& cancellation) {
    // The decoder was opened with default output, so these are the source track's own rate and
    // channel count.
    const int rate = fromFile.sampleRate();
    const int channels = fromFile.channelCount();
    const std::optional<int64_t> length = fromFile.frameLength();
    // The start is floored to a source frame: 1.5 s at 44100 Hz gives frame 66150.
    const auto startFrame = static_cast<int64_t>(std::floor(startTime.value_or(0.0) * rate));
    // Without an end the range runs to the end of the track, whatever the container declared.
    std::optional<int64_t> endFrame;
    if (endTime) {
        endFrame = static_cast<int64_t>(std::floor(*endTime * rate));
        if (length) {
            // An end past the declared length is clamped to that length. Without a declared length
            // the end stays as asked, and reading stops anyway when the track runs out.
            endFrame = std::min(*endFrame, *length);
        }
    }
    // The count is never negative, so an end before the start gives 0 frames. An absent count
    // means reading to the end of the track.
    const std::optional<int64_t> frameCount =
        endFrame ? std::optional<int64_t>(std::max<int64_t>(*endFrame - startFrame, 0))
                 : std::nullopt;

    try {
        // Seek failures are rethrown as the engine's loading error. A start beyond the end leaves
        // the decoder at the end, and the next read returns 0 frames.
        fromFile.seek(startFrame, cancellation);
    } catch (const AudioFileError& failure) {
        throw WhisperError::loadAudioFailed("Failed to read audio file: " +
                                            std::string(failure.what()));
    }

    std::optional<AudioPCMBuffer> buffer;
    // Fast path for a track already at the target rate and mono: decoded frames are used as they
    // are, with no mixing or resampling, so channelMode has no effect here.
    if (rate == Constants::targetSampleRate && channels == 1) {
        PlanarSamples frames(1);
        // Reserves the range length, else the declared length minus the start, clamped at 0. For
        // example, 160000 declared frames from frame 16000 reserve 144000.
        if (const auto expected = frameCount ? frameCount
                                  : length   ? std::optional<int64_t>(*length - startFrame)
                                             : std::nullopt) {
            frames[0].reserve(static_cast<std::size_t>(std::max<int64_t>(*expected, 0)));
        }
        try {
            // With no end, a single read of INT64_MAX frames takes everything up to the end of the
            // track.
            fromFile.read(frames, frameCount.value_or(INT64_MAX), cancellation);
        } catch (const AudioFileError& failure) {
            throw WhisperError::loadAudioFailed("Failed to read audio file: " +
                                                std::string(failure.what()));
        }
        buffer.emplace(rate, std::move(frames));
    } else {
        // Otherwise the range is read in chunks of at most maxReadFrameSize source frames, mixed
        // to mono and resampled; a nullopt result means resampleAudio has already logged the
        // cause.
        buffer = resampleAudio(fromFile, Constants::targetSampleRate, 1, channelMode, frameCount,
                               maxReadFrameSize.value_or(Constants::defaultAudioReadFrameSize),
                               cancellation);
        if (!buffer) {
            throw WhisperError::loadAudioFailed("Failed to process audio buffer");
        }
    }

    // Without a declared length, the source length logged is the decoder's position after reading,
    // which counts the frames skipped by the seek as well as those read.
    logDetails("Audio source details", rate, channels, length.value_or(fromFile.position()));
    logDetails("Audio buffer details", buffer->sampleRate(), buffer->channelCount(),
               buffer->frameLength());
    Logging::logCurrentMemoryUsage("After loadAudio function");
    return std::move(*buffer);
}

// Reads on one decoder in pieces of audioLoadRangeSeconds. Each piece is a separate loadAudio call
// that seeks to its start, and each piece is converted to samples and appended before the next is
// loaded.
std::vector<float> AudioProcessor::loadAudioAsFloatArray(
    const std::filesystem::path& fromPath, const ChannelMode& channelMode,
    std::optional<double> startTime, std::optional<double> endTime,
    const korvan::CancellationToken& cancellation) {
    AudioFileDecoder file = openFile(fromPath);
    const std::optional<int64_t> length = file.frameLength();
    const double from = startTime.value_or(0.0);
    // With no end given the last range reads to the end of the track.
    std::optional<double> to = endTime;
    // With a declared length, the range end is clamped to the track's duration. For example,
    // 480000 frames at 48000 Hz give 10 s, so an end of 12 s becomes 10 s.
    if (length) {
        const double duration = static_cast<double>(*length) / file.sampleRate();
        to = std::min(endTime.value_or(duration), duration);
    }

    std::vector<float> samples;
    // Reserves ceil((to - from) × target rate) + 1 samples. With no known end nothing is reserved,
    // and the vector grows piece by piece.
    if (to) {
        samples.reserve(static_cast<std::size_t>(
            std::max(0.0, std::ceil((*to - from) * Constants::targetSampleRate)) + 1));
    }
    // With no known end the loop has no bound of its own and stops only on trackEnded.
    for (double pieceStart = from; !to || pieceStart < *to;
         pieceStart += Constants::audioLoadRangeSeconds) {
        const double pieceLimit = pieceStart + Constants::audioLoadRangeSeconds;
        const bool last = to && pieceLimit >= *to;
        // The last piece of a whole-track load reads to the track's end.
        const std::optional<double> pieceEnd = !last     ? std::optional<double>(pieceLimit)
                                               : endTime ? to
                                                         : std::nullopt;
        AudioPCMBuffer piece =
            loadAudio(file, channelMode, pieceStart, pieceEnd, std::nullopt, cancellation);
        // Copies the piece's single channel in chunks of 1024 samples and zeroes each chunk in the
        // piece as it goes.
        const std::vector<float> pieceSamples = convertBufferToArray(piece, 1024);
        samples.insert(samples.end(), pieceSamples.begin(), pieceSamples.end());
        // The track ended inside this piece when the decoder stopped short of the piece limit in
        // source frames. With a limit at 20 s and 44100 Hz, a position below 882000 ends the loop.
        const bool trackEnded =
            file.position() < static_cast<int64_t>(std::floor(pieceLimit * file.sampleRate()));
        if (last || trackEnded) {
            break;
        }
    }
    return samples;
}

// Loads each file whole (no time range) on worker threads. Results come back in input order, and a
// file that throws is stored as a failure without stopping the others.
std::vector<Outcome<std::vector<float>>>
AudioProcessor::loadAudio(const std::vector<std::filesystem::path>& at,
                          const ChannelMode& channelMode,
                          const korvan::CancellationToken& cancellation) {
    std::vector<std::optional<Outcome<std::vector<float>>>> outcomes(at.size());
    // Shared counter: each fetch_add hands one index to exactly one worker, so no file is loaded
    // twice.
    std::atomic<std::size_t> next{0};
    const auto worker = [&] {
        for (std::size_t i = next.fetch_add(1); i < at.size(); i = next.fetch_add(1)) {
            try {
                outcomes[i] = Outcome<std::vector<float>>::success(loadAudioAsFloatArray(
                    at[i], channelMode, std::nullopt, std::nullopt, cancellation));
            } catch (...) {
                outcomes[i] = Outcome<std::vector<float>>::failure(std::current_exception());
            }
        }
    };
    // Uses min(file count, hardware threads), with at least one hardware thread assumed. The
    // calling thread is one of the workers, so 3 files on 8 cores start 2 extra threads. An empty
    // list starts none.
    const std::size_t threads =
        std::min<std::size_t>(at.size(), std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::jthread> pool;
    for (std::size_t i = 1; i < threads; ++i) {
        pool.emplace_back(worker);
    }
    worker();
    // Clearing the pool joins every jthread, so all slots are written before they are read. Each
    // claimed index gets either a success or a failure.
    pool.clear();
    std::vector<Outcome<std::vector<float>>> results;
    results.reserve(at.size());
    for (auto& outcome : outcomes) {
        results.push_back(std::move(*outcome));
    }
    return results;
}

// --- Conversions

std::optional<AudioPCMBuffer>
AudioProcessor::resampleAudio(AudioFileDecoder& fromFile, int toSampleRate, int channelCount,
                              const ChannelMode& channelMode, std::optional<int64_t> frameCount,
                              int64_t maxReadFrameSize,
                              const korvan::CancellationToken& cancellation) {
    const int sourceRate = fromFile.sampleRate();
    // Only mono output is supported; a bad rate, channel count or chunk size returns nullopt
    // before anything is read.
    if (toSampleRate <= 0 || channelCount != 1 || maxReadFrameSize < 1) {
        Logging::error("Failed to create output audio format");
        return std::nullopt;
    }
    // Frames still to read, either from the range or from the declared length minus the current
    // position. It is used only for the log line and the reservation.
    std::optional<int64_t> remaining = frameCount;
    if (!remaining && fromFile.frameLength()) {
        remaining = std::max<int64_t>(*fromFile.frameLength() - fromFile.position(), 0);
    }
    if (remaining) {
        Logging::debug("Resampling",
                       formatted("%.2f", static_cast<double>(*remaining) / sourceRate),
                       "seconds of audio");
    }
    // A range of known length fills exactly its share of output frames; a read to the end of
    // the track grows as the track goes.
    const std::optional<int64_t> capacity =
        frameCount ? std::optional<int64_t>(*frameCount * toSampleRate / sourceRate) : std::nullopt;
    std::vector<float> output;
    // Without a range, reserves the remaining frames scaled to the output rate plus one, or a
    // single frame when nothing is known.
    output.reserve(static_cast<std::size_t>(
        capacity.value_or(remaining.value_or(0) * toSampleRate / sourceRate + 1)));

    std::optional<AudioConverter> converter;
    // A converter is built only when the rates differ; at equal rates each mono chunk is appended
    // as it is.
    if (sourceRate != toSampleRate) {
        try {
            converter.emplace(sourceRate, toSampleRate, channelCount);
        } catch (const std::runtime_error& failure) {
            Logging::error(failure.what());
            return std::nullopt;
        }
    }
    const auto append = [&](std::vector<float>& frames) {
        // Trims each chunk so the output never exceeds capacity. For example, with capacity 16000,
        // 15900 frames already held and a 200-frame chunk, only 100 frames are kept.
        if (capacity && frames.size() > static_cast<std::size_t>(*capacity) - output.size()) {
            Logging::debug("Insufficient space in buffer, reducing frame count to fit");
            frames.resize(static_cast<std::size_t>(*capacity) - output.size());
        }
        output.insert(output.end(), frames.begin(), frames.end());
    };

    const int64_t start = fromFile.position();
    PlanarSamples converted;
    // Runs until the range's source frames have been read, or without a range until the decoder
    // returns 0.
    while (!frameCount || fromFile.position() - start < *frameCount) {
        const int64_t position = fromFile.position();
        // At most one chunk, and never past the range end. For example, a 10000-frame range with
        // chunks of 4096, at 8192 frames in, asks for 1808.
        const int64_t wanted = frameCount
                                   ? std::min(maxReadFrameSize, start + *frameCount - position)
                                   : maxReadFrameSize;
        if (Logging::isEnabled(LogLevel::debug)) {
            Logging::debug(korvan::LogSeparator{""}, "Resampling ",
                           formatted("%.2f", static_cast<double>(position) / sourceRate), "s - ",
                           formatted("%.2f", static_cast<double>(position + wanted) / sourceRate),
                           "s");
        }
        PlanarSamples piece;
        try {
            // The track ended before the range did; what was read so far is kept.
            if (fromFile.read(piece, wanted, cancellation) == 0) {
                break;
            }
        } catch (const AudioFileError& failure) {
            Logging::error("Error reading audio file:", failure.what());
            return std::nullopt;
        }
        std::optional<AudioPCMBuffer> mono =
            convertToMono(AudioPCMBuffer(sourceRate, std::move(piece)), channelMode);
        if (!mono) {
            Logging::error("Failed to process audio channels");
            return std::nullopt;
        }
        if (!converter) {
            append(mono->channel(0));
            continue;
        }
        // Gives convert a single empty output channel for this chunk.
        converted.assign(1, {});
        try {
            const float* channels[] = {mono->channel(0).data()};
            converter->convert(channels, mono->frameLength(), converted);
        } catch (const std::runtime_error& failure) {
            Logging::error("Failed to resample audio chunk:", failure.what());
            return std::nullopt;
        }
        append(converted[0]);
    }
    if (converter) {
        converted.assign(1, {});
        try {
            // Drains the frames the converter still holds after the last chunk.
            converter->flush(converted);
        } catch (const std::runtime_error& failure) {
            Logging::error("Failed to resample audio chunk:", failure.what());
            return std::nullopt;
        }
        append(converted[0]);
    }
    // The filter may leave the last output frame of a fully read range unwritten.
    if (capacity && output.size() < static_cast<std::size_t>(*capacity) &&
        fromFile.position() - start == *frameCount) {
        // For example, a range with capacity 16000 that produced 15999 frames from fully read
        // input gets one trailing zero.
        output.resize(static_cast<std::size_t>(*capacity), 0.0f);
    }
    PlanarSamples frames(1);
    frames[0] = std::move(output);
    // The buffer's capacity equals its length, because this constructor takes the vector's size.
    return AudioPCMBuffer(toSampleRate, std::move(frames));
}

std::optional<AudioPCMBuffer> AudioProcessor::resampleAudio(const AudioPCMBuffer& fromBuffer,
                                                            int toSampleRate, int channelCount) {
    try {
        // The converter keeps the channel count, so the requested count must equal the input's.
        // Any exception is logged and turned into nullopt.
        if (channelCount != fromBuffer.channelCount()) {
            throw WhisperError::audioProcessingFailed("Failed to create output audio format");
        }
        AudioConverter converter(fromBuffer.sampleRate(), toSampleRate, channelCount);
        return resampleBuffer(fromBuffer, converter);
    } catch (const std::exception& failure) {
        Logging::error("Failed to resample buffer:", failure.what());
        return std::nullopt;
    }
}

AudioPCMBuffer AudioProcessor::resampleBuffer(const AudioPCMBuffer& buffer, AudioConverter& with) {
    // Exact output length is target rate × frames / source rate.
    const double exact = static_cast<double>(with.toSampleRate()) *
                         static_cast<double>(buffer.frameLength()) / with.fromSampleRate();
    int64_t capacity = static_cast<int64_t>(exact);
    if (exact != std::floor(exact)) {
        // A fractional length rounds to the nearest frame, at least 1. For example, 1000 frames
        // from 44100 Hz to 16000 Hz give 362.81…, which becomes 363.
        capacity = std::max<int64_t>(std::llround(exact), 1);
        Logging::debug("Rounding buffer frame capacity from", exact, "to", capacity,
                       "to better fit new sample rate");
    }
    std::vector<const float*> channels;
    for (int c = 0; c < buffer.channelCount(); ++c) {
        channels.push_back(buffer.channel(c).data());
    }
    PlanarSamples converted;
    try {
        with.convert(channels.data(), buffer.frameLength(), converted);
        with.flush(converted);
    } catch (const std::runtime_error& failure) {
        throw WhisperError::audioProcessingFailed(std::string("Error converting audio: ") +
                                                  failure.what());
    }
    AudioPCMBuffer output(with.toSampleRate(), with.channelCount(), capacity);
    for (int c = 0; c < output.channelCount(); ++c) {
        std::vector<float>& channel = converted[static_cast<std::size_t>(c)];
        // Each converted channel is cut or zero-padded to the computed capacity, so the output
        // length does not depend on how many frames the converter produced.
        channel.resize(static_cast<std::size_t>(capacity));
        output.channel(c) = std::move(channel);
    }
    return output;
}

std::optional<AudioPCMBuffer> AudioProcessor::convertToMono(const AudioPCMBuffer& buffer,
                                                            const ChannelMode& mode) {
    const int channelCount = buffer.channelCount();
    // A buffer with fewer than two channels is returned as a copy without rescaling.
    if (channelCount < 2) {
        return buffer;
    }
    const int64_t frames = buffer.frameLength();
    AudioPCMBuffer mono(buffer.sampleRate(), 1, buffer.frameCapacity());
    std::vector<float>& out = mono.channel(0);

    if (mode.kind == ChannelMode::Kind::specificChannel) {
        // An out-of-range index falls back to channel 0, so channel 3 of a stereo buffer yields
        // channel 0.
        const int chosen = mode.channel >= 0 && mode.channel < channelCount ? mode.channel : 0;
        out = buffer.channel(chosen);
        return mono;
    }

    std::vector<int> chosen;
    // Invalid indices are dropped, and duplicates are kept, so a channel listed twice is summed
    // twice. An absent or empty list mixes all channels.
    if (mode.channels && !mode.channels->empty()) {
        for (int index : *mode.channels) {
            if (index >= 0 && index < channelCount) {
                chosen.push_back(index);
            }
        }
        if (chosen.empty()) {
            out = buffer.channel(0);
            Logging::debug("No valid channel indices provided, defaulting to first channel");
            return mono;
        }
    } else {
        for (int c = 0; c < channelCount; ++c) {
            chosen.push_back(c);
        }
    }

    float peak = 0;
    out.assign(static_cast<std::size_t>(frames), 0.0f);
    for (int index : chosen) {
        const std::vector<float>& channel = buffer.channel(index);
        peak = std::max(peak, largestMagnitude(channel));
        for (int64_t i = 0; i < frames; ++i) {
            out[i] += channel[i];
        }
    }
    // The mix keeps the level of its loudest channel instead of growing with the channel count.
    const float scale = peak / std::max(largestMagnitude(out), 0.0001f);
    for (float& sample : out) {
        sample *= scale;
    }
    return mono;
}

std::vector<float> AudioProcessor::convertBufferToArray(AudioPCMBuffer& buffer, int64_t chunkSize) {
    // A chunk size below 1 returns nothing and leaves the buffer untouched.
    if (chunkSize < 1) {
        return {};
    }
    std::vector<float>& channel = buffer.channel(0);
    std::vector<float> samples;
    samples.reserve(channel.size());
    for (std::size_t start = 0; start < channel.size();
         start += static_cast<std::size_t>(chunkSize)) {
        const std::size_t end =
            std::min(channel.size(), start + static_cast<std::size_t>(chunkSize));
        samples.insert(samples.end(), channel.begin() + start, channel.begin() + end);
        // Each chunk is zeroed once it is copied, so the buffer ends at its old length with all
        // samples zero.
        std::fill(channel.begin() + start, channel.begin() + end, 0.0f);
    }
    return samples;
}

// --- Windows

std::shared_ptr<korvan::MLMultiArray>
AudioProcessor::padOrTrimAudio(std::span<const float> fromArray, int64_t startAt, int64_t toLength,
                               bool) {
    const auto count = static_cast<int64_t>(fromArray.size());
    // The start must index an existing sample, so an empty input always returns null.
    if (startAt < 0 || startAt >= count) {
        Logging::error("startIndex is outside the buffer size");
        return nullptr;
    }
    if (toLength < 0) {
        Logging::error("Invalid length for the audio window:", toLength);
        return nullptr;
    }
    auto window = korvan::MLMultiArray::make({toLength}, korvan::MLMultiArrayDataType::float32);
    // Copies only what exists after the start. For example, 100 samples, a start of 90 and a
    // length of 50 copy 10 samples into the 50-element window.
    const int64_t copied = std::min(toLength, count - startAt);
    std::memcpy(window->data<float>(), fromArray.data() + startAt,
                static_cast<std::size_t>(copied) * sizeof(float));
    return window;
}

std::shared_ptr<korvan::MLMultiArray> AudioProcessor::padOrTrim(std::span<const float> fromArray,
                                                                int64_t startAt,
                                                                int64_t toLength) const {
    return padOrTrimAudio(fromArray, startAt, toLength);
}

// --- Energies

float AudioProcessor::calculateAverageEnergy(std::span<const float> of) {
    if (of.empty()) {
        return 0;
    }
    // Root mean square: {0.5, -0.5} gives 0.5. An empty span gives 0.
    return static_cast<float>(std::sqrt(sumOfSquares(of) / static_cast<double>(of.size())));
}

AudioEnergy AudioProcessor::calculateEnergy(std::span<const float> of) {
    AudioEnergy energy;
    energy.avg = calculateAverageEnergy(of);
    energy.max = largestMagnitude(of);
    // The minimum starts from the first sample's magnitude, not from 0. An empty span leaves avg,
    // max and min all 0.
    energy.min = of.empty() ? 0.0f : std::fabs(of[0]);
    for (float sample : of) {
        energy.min = std::min(energy.min, std::fabs(sample));
    }
    return energy;
}

float AudioProcessor::calculateRelativeEnergy(std::span<const float> of,
                                              std::optional<float> relativeTo) {
    const double rms = calculateAverageEnergy(of);
    // The level is the RMS in dB against full scale.
    const double level = 20.0 * std::log10(rms);
    // The default reference is -60 dB. A given reference is floored at 1e-8, which is -160 dB.
    const double reference =
        relativeTo ? 20.0 * std::log10(std::max<double>(*relativeTo, 1e-8)) : -60.0;
    // Maps the reference to 0 and full scale to 1. For example, an RMS of 0.01 is -40 dB, giving
    // (-40 + 60) / 60 ≈ 0.33 with the default reference.
    const double relative = (level - reference) / (0.0 - reference);
    // Silence (−∞ dB) and a reference at full scale (a division by zero) both clamp to 0.
    if (std::isnan(relative)) {
        return 0;
    }
    return static_cast<float>(std::clamp(relative, 0.0, 1.0));
}

std::vector<SampleRange> AudioProcessor::calculateNonSilentChunks(std::span<const float> in) {
    // A new EnergyVAD with its default settings is built on every call.
    return EnergyVAD().calculateActiveChunks(in);
}

std::vector<bool> AudioProcessor::calculateVoiceActivityInChunks(std::span<const float> of,
                                                                 int64_t chunkCount,
                                                                 int64_t frameLengthSamples,
                                                                 int64_t frameOverlapSamples,
                                                                 float energyThreshold) {
    const auto count = static_cast<int64_t>(of.size());
    std::vector<bool> activity(static_cast<std::size_t>(std::max<int64_t>(chunkCount, 0)));
    for (int64_t i = 0; i < chunkCount; ++i) {
        // Chunk i covers [i × length, i × length + length + overlap), clipped to the span. With
        // length 1600 and overlap 160, chunk 2 covers 3200 to 4960.
        const int64_t start = std::min(i * frameLengthSamples, count);
        const int64_t end =
            std::min(i * frameLengthSamples + frameLengthSamples + frameOverlapSamples, count);
        const auto frame = of.subspan(static_cast<std::size_t>(start),
                                      static_cast<std::size_t>(std::max<int64_t>(end - start, 0)));
        // Chunks past the end are empty, with RMS 0, so they count as active only when the
        // threshold is negative.
        activity[static_cast<std::size_t>(i)] = calculateAverageEnergy(frame) > energyThreshold;
    }
    return activity;
}

bool AudioProcessor::isVoiceDetected(std::span<const float> in, float nextBufferInSeconds,
                                     float silenceThreshold) {
    // Treats `in` as values spaced 0.1 s apart and takes the last floor(seconds / 0.1) of them, or
    // all of them when fewer exist.
    const auto wanted =
        static_cast<std::size_t>(std::max(0.0f, std::floor(nextBufferInSeconds / 0.1f)));
    const std::size_t available = std::min(wanted, in.size());
    const auto recent = in.subspan(in.size() - available);
    // Checks only the first max(n − 10, 10) of the n recent values, capped at n. So 30 values
    // check 20, 12 check 10, and 5 check all 5.
    const std::size_t kept = std::min(
        recent.size(),
        static_cast<std::size_t>(std::max<int64_t>(static_cast<int64_t>(recent.size()) - 10, 10)));
    return std::any_of(recent.begin(), recent.begin() + static_cast<long>(kept),
                       [&](float energy) { return energy > silenceThreshold; });
}

} // namespace parlet
