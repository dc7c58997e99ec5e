/*
 * Drives TranscribeTask end to end with a decoder model that follows per-attempt token scripts, a
 * feature extractor that records each window it receives, and an encoder with fixed output. Each
 * test calls script first; it rebuilds the model, decoder, extractor and task around the fixture's
 * shared progress and tokenizer. The test then runs numbered samples and checks the windows the
 * extractor saw, the segments, the timings, the progress and the captured log lines. Because each
 * sample equals its index plus one, a window's first sample reveals its offset and its used length
 * reveals where the zero padding starts. The tests cover seeking, temperature fallback, word
 * alignment, clip ranges, error cases, cancellation and the temperature schedule.
 */
#include "decoding/TranscribeTaskFakes.h"
#include "engine/core/Logging.h"
#include "engine/decoding/TranscribeTask.h"
#include "engine/records/WhisperError.h"
#include "tokenizer/TokenizerFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <thread>

using namespace parlet;
using parlet::testing::AttemptScriptedDecoderModel;
using parlet::testing::FixedAudioEncoder;
using parlet::testing::LogCapture;
using parlet::testing::RecordingFeatureExtractor;
using parlet::testing::ScriptedAttempt;
using parlet::testing::timestamp;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Token ids that the expected token lists below use; eot matches the id the scripted model
// predicts once an attempt's script runs out.
constexpr int sot = 50258;
constexpr int en = 50259;
constexpr int transcribe = 50359;
constexpr int eot = 50257;

// Fails the test unless the text encodes to exactly one token, so each scripted word is a single
// step.
int single(const std::string& text) {
    const auto ids = tokenizer_fixture::whisperTokenizer().encode(text);
    EXPECT_EQ(ids.size(), 1u) << text;
    return static_cast<int>(ids.front());
}

// Samples numbered from 1, so that every window shows where it starts and where padding begins.
std::vector<float> numberedSamples(int64_t count) {
    // Values start at 1 so no real sample is zero. firstSample − 1 is then the window's offset,
    // and the first trailing zero marks the padding.
    std::vector<float> samples(static_cast<std::size_t>(count));
    for (int64_t i = 0; i < count; ++i) {
        samples[i] = static_cast<float>(i + 1);
    }
    return samples;
}

class TranscribeTaskTest : public ::testing::Test {
protected:
    // Must run before task is used. Every call replaces the model, decoder, extractor and task, so
    // attempt counts and recorded windows start over.
    void script(std::vector<ScriptedAttempt> attempts) {
        model = std::make_shared<AttemptScriptedDecoderModel>(std::move(attempts));
        decoder = std::make_shared<TextDecoder>();
        decoder->setModel(model);
        decoder->setTokenizer(tokenizer);
        decoder->setIsModelMultilingual(true);
        extractor = std::make_shared<RecordingFeatureExtractor>(progress);
        task = std::make_unique<TranscribeTask>(
            TranscriptionTimings(), progress, nullptr, std::make_shared<FixedAudioEncoder>(),
            extractor, std::make_shared<SegmentSeeker>(), decoder, tokenizer);
    }

    // The aliasing constructor with an empty owner gives a non-owning pointer to the fixture
    // tokenizer; releasing it never deletes that object.
    std::shared_ptr<const WhisperTokenizer> tokenizer{std::shared_ptr<void>(),
                                                      &tokenizer_fixture::whisperTokenizer()};
    std::shared_ptr<korvan::Progress> progress = std::make_shared<korvan::Progress>();
    std::shared_ptr<AttemptScriptedDecoderModel> model;
    std::shared_ptr<TextDecoder> decoder;
    std::shared_ptr<RecordingFeatureExtractor> extractor;
    std::unique_ptr<TranscribeTask> task;
};

struct ExpectedSegment {
    float start;
    float end;
    std::vector<int> tokens;
};

// Window 1 ends on timestamp 4.5 s, so the seek becomes 72000. Window 2 ends with a single
// timestamp, so the seek moves a whole window to 72000 + 480000 = 552000. Window 3 ends with a
// repeated 1.0 s timestamp, so the seek becomes 552000 + 16000 = 568000. Window 4 reaches the 45 s
// end, since 35.5 + 9.5 = 45.0.
TEST_F(TranscribeTaskTest, WalksTheAudioInWindowsFromSeekPointToSeekPoint) {
    const int one = single(" one"), two = single(" two"), three = single(" three"),
              four = single(" four"), five = single(" five");
    script({
        {{one, timestamp(2.0), timestamp(2.0), two, timestamp(4.5), eot}},
        {{three, timestamp(10.0), eot}},
        {{four, timestamp(1.0), timestamp(1.0), eot}},
        {{five, timestamp(9.5), eot}},
    });
    std::vector<std::vector<TranscriptionSegment>> discovered;
    task->segmentDiscoveryCallback = [&](const std::vector<TranscriptionSegment>& segments) {
        discovered.push_back(segments);
    };
    std::atomic<int> steps{0};
    const auto samples = numberedSamples(720000); // 45 s

    const auto result = task->run(samples, std::nullopt, [&](const TranscriptionProgress& p) {
        EXPECT_GE(p.windowId, 0);
        EXPECT_LE(p.windowId, 4);
        ++steps;
        return std::optional<bool>();
    });

    // Windows at 0, at the final timestamp 4.5 s, at the end of an unsliced 30 s window, at the
    // start of the last unfinished segment; the last two are shorter and padded.
    const auto windows = extractor->windows();
    // Used lengths are what remains of the 720000 samples from each seek: 720000 − 552000 = 168000
    // and 720000 − 568000 = 152000.
    ASSERT_EQ(windows.size(), 4u);
    const std::vector<std::pair<float, int64_t>> expectedWindows = {
        {1.0f, 480000}, {72001.0f, 480000}, {552001.0f, 168000}, {568001.0f, 152000}};
    // Progress is read when each window reaches the extractor, so it equals that window's seek.
    const std::vector<int64_t> expectedProgress = {0, 72000, 552000, 568000};
    for (std::size_t i = 0; i < windows.size(); ++i) {
        EXPECT_EQ(windows[i].firstSample, expectedWindows[i].first) << i;
        EXPECT_EQ(windows[i].length, 480000) << i;
        EXPECT_EQ(windows[i].usedLength, expectedWindows[i].second) << i;
        EXPECT_EQ(windows[i].completedUnits, expectedProgress[i]) << i;
    }

    // Segment times are the window start plus the timestamps: the third is 4.5 to 4.5 + 10 = 14.5,
    // and the fourth starts at 552000 / 16000 = 34.5. Only segments whose window ended on a single
    // timestamp keep eot in their tokens.
    const std::vector<ExpectedSegment> expected = {
        {0.0f, 2.0f, {sot, en, transcribe, timestamp(0), one, timestamp(2.0)}},
        {2.0f, 4.5f, {timestamp(2.0), two, timestamp(4.5)}},
        {4.5f, 14.5f, {sot, en, transcribe, timestamp(0), three, timestamp(10.0), eot}},
        {34.5f, 35.5f, {sot, en, transcribe, timestamp(0), four, timestamp(1.0)}},
        {35.5f, 45.0f, {sot, en, transcribe, timestamp(0), five, timestamp(9.5), eot}},
    };
    const auto segments = result->segments();
    ASSERT_EQ(segments.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(segments[i].id, static_cast<int64_t>(i));
        EXPECT_FLOAT_EQ(segments[i].start, expected[i].start);
        EXPECT_FLOAT_EQ(segments[i].end, expected[i].end);
        EXPECT_EQ(segments[i].tokens, expected[i].tokens);
        EXPECT_EQ(segments[i].temperature, 0.0f);
        EXPECT_FALSE(segments[i].words.has_value());
    }
    EXPECT_EQ(segments[2].seek, 72000);
    // The callback fires once per window; the first window gives two segments, and segment ids run
    // on across windows, so the last window starts at id 4.
    ASSERT_EQ(discovered.size(), 4u);
    EXPECT_EQ(discovered[0].size(), 2u);
    EXPECT_EQ(discovered[3].front().id, 4);

    EXPECT_EQ(result->text(), "one two three four five");
    EXPECT_EQ(result->language(), "en");
    EXPECT_FALSE(result->seekTime().has_value());
    const TranscriptionTimings timings = result->timings();
    EXPECT_EQ(timings.inputAudioSeconds, 45.0);
    EXPECT_EQ(timings.totalAudioProcessingRuns, 4);
    EXPECT_EQ(timings.totalLogmelRuns, 4);
    EXPECT_EQ(timings.totalEncodingRuns, 4);
    EXPECT_EQ(timings.totalDecodingWindows, 4);
    EXPECT_EQ(timings.totalDecodingFallbacks, 0);
    EXPECT_GT(timings.totalDecodingLoops, 0);
    EXPECT_GT(timings.fullPipeline, 0);
    EXPECT_LE(timings.pipelineStart, timings.firstTokenTime);
    EXPECT_EQ(progress->totalUnitCount(), 720000);
    EXPECT_EQ(progress->completedUnitCount(), 720000);

    // Progress reports run on the decoder's own thread; wait for them before the locals go.
    for (int i = 0; i < 2000 && steps.load() < timings.totalDecodingLoops; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GT(steps.load(), 0);
}

TEST_F(TranscribeTaskTest, RepetitiveTextFallsBackToTheNextTemperature) {
    const int again = single(" again");
    const int done = single(" done");
    // Sixty repeats of one token compress well, so the temperature 0 attempt fails the
    // compression-ratio check and the second scripted attempt, decoded at temperature 0.2, is
    // kept.
    ScriptedAttempt repetitive{std::vector<int>(60, again)};
    repetitive.tokens.push_back(timestamp(5.0));
    script({repetitive, {{done, timestamp(5.0), eot}}});
    LogCapture log;

    const auto samples = numberedSamples(160000);
    const auto result = task->run(samples);

    EXPECT_EQ(model->startedAttempts(), 2);
    const auto segments = result->segments();
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_THAT(segments[0].tokens,
                ElementsAre(sot, en, transcribe, timestamp(0), done, timestamp(5.0), eot));
    EXPECT_FLOAT_EQ(segments[0].temperature, 0.2f);
    EXPECT_LT(segments[0].compressionRatio, 2.4f);
    EXPECT_EQ(result->timings().totalDecodingFallbacks, 0); // the index of the failed attempt
    // Only one fallback is logged, named after the check that failed.
    EXPECT_THAT(log.linesContaining("Fallback #"),
                ElementsAre("Fallback #1 (compressionRatioThreshold)"));
    EXPECT_GT(result->timings().decodingFallback, 0);
}

// Three fallbacks give the temperatures 0, 0.2, 0.4 and 0.6. The model repeats its one repetitive
// script, so all four attempts fail, and the last one is kept at 0.6 with the counter at its
// index, 3.
TEST_F(TranscribeTaskTest, WhenEveryTemperatureFailsTheLastAttemptIsKept) {
    ScriptedAttempt repetitive{std::vector<int>(60, single(" again"))};
    script({repetitive});
    LogCapture log;
    DecodingOptions options;
    options.temperatureFallbackCount = 3;

    const auto samples = numberedSamples(160000);
    const auto result = task->run(samples, options);

    EXPECT_EQ(model->startedAttempts(), 4);
    EXPECT_EQ(log.linesContaining("Fallback #").size(), 4u);
    EXPECT_THAT(log.linesContaining("Fallback #4"),
                ElementsAre("Fallback #4 (compressionRatioThreshold)"));
    const auto segments = result->segments();
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_FLOAT_EQ(segments[0].temperature, 0.6f);
    EXPECT_GT(segments[0].compressionRatio, 2.4f);
    EXPECT_EQ(result->timings().totalDecodingFallbacks, 3);
}

// Segment and word times follow the alignment frames rather than the 0.16 timestamp: frame 1 gives
// 0.02 s, so each frame is 20 ms. Hello spans frames 1–2 (0.02–0.06) and world spans frames 4–5
// (0.08–0.12). The punctuation is joined to the word before it.
TEST_F(TranscribeTaskTest, WordTimingsComeFromTheAlignmentOfEveryWindow) {
    const int hello = single(" Hello"), comma = single(","), world = single(" world"),
              stop = single(".");
    // Prompt rows 1–3 on frame 0, Hello frames 1–2, the comma frame 3, world 4–5, the full stop
    // 6, the closing timestamp 7; rows 0 and 9 are never written.
    ScriptedAttempt attempt{
        {hello, comma, world, stop, timestamp(0.16)},
        {{1, {0}}, {2, {0}}, {3, {0}}, {4, {1, 2}}, {5, {3}}, {6, {4, 5}}, {7, {6}}, {8, {7}}}};
    script({attempt});
    DecodingOptions options;
    options.wordTimestamps = true;

    // The window ends on a single timestamp, so the seek jumps the full 30 s. The second window
    // reuses the same script, because the last attempt repeats, and its times shift by 30 s.
    const auto samples = numberedSamples(560000); // 35 s: a full window and a 5 s one
    const auto result = task->run(samples, options);

    const auto segments = result->segments();
    ASSERT_EQ(segments.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const float offset = i == 0 ? 0.0f : 30.0f;
        EXPECT_NEAR(segments[i].start, offset + 0.02f, 1e-5f);
        EXPECT_NEAR(segments[i].end, offset + 0.12f, 1e-5f);
        ASSERT_TRUE(segments[i].words.has_value());
        const auto& words = *segments[i].words;
        ASSERT_EQ(words.size(), 2u);
        EXPECT_EQ(words[0].word, " Hello,");
        EXPECT_THAT(words[0].tokens, ElementsAre(hello, comma));
        EXPECT_NEAR(words[0].start, offset + 0.02f, 1e-5f);
        EXPECT_NEAR(words[0].end, offset + 0.06f, 1e-5f);
        EXPECT_EQ(words[1].word, " world.");
        EXPECT_THAT(words[1].tokens, ElementsAre(world, stop));
        EXPECT_NEAR(words[1].start, offset + 0.08f, 1e-5f);
        EXPECT_NEAR(words[1].end, offset + 0.12f, 1e-5f);
        EXPECT_FLOAT_EQ(words[1].probability, 1.0f);
    }
    EXPECT_EQ(result->timings().totalTimestampAlignmentRuns, 2);
    EXPECT_EQ(extractor->windows().size(), 2u);
    EXPECT_EQ(result->allWords().size(), 4u);
}

TEST_F(TranscribeTaskTest, ClipTimestampsLimitTheDecodedSamples) {
    script({{{single(" clip"), timestamp(3.0), eot}}});
    DecodingOptions options;
    // Samples 80000 to 160000 (5 s to 10 s) are decoded, so the single window starts at value
    // 80001 and uses 80000 samples. The segment runs from 5.0 to 5.0 + 3.0.
    options.clipTimestamps = {5.0f, 10.0f};

    const auto samples = numberedSamples(320000); // 20 s
    const auto result = task->run(samples, options);

    const auto windows = extractor->windows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].firstSample, 80001.0f);
    EXPECT_EQ(windows[0].usedLength, 80000);
    // The input seconds are counted from the clip start to the end of the samples: 20 − 5 = 15.
    EXPECT_EQ(result->timings().inputAudioSeconds, 15.0);
    ASSERT_EQ(result->segments().size(), 1u);
    EXPECT_FLOAT_EQ(result->segments()[0].start, 5.0f);
    EXPECT_FLOAT_EQ(result->segments()[0].end, 8.0f);
    EXPECT_EQ(progress->completedUnitCount(), progress->totalUnitCount());
    EXPECT_EQ(progress->totalUnitCount(), 80000);
}

TEST_F(TranscribeTaskTest, ShortInputsGiveAnEmptyResultAndBadClipsFail) {
    script({{{single(" never"), eot}}});
    // 15000 samples (under 1 s) return an empty English result without any decoding attempt.
    const auto shortInput = numberedSamples(15000);
    const auto empty = task->run(shortInput);
    EXPECT_EQ(empty->text(), "");
    EXPECT_EQ(empty->language(), "en");
    EXPECT_TRUE(empty->segments().empty());
    EXPECT_EQ(model->startedAttempts(), 0);

    // A clip past the end of the samples leaves no window to pad.
    DecodingOptions options;
    options.clipTimestamps = {5.0f, 10.0f};
    // 32000 samples are 2 s, so a clip starting at 5 s leaves nothing to decode and the run throws
    // transcriptionFailed.
    const auto samples = numberedSamples(32000);
    try {
        task->run(samples, options);
        FAIL() << "decoded a clip beyond the samples";
    } catch (const WhisperError& error) {
        EXPECT_EQ(error.errorCase(), WhisperError::Case::transcriptionFailed);
        EXPECT_EQ(error.message(), "Audio samples are nil");
    }
}

TEST_F(TranscribeTaskTest, AWindowThatDoesNotMoveTheSeekStillEndsTheLoop) {
    // A pair of zero timestamps right away: the seek point is the window's own start.
    script({{{timestamp(0), eot}}});
    DecodingOptions options;
    options.temperatureFallbackCount = 0;
    const auto samples = numberedSamples(320000);

    // Although the seek stays at the window start, the loop still ends after one window and marks
    // all 320000 samples as done.
    const auto result = task->run(samples, options);

    EXPECT_EQ(extractor->windows().size(), 1u);
    EXPECT_EQ(progress->completedUnitCount(), 320000);
    ASSERT_EQ(result->segments().size(), 1u);
}

TEST_F(TranscribeTaskTest, CancellationAndMissingComponentsEndTheRun) {
    script({{{single(" never"), eot}}});
    korvan::CancellationToken cancellation;
    // The token is cancelled before run starts, so run throws CancellationError. None of the three
    // failures below reaches the model, as the final check on attempt counts shows.
    cancellation.cancel();
    const auto samples = numberedSamples(160000);
    EXPECT_THROW(task->run(samples, std::nullopt, {}, cancellation), korvan::CancellationError);

    task->setTokenizer(nullptr);
    try {
        task->run(samples);
        FAIL() << "ran without a tokenizer";
    } catch (const WhisperError& error) {
        EXPECT_EQ(error.errorCase(), WhisperError::Case::tokenizerUnavailable);
    }
    // Built with no progress object and no decoder, so run reports modelsUnavailable.
    TranscribeTask withoutDecoder(TranscriptionTimings(), nullptr, nullptr,
                                  std::make_shared<FixedAudioEncoder>(), extractor,
                                  std::make_shared<SegmentSeeker>(), nullptr, tokenizer);
    try {
        withoutDecoder.run(samples);
        FAIL() << "ran without a decoder";
    } catch (const WhisperError& error) {
        EXPECT_EQ(error.errorCase(), WhisperError::Case::modelsUnavailable);
    }
    EXPECT_EQ(model->startedAttempts(), 0);
}

// Default options give six temperatures from 0 to 1.0 in steps of 0.2, each rounded through
// Float16; a fallback count of −1 gives an empty schedule.
TEST(TemperatureSchedule, StepsAreComputedInHalfPrecision) {
    DecodingOptions options;
    const auto schedule = temperatureSchedule(options);
    ASSERT_EQ(schedule.size(), 6u);
    EXPECT_EQ(schedule[0], 0.0f);
    EXPECT_EQ(schedule[1], static_cast<float>(korvan::Float16(0.2f)));
    EXPECT_EQ(schedule[2], static_cast<float>(korvan::Float16(0.4f)));
    EXPECT_NEAR(schedule[3], 0.6f, 1e-3f);
    EXPECT_EQ(schedule[5], 1.0f);
    options.temperatureFallbackCount = -1;
    EXPECT_TRUE(temperatureSchedule(options).empty());
}

} // namespace
