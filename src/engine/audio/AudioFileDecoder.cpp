/*
 * Decodes the first audio stream of a media file through FFmpeg into planar float frames at a
 * chosen rate, optionally downmixed to mono. State owns every FFmpeg object and opens them in its
 * constructor. read hands out frames from the `pending` buffer and refills it through
 * decodeNextBuffer. decodeNextBuffer pulls packets, decodes them, and passes each decoded buffer
 * through a resampler that is rebuilt whenever the buffer format changes. The number of decoded
 * frames is checked against the length the file declares to tell a truncated file from a complete
 * one. seek moves forward by reading and discarding; going backward reopens the file.
 */
#include "engine/audio/AudioFileDecoder.h"

#include "engine/core/Logging.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace parlet {
namespace {

using Kind = AudioFileError::Kind;

// Turns an FFmpeg status code into FFmpeg's own text for it.
std::string ffmpegErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// FFmpeg's own messages ("moov atom not found", "partial file") go to the engine's log at debug
// level instead of the process's standard error, which belongs to the command line's output.
void forwardFFmpegLog(void* context, int level, const char* format, va_list arguments) {
    // Higher levels are more verbose than warnings and are dropped. Formatting is also skipped
    // when debug logging is off.
    if (level > AV_LOG_WARNING || !korvan::Logging::isEnabled(korvan::LogLevel::debug)) {
        return;
    }
    char line[1024];
    // Passed in and out so FFmpeg can prefix the line with the context's name.
    int prefix = 1;
    av_log_format_line2(context, level, format, arguments, line, sizeof line, &prefix);
    std::string text(line);
    // FFmpeg lines end in newlines, while the log adds its own.
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    korvan::Logging::debug("FFmpeg:", text);
}

// FFmpeg's log goes to the engine's log, and no single FFmpeg allocation may exceed 256 MB: a
// demuxer allocates what a header declares before it reads it (a 105-byte WAV whose INFO tag
// claimed 1.7 GB took that much, zero-filled), while the largest real need, the index of a
// 48-hour 60-fps video, stays far below.
void configureFFmpeg() {
    // Both settings are process-wide, so they are applied once, by whichever decoder opens first.
    static std::once_flag once;
    std::call_once(once, [] {
        av_log_set_callback(forwardFFmpegLog);
        av_max_alloc(std::size_t{256} << 20);
    });
}

// Whether the file begins like an ISO base media file (MP4, MOV, M4A): a box of type "ftyp".
bool startsLikeMp4(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    char head[8] = {};
    // An ISO box starts with a 4-byte size followed by a 4-byte type; a file shorter than 8 bytes
    // fails the read and counts as not MP4.
    return file.read(head, sizeof head) && std::memcmp(head + 4, "ftyp", 4) == 0;
}

void checkPath(const std::filesystem::path& path) {
    // The error_code overload keeps status from throwing; an unreachable path then reads as not
    // existing.
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) {
        throw AudioFileError(Kind::fileNotFound, path, "No such file");
    }
    if (std::filesystem::is_directory(status)) {
        throw AudioFileError(Kind::notAFile, path, "The path is a folder");
    }
    if (::access(path.c_str(), R_OK) != 0) {
        throw AudioFileError(Kind::unreadable, path, "Permission denied");
    }
    // Only regular files are checked, and a size that cannot be read is not taken as empty, so
    // pipes and devices pass.
    if (std::filesystem::is_regular_file(status) && std::filesystem::file_size(path, error) == 0 &&
        !error) {
        throw AudioFileError(Kind::emptyFile, path, "The file is empty");
    }
}

// Returns a layout the caller must uninit. An unspecified or invalid layout becomes the default
// layout for its channel count, with at least 1 channel.
AVChannelLayout layoutOf(const AVChannelLayout& layout) {
    AVChannelLayout copy{};
    if (layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_check(&layout) == 0) {
        av_channel_layout_default(&copy, std::max(1, layout.nb_channels));
    } else {
        av_channel_layout_copy(&copy, &layout);
    }
    return copy;
}

} // namespace

// The message reads "detail: path", while kind, path and detail stay available on their own.
AudioFileError::AudioFileError(Kind kind, std::filesystem::path path, std::string detail)
    : std::runtime_error(detail + ": " + path.string()), kind_(kind), path_(std::move(path)),
      detail_(std::move(detail)) {}

struct AudioFileDecoder::State {
    std::filesystem::path path;
    AudioDecoderOutput output;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    // The index of the first audio stream; -1 until open finds it.
    int streamIndex = -1;

    int sourceRate = 0;
    int sourceChannels = 0;
    // Source-rate frame count from the stream's duration. It is left empty when the duration is
    // missing, not positive, or estimated from the bitrate.
    std::optional<int64_t> declaredSourceFrames;
    int outRate = 0;
    int outChannels = 0;

    // What the resampler was set up for; a buffer in another format sets it up again.
    int resamplerRate = 0;
    int resamplerFormat = -1;
    AVChannelLayout resamplerLayout{};

    // Converted frames not handed out yet, from `pendingOffset` on.
    PlanarSamples pending;
    std::size_t pendingOffset = 0;
    // Frames handed out by read so far, at the output rate; this is the position.
    int64_t delivered = 0;
    // Counted at the source rate before resampling, for checkComplete.
    int64_t decodedSourceFrames = 0;
    // demuxEnded is set when packet reading stops; finished is set when the decoder itself reports
    // the end after draining.
    bool demuxEnded = false;
    bool finished = false;
    // The last packet of the track came from the end of the file or was flagged as cut.
    bool lastPacketCutShort = false;

    State(const std::filesystem::path& filePath, AudioDecoderOutput decoderOutput);
    ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    void open();
    void release();

    [[noreturn]] void fail(Kind kind, const std::string& detail) const {
        throw AudioFileError(kind, path, detail);
    }
    // A damaged header can claim any rate, and the resampler's tables grow with it: a 175-byte
    // WAV claiming 1.7 GHz asked for 2 GB. No audio runs faster than DSD512 decoded (2.8 MHz).
    void checkSourceRate(int rate) const {
        constexpr int highestRate = 4'000'000;
        if (rate > highestRate) {
            fail(Kind::decodingFailed,
                 "The audio track declares a sample rate of " + std::to_string(rate) + " Hz");
        }
    }
    // A packet that the file cut off in the middle cannot decode: the file is what is wrong.
    [[noreturn]] void failDecoding(int status) const {
        if (lastPacketCutShort) {
            fail(Kind::truncated,
                 "The file ends inside its audio data (" + ffmpegErrorText(status) + ")");
        }
        fail(Kind::decodingFailed, ffmpegErrorText(status));
    }

    std::size_t pendingFrames() const {
        return pending.empty() ? 0 : pending[0].size() - pendingOffset;
    }

    void configureResampler(const AVFrame& source);
    void convert(const AVFrame* source);
    void flushResampler();
    // Decodes the next buffer into `pending`; false once the track has ended.
    bool decodeNextBuffer(const korvan::CancellationToken& cancellation);
    void checkComplete() const;
};

AudioFileDecoder::State::State(const std::filesystem::path& filePath,
                               AudioDecoderOutput decoderOutput)
    : path(filePath), output(decoderOutput) {
    // A constructor that throws runs no destructor: what `open` allocated is released here.
    try {
        open();
    } catch (...) {
        release();
        throw;
    }
}

void AudioFileDecoder::State::open() {
    // The log callback and the allocation cap must be in place before the first FFmpeg call.
    configureFFmpeg();
    // Gives specific kinds for missing, folder, unreadable and empty paths before FFmpeg reports a
    // generic failure.
    checkPath(path);

    if (const int status = avformat_open_input(&format, path.c_str(), nullptr, nullptr);
        status < 0) {
        if (status == AVERROR(ENOENT)) {
            fail(Kind::fileNotFound, ffmpegErrorText(status));
        }
        if (status == AVERROR(EACCES)) {
            fail(Kind::unreadable, ffmpegErrorText(status));
        }
        // An MP4 without its index fails as invalid data; the ftyp box tells that case apart from
        // an unknown format.
        if (status == AVERROR_INVALIDDATA && startsLikeMp4(path)) {
            fail(Kind::incompleteFile, "The MP4 index (moov box) is missing");
        }
        fail(Kind::unrecognizedFormat, ffmpegErrorText(status));
    }
    if (const int status = avformat_find_stream_info(format, nullptr); status < 0) {
        fail(Kind::unrecognizedFormat, ffmpegErrorText(status));
    }
    if (format->nb_streams == 0) {
        fail(Kind::unrecognizedFormat, "No streams in the file");
    }
    // Only the first audio stream is kept. Every other stream, later audio ones included, is
    // discarded so the demuxer drops its packets.
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        if (streamIndex < 0 && format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            streamIndex = static_cast<int>(i);
        } else {
            format->streams[i]->discard = AVDISCARD_ALL;
        }
    }
    if (streamIndex < 0) {
        fail(Kind::noAudioTrack, "No audio track");
    }

    const AVStream* stream = format->streams[streamIndex];
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder) {
        fail(Kind::unsupportedCodec,
             std::string("No decoder for ") + avcodec_get_name(stream->codecpar->codec_id));
    }
    codec = avcodec_alloc_context3(decoder);
    if (!codec) {
        fail(Kind::decodingFailed, "Out of memory");
    }
    if (const int status = avcodec_parameters_to_context(codec, stream->codecpar); status < 0) {
        fail(Kind::unsupportedCodec, ffmpegErrorText(status));
    }
    // One thread: the engine's own threads keep the cores busy, and audio decodes fast.
    codec->thread_count = 1;
    if (const int status = avcodec_open2(codec, decoder, nullptr); status < 0) {
        fail(Kind::unsupportedCodec, std::string(decoder->name) + ": " + ffmpegErrorText(status));
    }
    sourceRate = codec->sample_rate;
    sourceChannels = codec->ch_layout.nb_channels;
    if (sourceRate <= 0 || sourceChannels <= 0) {
        fail(Kind::decodingFailed, "The audio track declares no sample rate or no channels");
    }
    checkSourceRate(sourceRate);
    // A bitrate estimate is too rough to call a file truncated, so only durations of other origins
    // are trusted.
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0 &&
        format->duration_estimation_method != AVFMT_DURATION_FROM_BITRATE) {
        // E.g. time base 1/1000 and duration 10000 at 48000 Hz give 480000 frames.
        declaredSourceFrames = av_rescale_q(stream->duration, stream->time_base, {1, sourceRate});
    }
    // Without a requested rate, the source rate is kept.
    outRate = output.sampleRate.value_or(sourceRate);
    if (outRate <= 0) {
        fail(Kind::decodingFailed, "Invalid output sample rate");
    }
    outChannels = output.mono ? 1 : sourceChannels;
    // One vector per output channel; convert and pendingFrames index channel 0 without checking.
    pending.assign(static_cast<std::size_t>(outChannels), {});

    packet = av_packet_alloc();
    frame = av_frame_alloc();
    if (!packet || !frame) {
        fail(Kind::decodingFailed, "Out of memory");
    }
}

AudioFileDecoder::State::~State() {
    release();
}

// These FFmpeg free calls accept null and reset the pointer, so release after a partial open frees
// only what exists, and the later destructor call frees nothing twice.
void AudioFileDecoder::State::release() {
    swr_free(&resampler);
    av_channel_layout_uninit(&resamplerLayout);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
}

void AudioFileDecoder::State::configureResampler(const AVFrame& source) {
    // The resampler is reused while rate, sample format and channel layout all stay the same;
    // otherwise it is rebuilt.
    const bool sameFormat = resampler && resamplerRate == source.sample_rate &&
                            resamplerFormat == source.format &&
                            av_channel_layout_compare(&resamplerLayout, &source.ch_layout) == 0;
    if (sameFormat) {
        return;
    }
    // A mono downmix absorbs a change in channel count; other outputs cannot, because `pending`
    // has a fixed number of channels.
    if (!output.mono && source.ch_layout.nb_channels != outChannels) {
        fail(Kind::decodingFailed, "The number of channels changes within the track");
    }
    checkSourceRate(source.sample_rate);
    // Drains the old resampler first so its buffered tail lands in `pending` before it is freed.
    flushResampler();
    swr_free(&resampler);
    av_channel_layout_uninit(&resamplerLayout);
    av_channel_layout_copy(&resamplerLayout, &source.ch_layout);
    resamplerRate = source.sample_rate;
    resamplerFormat = source.format;

    AVChannelLayout inLayout = layoutOf(source.ch_layout);
    AVChannelLayout outLayout{};
    if (output.mono) {
        av_channel_layout_default(&outLayout, 1);
    } else {
        // Without mono, the output keeps the normalized input layout.
        outLayout = layoutOf(inLayout);
    }
    int status = swr_alloc_set_opts2(&resampler, &outLayout, AV_SAMPLE_FMT_FLTP, outRate, &inLayout,
                                     static_cast<AVSampleFormat>(source.format), source.sample_rate,
                                     0, nullptr);
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    // Scales the downmix so that no mixed sample exceeds the loudest possible input.
    if (status >= 0 && output.mono) {
        status = av_opt_set_double(resampler, "rematrix_maxval", 1.0, 0);
    }
    if (status >= 0) {
        status = swr_init(resampler);
    }
    // A resampler left half-built here is freed later by release.
    if (status < 0) {
        fail(Kind::decodingFailed, "Cannot convert the audio: " + ffmpegErrorText(status));
    }
}

// Converts one decoded buffer (or, with no buffer, what the resampler still holds) into
// `pending`.
void AudioFileDecoder::State::convert(const AVFrame* source) {
    const int inputFrames = source ? source->nb_samples : 0;
    // With no input, this is what a flush can still yield.
    const int room = swr_get_out_samples(resampler, inputFrames);
    if (room < 0) {
        fail(Kind::decodingFailed, "Cannot convert the audio: " + ffmpegErrorText(room));
    }
    if (room == 0) {
        return;
    }
    // Drop what was already handed out before growing the buffer.
    if (pendingOffset > 0) {
        for (auto& channel : pending) {
            // E.g. 4096 frames with offset 4000 leave 96 frames at the front before the new output
            // is appended.
            channel.erase(channel.begin(), channel.begin() + static_cast<long>(pendingOffset));
        }
        pendingOffset = 0;
    }
    const std::size_t before = pending[0].size();
    std::vector<uint8_t*> planes(pending.size());
    for (std::size_t c = 0; c < pending.size(); ++c) {
        pending[c].resize(before + static_cast<std::size_t>(room));
        planes[c] = reinterpret_cast<uint8_t*>(pending[c].data() + before);
    }
    const int converted = swr_convert(
        resampler, planes.data(), room,
        source ? const_cast<const uint8_t**>(source->extended_data) : nullptr, inputFrames);
    if (converted < 0) {
        fail(Kind::decodingFailed, "Cannot convert the audio: " + ffmpegErrorText(converted));
    }
    // Shrinks every channel from the reserved room to the frames actually written.
    for (auto& channel : pending) {
        channel.resize(before + static_cast<std::size_t>(converted));
    }
}

void AudioFileDecoder::State::flushResampler() {
    if (resampler) {
        convert(nullptr);
    }
}

bool AudioFileDecoder::State::decodeNextBuffer(const korvan::CancellationToken& cancellation) {
    // Loops: take a decoded buffer if the decoder has one, otherwise feed it the next packet. It
    // returns true after any decoded buffer, even one that added no frames.
    while (!finished) {
        const int received = avcodec_receive_frame(codec, frame);
        if (received == 0) {
            // Cancellation is checked once per decoded buffer.
            cancellation.throwIfCancelled();
            decodedSourceFrames += frame->nb_samples;
            configureResampler(*frame);
            convert(frame);
            av_frame_unref(frame);
            return true;
        }
        if (received == AVERROR_EOF) {
            flushResampler();
            finished = true;
            checkComplete();
            // After the drain, frames may remain from the resampler flush; true means read still
            // has them to hand out.
            return pendingFrames() > 0;
        }
        if (received != AVERROR(EAGAIN)) {
            failDecoding(received);
        }
        if (demuxEnded) {
            fail(Kind::decodingFailed, "The decoder wants input after the end of the track");
        }
        const int readStatus = av_read_frame(format, packet);
        if (readStatus < 0) {
            // A read error at the end of the file ends the track (the completeness check then
            // tells a cut file); one in the middle is a failure.
            if (readStatus != AVERROR_EOF && !(format->pb && avio_feof(format->pb))) {
                fail(Kind::decodingFailed, ffmpegErrorText(readStatus));
            }
            demuxEnded = true;
            // A null packet puts the decoder in draining mode, so receive later yields EOF.
            avcodec_send_packet(codec, nullptr);
            continue;
        }
        if (packet->stream_index == streamIndex) {
            // Recomputed for each audio packet, so it describes the last one sent when decoding
            // fails.
            lastPacketCutShort =
                (packet->flags & AV_PKT_FLAG_CORRUPT) || (format->pb && avio_feof(format->pb));
            const int sent = avcodec_send_packet(codec, packet);
            av_packet_unref(packet);
            if (sent < 0 && sent != AVERROR(EAGAIN)) {
                failDecoding(sent);
            }
        }
        // Also unreferences packets of streams other than the audio track.
        av_packet_unref(packet);
    }
    return false;
}

void AudioFileDecoder::State::checkComplete() const {
    if (!declaredSourceFrames) {
        return;
    }
    // Encoder delay and padding make the two differ by a few milliseconds.
    const int64_t tolerance = std::max<int64_t>(sourceRate / 4, *declaredSourceFrames / 100);
    if (decodedSourceFrames + tolerance < *declaredSourceFrames) {
        char detail[160];
        std::snprintf(detail, sizeof detail,
                      "The audio ends at %.1f s although the file declares %.1f s",
                      static_cast<double>(decodedSourceFrames) / sourceRate,
                      static_cast<double>(*declaredSourceFrames) / sourceRate);
        fail(Kind::truncated, detail);
    }
}

AudioFileDecoder::AudioFileDecoder(const std::filesystem::path& path, AudioDecoderOutput output)
    : state_(std::make_unique<State>(path, output)) {}

AudioFileDecoder::~AudioFileDecoder() = default;
AudioFileDecoder::AudioFileDecoder(AudioFileDecoder&&) noexcept = default;
AudioFileDecoder& AudioFileDecoder::operator=(AudioFileDecoder&&) noexcept = default;

const std::filesystem::path& AudioFileDecoder::path() const {
    return state_->path;
}

int AudioFileDecoder::sourceSampleRate() const {
    return state_->sourceRate;
}

int AudioFileDecoder::sourceChannelCount() const {
    return state_->sourceChannels;
}

std::optional<int64_t> AudioFileDecoder::sourceFrameLength() const {
    return state_->declaredSourceFrames;
}

int AudioFileDecoder::sampleRate() const {
    return state_->outRate;
}

int AudioFileDecoder::channelCount() const {
    return state_->outChannels;
}

std::optional<int64_t> AudioFileDecoder::frameLength() const {
    if (!state_->declaredSourceFrames) {
        return std::nullopt;
    }
    // E.g. 441000 source frames at 44100 Hz become 160000 frames at 16000 Hz, rounded to nearest.
    return av_rescale_rnd(*state_->declaredSourceFrames, state_->outRate, state_->sourceRate,
                          AV_ROUND_NEAR_INF);
}

std::optional<int64_t> AudioFileDecoder::estimatedFrameLength() const {
    if (const std::optional<int64_t> length = frameLength()) {
        return length;
    }
    const AVFormatContext* format = state_->format;
    if (format->duration == AV_NOPTS_VALUE || format->duration <= 0) {
        return std::nullopt;
    }
    // The container duration is in AV_TIME_BASE units and may be estimated from the bitrate;
    // 2500000 at 16000 Hz gives 40000 frames.
    return av_rescale(format->duration, state_->outRate, AV_TIME_BASE);
}

int64_t AudioFileDecoder::position() const {
    return state_->delivered;
}

int64_t AudioFileDecoder::read(PlanarSamples& channels, int64_t maxFrames,
                               const korvan::CancellationToken& cancellation) {
    State& state = *state_;
    // Frames are appended to whatever `channels` already holds.
    channels.resize(static_cast<std::size_t>(state.outChannels));
    // Frames past the declared length are the codec's padding of its last buffer.
    if (const std::optional<int64_t> length = frameLength()) {
        // Once `delivered` reaches the length, maxFrames drops to zero or below and read returns
        // 0.
        maxFrames = std::min(maxFrames, *length - state.delivered);
    }
    int64_t appended = 0;
    while (appended < maxFrames) {
        // Empties the buffer before decoding so it does not grow with frames already handed out.
        if (state.pendingFrames() == 0) {
            for (auto& channel : state.pending) {
                channel.clear();
            }
            state.pendingOffset = 0;
            if (!state.decodeNextBuffer(cancellation)) {
                break;
            }
            // Loops back because a decoded buffer may have added no frames.
            continue;
        }
        const auto take = static_cast<std::size_t>(
            std::min<int64_t>(maxFrames - appended, static_cast<int64_t>(state.pendingFrames())));
        for (std::size_t c = 0; c < channels.size(); ++c) {
            const auto from = state.pending[c].begin() + static_cast<long>(state.pendingOffset);
            channels[c].insert(channels[c].end(), from, from + static_cast<long>(take));
        }
        state.pendingOffset += take;
        appended += static_cast<int64_t>(take);
    }
    // `delivered` advances only by frames actually returned, which seek relies on.
    state.delivered += appended;
    return appended;
}

void AudioFileDecoder::seek(int64_t frame, const korvan::CancellationToken& cancellation) {
    if (frame < state_->delivered) {
        // Going backward reopens the file with a fresh State, which repeats every open-time check.
        state_ = std::make_unique<State>(state_->path, state_->output);
    }
    // Frames are dropped in 65536-frame reads, so `scratch` stays small.
    constexpr int64_t dropPiece = 1 << 16;
    PlanarSamples scratch;
    while (state_->delivered < frame) {
        for (auto& channel : scratch) {
            channel.clear();
        }
        // A read of 0 means the track ended, so seeking past the end stops there.
        if (read(scratch, std::min(dropPiece, frame - state_->delivered), cancellation) == 0) {
            break;
        }
    }
}

} // namespace parlet
