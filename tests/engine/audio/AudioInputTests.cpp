/*
 * Tests the file decoder built on FFmpeg and the audio processor that loads files as 16 kHz mono
 * floats, along with channel mixing, window padding and energy measures. One MediaFolder per
 * suite, created before the suite's first test and deleted after its last, writes fixture files by
 * running ffmpeg with the given arguments. Each test makes the files it needs by name and checks
 * the decoded audio with the frequency and rms helpers. The decoder is exercised directly for
 * formats, errors, tracks, cancellation and seeking. The processor is exercised for ranges, long
 * files, error mapping, batch loading and channel modes.
 */
#include "MediaFiles.h"
#include "decoding/TranscribeTaskFakes.h"
#include "engine/audio/AudioFileDecoder.h"
#include "engine/audio/AudioProcessor.h"
#include "engine/records/WhisperError.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace parlet;
using media_files::frequency;
using media_files::MediaFolder;
using media_files::rms;

namespace {

class AudioInput : public ::testing::Test {
protected:
    // The folder is a raw static pointer: the suite's setup creates it and its teardown deletes it
    // and clears it, so tests in other suites never see a stale one.
    static void SetUpTestSuite() { folder = new MediaFolder(); }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }
    static inline MediaFolder* folder = nullptr;
};

// --- The FFmpeg reader

TEST_F(AudioInput, DecodesFormatsAndRatesToSixteenKilohertzMonoWithTheirTone) {
    // name is the file to create; seconds is the expected length; sourceRate and sourceChannels
    // are what the decoder must report about the file before any conversion.
    struct Case {
        const char* name;
        const char* arguments;
        double seconds;
        int sourceRate;
        int sourceChannels;
    };
    // The 5.1 case copies channel 0 into all six channels, so the downmix still holds a single 300
    // Hz tone at one channel's level.
    const Case cases[] = {
        {"8k.wav", "-f lavfi -i sine=frequency=300:duration=3:sample_rate=8000", 3, 8000, 1},
        {"48k.opus", "-f lavfi -i sine=frequency=300:duration=3:sample_rate=48000 -c:a libopus", 3,
         48000, 1},
        {"48k.mp3", "-f lavfi -i sine=frequency=300:duration=3:sample_rate=48000", 3, 48000, 1},
        {"stereo44.m4a",
         "-f lavfi -i sine=frequency=300:duration=2:sample_rate=44100 -ac 2 -c:a aac", 2, 44100, 2},
        {"six.mp4",
         "-f lavfi -i sine=frequency=300:duration=2:sample_rate=48000 "
         "-af 'pan=5.1|c0=c0|c1=c0|c2=c0|c3=c0|c4=c0|c5=c0' -c:a aac",
         2, 48000, 6},
        {"16k.flac", "-f lavfi -i sine=frequency=300:duration=2:sample_rate=16000", 2, 16000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = folder->ffmpeg(c.name, c.arguments);
        // This requests 16 kHz output; the one-plane assertion below shows that the output is
        // mono.
        AudioFileDecoder decoder(file, AudioDecoderOutput{16000, true});
        EXPECT_EQ(decoder.sourceSampleRate(), c.sourceRate);
        EXPECT_EQ(decoder.sourceChannelCount(), c.sourceChannels);
        PlanarSamples samples;
        // Asking for INT64_MAX frames reads to the end of the track, and the return value is the
        // number of frames appended.
        const int64_t read = decoder.read(samples, INT64_MAX);
        ASSERT_EQ(samples.size(), 1u);
        EXPECT_EQ(read, static_cast<int64_t>(samples[0].size()));
        // Lossy codecs pad their last buffer; the declared length cuts that off.
        EXPECT_NEAR(static_cast<double>(read), c.seconds * 16000, 16000 * 0.01);
        // The first and last 1600 samples (0.1 s) are left out of the measure; the frequency must
        // be within 3 Hz.
        EXPECT_NEAR(frequency(samples[0], 1600, samples[0].size() - 1600), 300, 3);
        // The downmix keeps the level of one channel (lavfi's sine has amplitude 1/8).
        EXPECT_NEAR(rms(samples[0], 1600, samples[0].size() - 1600), 0.125 / std::sqrt(2.0),
                    0.125 * 0.35);
        EXPECT_EQ(decoder.read(samples, INT64_MAX), 0) << "the track has ended";
    }
}

TEST_F(AudioInput, ReportsWhyAFileCannotBeRead) {
    using Kind = AudioFileError::Kind;
    const auto good = folder->ffmpeg("full.mp4", "-f lavfi -i sine=duration=5 -f lavfi "
                                                 "-i testsrc=size=64x48:rate=10:duration=5 "
                                                 "-c:a aac -c:v libx264 -shortest");
    const auto faststart =
        folder->ffmpeg("faststart.mp4", "-f lavfi -i sine=duration=5 -f lavfi "
                                        "-i testsrc=size=64x48:rate=10:duration=5 -c:a aac "
                                        "-c:v libx264 -movflags +faststart -shortest");
    const auto wav = folder->ffmpeg("full.wav", "-f lavfi -i sine=duration=2:sample_rate=44100");
    // Copies a good file and truncates the copy to a fraction of its size, giving damaged input
    // that differs by container layout.
    const auto cut = [&](const std::filesystem::path& file, const char* name, double fraction) {
        const auto target = folder->path() / name;
        std::filesystem::copy_file(file, target, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::resize_file(
            target, static_cast<std::uintmax_t>(std::filesystem::file_size(file) * fraction));
        return target;
    };
    // A WAV header claiming 2 GHz: refused before the resampler would size its tables by it.
    const auto absurdRate = folder->path() / "absurd-rate.wav";
    std::filesystem::copy_file(wav, absurdRate);
    {
        std::fstream header(absurdRate, std::ios::in | std::ios::out | std::ios::binary);
        header.seekp(24); // the "fmt " chunk's sample rate, little-endian
        const char rate[] = {'\x00', '\x94', '\x35', '\x77'};
        header.write(rate, sizeof rate);
    }
    // A text file with a video extension must be recognised by its content and not by its name.
    std::ofstream(folder->path() / "text.mp4") << "Tohle je obyčejný text, žádné video.\n";
    std::ofstream(folder->path() / "empty.mp4");
    // A directory that carries a media file's name must be refused as not being a file.
    std::filesystem::create_directories(folder->path() / "folder.mp4");

    // Halving the plain MP4 and halving the faststart MP4 must give different kinds,
    // incompleteFile and truncated.
    const std::pair<std::filesystem::path, Kind> cases[] = {
        {folder->path() / "missing.mp4", Kind::fileNotFound},
        {folder->path() / "folder.mp4", Kind::notAFile},
        {folder->path() / "empty.mp4", Kind::emptyFile},
        {folder->path() / "text.mp4", Kind::unrecognizedFormat},
        {cut(good, "no-index.mp4", 0.5), Kind::incompleteFile},
        {cut(faststart, "cut.mp4", 0.5), Kind::truncated},
        {cut(wav, "cut.wav", 0.3), Kind::truncated},
        {absurdRate, Kind::decodingFailed},
        {folder->ffmpeg("silent-video.mp4",
                        "-f lavfi -i testsrc=size=64x48:rate=10:duration=1 -c:v libx264"),
         Kind::noAudioTrack},
    };
    // The error may come from the constructor or from the first read; either way it must carry the
    // expected kind and the path that was given.
    for (const auto& [file, kind] : cases) {
        SCOPED_TRACE(file.filename().string());
        try {
            AudioFileDecoder decoder(file, AudioDecoderOutput{16000, true});
            PlanarSamples samples;
            decoder.read(samples, INT64_MAX);
            ADD_FAILURE() << "read without error";
        } catch (const AudioFileError& error) {
            EXPECT_EQ(error.kind(), kind) << error.what();
            EXPECT_EQ(error.path(), file);
        }
    }
}

// The tracks differ in both length (3 s and 5 s) and frequency (300 Hz and 900 Hz), so the size
// and the tone each show that only the first track was read.
TEST_F(AudioInput, ReadsOnlyTheFirstOfTwoAudioTracks) {
    const auto file = folder->ffmpeg("two-tracks.mkv",
                                     "-f lavfi -i sine=frequency=300:duration=3 -f lavfi "
                                     "-i sine=frequency=900:duration=5 -map 0 -map 1 -c:a flac");
    AudioFileDecoder decoder(file, AudioDecoderOutput{16000, true});
    PlanarSamples samples;
    decoder.read(samples, INT64_MAX);
    EXPECT_NEAR(static_cast<double>(samples[0].size()), 3 * 16000, 160);
    EXPECT_NEAR(frequency(samples[0], 0, samples[0].size()), 300, 3);
}

TEST_F(AudioInput, CancellationStopsWithinOneDecodedBuffer) {
    const auto file = folder->ffmpeg("long.m4a", "-f lavfi -i sine=duration=20 -c:a aac");
    AudioFileDecoder decoder(file, AudioDecoderOutput{16000, true});
    korvan::CancellationToken token;
    PlanarSamples samples;
    // A limit of 1000 frames stops the read exactly at 1000.
    ASSERT_EQ(decoder.read(samples, 1000, token), 1000);
    token.cancel();
    // Read appends to the same samples, so the size checked below includes the 1000 frames read
    // earlier.
    EXPECT_THROW(decoder.read(samples, INT64_MAX, token), korvan::CancellationError);
    // What was converted before the cancellation is one buffer (1 024 frames at 44.1 kHz) at
    // most.
    EXPECT_LT(samples[0].size(), 1000u + 1024u * 16000 / 44100 + 2);
}

TEST_F(AudioInput, SeeksForwardAndBackToTheSameSamples) {
    // The ramp's value at sample n is n/16000/4, so each read sample shows where the decoder
    // stood.
    const auto file =
        folder->ffmpeg("ramp.wav", "-f lavfi -i aevalsrc=t/4:duration=4:sample_rate=16000");
    AudioFileDecoder decoder(file);
    decoder.seek(20000);
    PlanarSamples later;
    decoder.read(later, 10);
    decoder.seek(100);
    PlanarSamples earlier;
    decoder.read(earlier, 10);
    EXPECT_EQ(decoder.position(), 110);
    // After seeking to 20 000 the first value is 20000/16000/4 = 0.3125; seeking back to 100 must
    // give 0.0015625, and the position ends at 100 + 10.
    EXPECT_NEAR(later[0][0], 20000.0 / 16000 / 4, 1e-4);
    EXPECT_NEAR(earlier[0][0], 100.0 / 16000 / 4, 1e-4);
}

// --- Loading through the audio processor

TEST_F(AudioInput, AStereoFileOfOneSecondAt44100HzGivesSixteenThousandSamples) {
    const auto file = folder->ffmpeg(
        "one-second.wav", "-f lavfi -i sine=frequency=440:duration=1:sample_rate=44100 -ac 2");
    const std::vector<float> samples = AudioProcessor::loadAudioAsFloatArray(file);
    // One second of 44.1 kHz stereo becomes exactly 16 000 mono samples.
    EXPECT_EQ(samples.size(), 16000u);
    EXPECT_NEAR(frequency(samples, 0, samples.size()), 440, 3);
}

TEST_F(AudioInput, LoadsRangesAndStopsAtTheEndOfTheFile) {
    // One second of silence, then one second of tone, at 22.05 kHz stereo.
    const auto file = folder->ffmpeg(
        "silence-then-tone.wav",
        "-f lavfi -t 1 -i anullsrc=r=22050:cl=stereo "
        "-f lavfi -i sine=frequency=500:duration=1:sample_rate=22050 "
        "-filter_complex \"[1]aformat=channel_layouts=stereo[t];[0][t]concat=n=2:v=0:a=1\"");
    const std::vector<float> tone =
        AudioProcessor::loadAudioAsFloatArray(file, ChannelMode::sumChannels(), 1.0, 2.0);
    // The range from 1.0 s to 2.0 s is one second, so 16 000 samples of tone.
    ASSERT_EQ(tone.size(), 16000u);
    EXPECT_GT(rms(tone, 0, 16000), 0.05);
    const std::vector<float> silence =
        AudioProcessor::loadAudioAsFloatArray(file, ChannelMode::sumChannels(), 0.0, 0.9);
    // The range from 0.0 s to 0.9 s is 14 400 samples, all from the silent part.
    ASSERT_EQ(silence.size(), 14400u);
    EXPECT_LT(rms(silence, 0, silence.size()), 1e-3);
    const AudioPCMBuffer pastTheEnd =
        AudioProcessor::loadAudio(file, ChannelMode::sumChannels(), 1.5, 30.0);
    // A range that ends at 30 s is cut at the file's 2 s end: 1.5 s to 2.0 s is 8000 frames at 16
    // kHz.
    EXPECT_EQ(pastTheEnd.frameLength(), 8000);
    EXPECT_EQ(pastTheEnd.sampleRate(), 16000);
}

TEST_F(AudioInput, LongFilesLoadInRangesThatJoinWithoutSeams) {
    // 601 s at 44.1 kHz: two ranges of 600 s, each read in pieces of 1 323 000 frames.
    const auto file = folder->ffmpeg(
        "ten-minutes.flac", "-f lavfi -i sine=frequency=250:duration=601:sample_rate=44100");
    const std::vector<float> samples = AudioProcessor::loadAudioAsFloatArray(file);
    // 601 s at 16 kHz is 9 616 000 samples; any lost or doubled frames at a join would change this
    // count.
    ASSERT_EQ(samples.size(), 601u * 16000);
    // Every tenth of a second keeps the tone's level, across the piece and range joins.
    for (std::size_t frame = 0; frame + 1600 <= samples.size(); frame += 1600) {
        // A gap or a step at a join would pull a block's RMS away from 0.088 by more than 0.01.
        ASSERT_NEAR(rms(samples, frame, frame + 1600), 0.125 / std::sqrt(2.0), 0.01)
            << "at " << frame / 16000.0 << " s";
    }
}

TEST_F(AudioInput, LoadingFailuresAreLoadAudioFailed) {
    const auto missing = folder->path() / "nothing.wav";
    try {
        AudioProcessor::loadAudioAsFloatArray(missing);
        ADD_FAILURE() << "loaded a missing file";
    } catch (const WhisperError& error) {
        // A missing file fails as loadAudioFailed with this exact message, not as the decoder's
        // own error type.
        EXPECT_EQ(error, WhisperError::loadAudioFailed("Resource path does not exist " +
                                                       missing.string()));
    }
    std::ofstream(folder->path() / "not-audio.wav") << "text";
    try {
        AudioProcessor::loadAudio(folder->path() / "not-audio.wav");
        ADD_FAILURE() << "loaded a text file";
    } catch (const WhisperError& error) {
        EXPECT_EQ(error.errorCase(), WhisperError::Case::loadAudioFailed);
        // rfind with position 0 checks that the message starts with the prefix.
        EXPECT_EQ(error.message().rfind("Failed to read audio file: ", 0), 0u) << error.message();
    }
}

TEST_F(AudioInput, LoadsSeveralFilesAtOnceWithOneOutcomeEach) {
    const auto first = folder->ffmpeg("first.wav", "-f lavfi -i sine=duration=1:sample_rate=8000");
    const auto second =
        folder->ffmpeg("second.ogg", "-f lavfi -i sine=duration=2:sample_rate=48000");
    // One outcome per path, in input order: the missing middle file fails without stopping the
    // others.
    const auto outcomes = AudioProcessor::loadAudio({first, folder->path() / "gone.wav", second});
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_EQ(outcomes[0].value().size(), 16000u);
    EXPECT_FALSE(outcomes[1].isSuccess());
    EXPECT_EQ(describeError(outcomes[1].error()),
              "Resource path does not exist " + (folder->path() / "gone.wav").string());
    // Two seconds resampled from 48 kHz give 32 000 samples.
    EXPECT_EQ(outcomes[2].value().size(), 32000u);
}

// --- Channels, windows, energies

AudioPCMBuffer stereo(std::vector<float> left, std::vector<float> right) {
    PlanarSamples channels{std::move(left), std::move(right)};
    return AudioPCMBuffer(16000, std::move(channels));
}

TEST(AudioProcessorChannels, MixesOrPicksChannelsAsTheModeSays) {
    const AudioPCMBuffer buffer = stereo({0.5f, -0.2f, 0.1f}, {0.3f, 0.4f, -0.1f});
    parlet::testing::LogCapture log;
    korvan::Logging::shared().logLevel = korvan::LogLevel::debug;
    // Sum 0.8, 0.2, 0.0 scaled to the louder channel's peak 0.5.
    const auto mixed = AudioProcessor::convertToMono(buffer, ChannelMode::sumChannels());
    ASSERT_TRUE(mixed);
    EXPECT_EQ(mixed->channelCount(), 1);
    EXPECT_NEAR(mixed->channel(0)[0], 0.5f, 1e-6);
    EXPECT_NEAR(mixed->channel(0)[1], 0.125f, 1e-6);
    EXPECT_NEAR(mixed->channel(0)[2], 0.0f, 1e-6);

    // Channel 7 does not exist and falls back to channel 0; in a sum list, invalid indices are
    // dropped, and a list left empty falls back to channel 0.
    const struct {
        ChannelMode mode;
        std::vector<float> expected;
    } picks[] = {
        {ChannelMode::specificChannel(1), {0.3f, 0.4f, -0.1f}},
        {ChannelMode::specificChannel(7), {0.5f, -0.2f, 0.1f}},
        {ChannelMode::sumChannels(std::vector<int>{5}), {0.5f, -0.2f, 0.1f}},
        {ChannelMode::sumChannels(std::vector<int>{1, 9}), {0.3f, 0.4f, -0.1f}},
    };
    for (const auto& pick : picks) {
        const auto mono = AudioProcessor::convertToMono(buffer, pick.mode);
        ASSERT_TRUE(mono);
        EXPECT_EQ(mono->channel(0), pick.expected);
    }
    // Only one of the mix and the four picks writes the fallback message.
    EXPECT_EQ(log.linesContaining("No valid channel indices provided, defaulting to first channel")
                  .size(),
              1u);
}

TEST(AudioProcessorChannels, ChannelModesReadAndWriteTheirJsonForm) {
    // Each mode is written as an object keyed by its case name, with any payload under "_0";
    // parsing that text back must give the same mode.
    const std::pair<ChannelMode, const char*> cases[] = {
        {ChannelMode::specificChannel(1), R"({"specificChannel":{"_0":1}})"},
        {ChannelMode::sumChannels(), R"({"sumChannels":{}})"},
        {ChannelMode::sumChannels(std::vector<int>{0, 2}), R"({"sumChannels":{"_0":[0,2]}})"},
    };
    for (const auto& [mode, text] : cases) {
        EXPECT_EQ(nlohmann::json(mode).dump(), text);
        EXPECT_EQ(nlohmann::json::parse(text).get<ChannelMode>(), mode);
    }
    // An unknown case name must throw rather than fall back to a default mode.
    EXPECT_THROW(nlohmann::json::parse(R"({"mix":{}})").get<ChannelMode>(),
                 nlohmann::json::exception);
}

TEST(AudioProcessorWindows, PadsTrimsOrRefusesAWindow) {
    std::vector<float> samples(100);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<float>(i + 1);
    }
    // The samples hold the values 1 to 100, so a value shows which index it came from; beyond
    // index 99 the window is filled with zeros up to 480 000.
    const auto window = AudioProcessor::padOrTrimAudio(samples, 0, 480000);
    ASSERT_TRUE(window);
    ASSERT_EQ(window->count(), 480000);
    EXPECT_EQ(window->data<float>()[99], 100.0f);
    EXPECT_EQ(window->data<float>()[100], 0.0f);
    EXPECT_EQ(window->data<float>()[479999], 0.0f);
    // A start of 40 makes the window begin at the value 41.
    const auto middle = AudioProcessor().padOrTrim(samples, 40, 10);
    ASSERT_TRUE(middle);
    EXPECT_EQ(middle->data<float>()[0], 41.0f);

    parlet::testing::LogCapture log;
    // A start equal to the size (100), or a negative start, gives no window; each of the two
    // writes one log line.
    EXPECT_EQ(AudioProcessor::padOrTrimAudio(samples, 100, 480000), nullptr);
    EXPECT_EQ(AudioProcessor::padOrTrimAudio(samples, -1, 480000), nullptr);
    EXPECT_EQ(log.linesContaining("startIndex is outside the buffer size").size(), 2u);
}

TEST(AudioProcessorEnergy, MeasuresLevelsAndVoice) {
    const std::vector<float> samples = {0.5f, -0.5f, 0.1f, -0.1f};
    const AudioEnergy energy = AudioProcessor::calculateEnergy(samples);
    // The average is the RMS: sqrt((0.25 + 0.25 + 0.01 + 0.01)/4) = sqrt(0.13); max and min are
    // taken over absolute values.
    EXPECT_NEAR(energy.avg, std::sqrt(0.13f), 1e-6);
    EXPECT_EQ(energy.max, 0.5f);
    EXPECT_EQ(energy.min, 0.1f);
    EXPECT_EQ(AudioProcessor::calculateAverageEnergy({}), 0.0f);

    // −20 dB between −60 dB and full scale.
    const std::vector<float> tenth(100, 0.1f);
    EXPECT_NEAR(AudioProcessor::calculateRelativeEnergy(tenth), 2.0f / 3.0f, 1e-5);
    // With a floor of 0.01 (−40 dB), the same −20 dB maps to (−20 + 40)/40 = 0.5.
    EXPECT_NEAR(AudioProcessor::calculateRelativeEnergy(tenth, 0.01f), 0.5f, 1e-5);
    EXPECT_EQ(AudioProcessor::calculateRelativeEnergy(std::vector<float>(10, 0.0f)), 0.0f);
    // Silence, and a level not above the floor, both map to 0.
    EXPECT_EQ(AudioProcessor::calculateRelativeEnergy(tenth, 1.0f), 0.0f);

    // 25 values for 2.5 s: only the first 15 count.
    std::vector<float> relative(25, 0.0f);
    relative[20] = 0.9f;
    // The loud value at index 20 lies outside the first 15, so no voice is found; at index 14 it
    // is inside.
    EXPECT_FALSE(AudioProcessor::isVoiceDetected(relative, 2.5f, 0.3f));
    relative[14] = 0.9f;
    EXPECT_TRUE(AudioProcessor::isVoiceDetected(relative, 2.5f, 0.3f));
    // Fewer than ten values all count.
    EXPECT_TRUE(AudioProcessor::isVoiceDetected(std::vector<float>{0.0f, 0.5f}, 0.2f, 0.3f));
}

} // namespace
