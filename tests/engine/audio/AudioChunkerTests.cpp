/*
 * Tests the energy-based voice detector and the chunker that splits long 16 kHz audio into pieces
 * of at most one 480 000-sample window. The helpers build a 440 Hz tone, turn chunks into plain
 * sample ranges while checking that each chunk points into the input, and count detector calls
 * through a subclass. The detector tests pin per-frame decisions at the threshold, with overlap
 * and in the longest-silence search. The chunker tests cover a single window, continuous speech,
 * cuts inside pauses, short remainders and clip timestamps, and then shift each chunk's result
 * onto the input's timeline.
 */
#include "decoding/TranscribeTaskFakes.h"
#include "engine/audio/AudioChunker.h"
#include "engine/audio/EnergyVAD.h"
#include "engine/records/WhisperError.h"

#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using namespace parlet;

namespace {

// A 440 Hz tone of amplitude 0.5 (level 0.35, far above the threshold of 0.02).
std::vector<float> tone(int64_t count) {
    std::vector<float> samples(static_cast<std::size_t>(count));
    for (int64_t i = 0; i < count; ++i) {
        // Sample i sits at phase 2π·440·i/16000, so one period spans about 36.4 samples at 16 kHz.
        samples[i] = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 440 * i / 16000.0));
    }
    return samples;
}

// Gives each chunk as a half-open pair [seekOffsetIndex, seekOffsetIndex + size), so expectations
// compare plain numbers.
std::vector<std::pair<int64_t, int64_t>> ranges(const std::vector<AudioChunk>& chunks,
                                                std::span<const float> input) {
    std::vector<std::pair<int64_t, int64_t>> found;
    for (const AudioChunk& chunk : chunks) {
        // Chunks are views of the input, not copies.
        EXPECT_EQ(chunk.audioSamples.data(), input.data() + chunk.seekOffsetIndex);
        found.emplace_back(chunk.seekOffsetIndex,
                           chunk.seekOffsetIndex + static_cast<int64_t>(chunk.audioSamples.size()));
    }
    return found;
}

// Counts calls atomically, so the count stays exact if detection runs on other threads; used to
// prove that detection was skipped.
class CountingVAD : public EnergyVAD {
public:
    std::vector<bool> voiceActivity(std::span<const float> in) const override {
        ++calls;
        return EnergyVAD::voiceActivity(in);
    }
    mutable std::atomic<int> calls{0};
};

using Ranges = std::vector<std::pair<int64_t, int64_t>>;

TEST(EnergyVADTest, FramesAboveTheThresholdAreSpeechAndEqualIsSilence) {
    // This gives three full frames of 1600 samples and a fourth of only 100: frame 0 sits exactly
    // at the threshold, frame 1 is above it, frame 2 is zero and the short frame 3 is loud.
    std::vector<float> samples(1600 * 3 + 100, 0.0f);
    std::fill(samples.begin(), samples.begin() + 1600, 0.02f);        // exactly the threshold
    std::fill(samples.begin() + 1600, samples.begin() + 3200, 0.03f); // above
    std::fill(samples.end() - 100, samples.end(), 0.5f);              // short last frame
    const EnergyVAD vad;
    EXPECT_EQ(vad.voiceActivity(samples), (std::vector<bool>{false, true, false, true}));
    // Speech frames become sample ranges: frame 1 maps to 1600–3200, and frame 3 ends at the
    // input's end, 4900, not at 6400.
    EXPECT_EQ(vad.calculateActiveChunks(samples), (Ranges{{1600, 3200}, {4800, 4900}}));
    EXPECT_TRUE(vad.voiceActivity({}).empty());
    EXPECT_EQ(vad.voiceActivityAsync(samples).get(), vad.voiceActivity(samples));

    // The overlap widens each frame's measured stretch into the next frame: frames 0 and 2 now
    // reach the louder samples after them.
    const EnergyVAD overlapping(16000, 1600, 800, 0.02f);
    // Frame 0 now measures 2400 samples, and 800 of them are at 0.03: sqrt((1600·0.0004 +
    // 800·0.0009)/2400) ≈ 0.024, which is above 0.02.
    EXPECT_EQ(overlapping.voiceActivity(samples), (std::vector<bool>{true, true, true, true}));

    const EnergyVAD fromSeconds = EnergyVAD::withSeconds(16000, 0.1f, 0.05f, 0.1f);
    EXPECT_EQ(fromSeconds.frameLengthSamples(), 1600);
    EXPECT_EQ(fromSeconds.frameOverlapSamples(), 800);
    // Index 3 times 1600 samples per frame gives 4800, which is 0.3 s at 16 kHz.
    EXPECT_EQ(fromSeconds.voiceActivityIndexToAudioSampleIndex(3), 4800);
    EXPECT_FLOAT_EQ(fromSeconds.voiceActivityIndexToSeconds(3), 0.3f);
}

TEST(EnergyVADTest, LongestSilenceIsTheFirstLongestRunOfSilentFrames) {
    const EnergyVAD vad;
    // There are two silent runs of length 2, at 1 and at 4; the earlier one wins, and the range's
    // end is exclusive.
    EXPECT_EQ(vad.findLongestSilence({true, false, false, true, false, false, true}),
              std::make_optional(SampleRange{1, 3}));
    EXPECT_EQ(vad.findLongestSilence({false, true, false, false}),
              std::make_optional(SampleRange{2, 4}));
    // Input with no silent frame, or no frames at all, gives no range.
    EXPECT_EQ(vad.findLongestSilence({true, true}), std::nullopt);
    EXPECT_EQ(vad.findLongestSilence({}), std::nullopt);
}

TEST(VADAudioChunkerTest, OneWindowOrLessIsOneChunkWithoutDetection) {
    const auto vad = std::make_shared<CountingVAD>();
    VADAudioChunker chunker(16000, vad);
    const std::vector<float> samples = tone(480000);
    // 480 000 samples fill exactly one window, so the whole input comes back as one chunk and the
    // detector is never asked.
    const auto chunks = chunker.chunkAll(samples, 480000, std::nullopt);
    EXPECT_EQ(ranges(chunks, samples), (Ranges{{0, 480000}}));
    EXPECT_EQ(vad->calls, 0);
}

TEST(VADAudioChunkerTest, ContinuousSpeechIsCutAtWindowLengths) {
    const std::vector<float> samples = tone(1000000);
    // The tone has no silent frame, so each cut falls on a window boundary and the last chunk
    // keeps the 40 000-sample rest.
    const auto chunks = VADAudioChunker().chunkAll(samples, 480000, std::nullopt);
    EXPECT_EQ(ranges(chunks, samples), (Ranges{{0, 480000}, {480000, 960000}, {960000, 1000000}}));
}

TEST(VADAudioChunkerTest, CutsInTheMiddleOfThePauseInTheSecondHalf) {
    std::vector<float> samples = tone(500000);
    std::fill(samples.begin() + 300000, samples.begin() + 320000, 0.0f);
    parlet::testing::LogCapture log;
    // The chunker writes its found chunks at debug level, so the level must be raised for the
    // capture to see them.
    korvan::Logging::shared().logLevel = korvan::LogLevel::debug;
    const auto chunks = VADAudioChunker().chunkAll(samples, 480000, std::nullopt);
    // Frames counted from the window's middle (240 000): 38 … 49 are silent (frame 37 still
    // holds tone), so the cut falls on frame 44.
    EXPECT_EQ(ranges(chunks, samples), (Ranges{{0, 310400}, {310400, 500000}}));
    // 310 400 / 16 000 = 19.40 s and 500 000 / 16 000 = 31.25 s, printed with two decimals.
    EXPECT_EQ(log.linesContaining("Found chunk from 0.00 to 19.40").size(), 1u);
    EXPECT_EQ(log.linesContaining("Found chunk from 19.40 to 31.25").size(), 1u);
}

TEST(VADAudioChunkerTest, ASilentSecondHalfIsCutInItsMiddle) {
    std::vector<float> samples = tone(600000);
    // Exactly at the threshold counts as silence.
    std::fill(samples.begin() + 240000, samples.begin() + 480000, 0.02f);
    const auto chunks = VADAudioChunker().chunkAll(samples, 480000, std::nullopt);
    // The silence covers 240 000–480 000, the whole second half of the first window, so the cut
    // lands in its middle at 360 000.
    EXPECT_EQ(ranges(chunks, samples), (Ranges{{0, 360000}, {360000, 600000}}));
}

TEST(VADAudioChunkerTest, ARemainderShorterThanThePaddingIsLeftOut) {
    const std::vector<float> samples = tone(480000 + 10000);
    // The 10 000 samples past the first window produce no chunk of their own.
    const auto chunks = VADAudioChunker().chunkAll(samples, 480000, std::nullopt);
    EXPECT_EQ(ranges(chunks, samples), (Ranges{{0, 480000}}));
}

TEST(VADAudioChunkerTest, ClipTimestampsLimitTheChunkedRange) {
    const std::vector<float> samples = tone(1000000);
    DecodingOptions options;
    options.clipTimestamps = {10.0f, 20.0f, 40.0f};
    // The timestamps pair up as 10–20 s, which is 160 000–320 000, and an unpaired 40 s that runs
    // to the input's end at 640 000–1 000 000.
    const auto chunks = VADAudioChunker().chunkAll(samples, 480000, options);
    EXPECT_EQ(ranges(chunks, samples), (Ranges{{160000, 320000}, {640000, 1000000}}));
}

// Builds a result whose first segment has one word spanning [start, end], and whose second segment
// follows at [end, end + 1] with no words, so the shift is checked on both kinds.
std::shared_ptr<TranscriptionResult> resultWithSegment(float start, float end) {
    TranscriptionSegment segment;
    segment.seek = 0;
    segment.start = start;
    segment.end = end;
    segment.words = std::vector<WordTiming>{{" a", {1}, start, end, 0.9f}};
    TranscriptionSegment withoutWords;
    withoutWords.start = end;
    withoutWords.end = end + 1;
    return std::make_shared<TranscriptionResult>("a", std::vector{segment, withoutWords}, "cs",
                                                 TranscriptionTimings());
}

TEST(VADAudioChunkerTest, ShiftsChunkResultsOntoTheInputTimeLineAndDropsFailedChunks) {
    const std::vector<float> samples(100, 0.0f);
    const std::vector<AudioChunk> chunks = {
        {0, std::span<const float>(samples)},
        {160000, std::span<const float>(samples)},
        {480000, std::span<const float>(samples)},
    };
    const auto first = resultWithSegment(1.0f, 2.0f);
    const auto third = resultWithSegment(0.5f, 1.5f);
    // The failing outcome at index 1 must be dropped, so two results survive.
    const std::vector<TranscriptionOutcome> outcomes = {
        TranscriptionOutcome::success({first}),
        TranscriptionOutcome::failure(
            std::make_exception_ptr(WhisperError::transcriptionFailed("chunk broke"))),
        TranscriptionOutcome::success({third}),
    };
    parlet::testing::LogCapture log;
    korvan::Logging::shared().logLevel = korvan::LogLevel::debug;

    const TranscriptionResults results =
        VADAudioChunker().updateSeekOffsetsForResults(outcomes, chunks);

    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0], first);
    EXPECT_EQ(results[1], third);
    EXPECT_EQ(first->seekTime(), 0.0f);
    // The third chunk starts at 480 000 samples, which is 30 s, so every time inside it moves by
    // 30 s: 0.5 becomes 30.5 and 1.5 becomes 31.5.
    EXPECT_EQ(third->seekTime(), 30.0f);
    const auto segments = third->segments();
    // A segment's seek becomes its chunk's sample offset.
    EXPECT_EQ(segments[0].seek, 480000);
    EXPECT_FLOAT_EQ(segments[0].start, 30.5f);
    EXPECT_FLOAT_EQ(segments[0].end, 31.5f);
    EXPECT_FLOAT_EQ((*segments[0].words)[0].start, 30.5f);
    EXPECT_FLOAT_EQ((*segments[0].words)[0].end, 31.5f);
    EXPECT_FLOAT_EQ(segments[1].start, 31.5f);
    // A segment without words stays without words after the shift.
    EXPECT_FALSE(segments[1].words.has_value());
    EXPECT_EQ(log.linesContaining("Error transcribing chunk 1: chunk broke").size(), 1u);
}

} // namespace
