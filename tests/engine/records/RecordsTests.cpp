/*
 * Unit tests for the record types. They cover DecodingOptions defaults, the rule deriving
 * detectLanguage, the conversion of clip times into sample ranges, enum text forms, the rates
 * derived from TranscriptionTimings, empty decoding results, word collection and locked properties
 * of TranscriptionResult, equality and hashing, and WhisperError messages and logging. Two tests
 * set the shared logger and put it back to no callback and LogLevel::none before they finish, so
 * later tests see a silent logger.
 */
#include "engine/core/Logging.h"
#include "engine/records/Models.h"
#include "engine/records/WhisperError.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <thread>
#include <unordered_set>

namespace parlet {
namespace {

TEST(DecodingOptionsTest, DefaultsAndResolvedArguments) {
    DecodingOptions o;
    EXPECT_FALSE(o.verbose);
    EXPECT_EQ(o.task, DecodingTask::transcribe);
    EXPECT_EQ(o.language, std::nullopt);
    EXPECT_EQ(o.temperature, 0.0f);
    EXPECT_EQ(o.temperatureIncrementOnFallback, 0.2f);
    EXPECT_EQ(o.temperatureFallbackCount, 5);
    EXPECT_EQ(o.sampleLength, 224);
    EXPECT_EQ(o.topK, 5);
    EXPECT_TRUE(o.usePrefillPrompt);
    EXPECT_TRUE(o.usePrefillCache);
    EXPECT_FALSE(o.detectLanguage);
    EXPECT_FALSE(o.skipSpecialTokens);
    EXPECT_FALSE(o.withoutTimestamps);
    EXPECT_FALSE(o.wordTimestamps);
    EXPECT_EQ(o.maxInitialTimestamp, std::nullopt);
    EXPECT_EQ(o.maxWindowSeek, std::nullopt);
    EXPECT_TRUE(o.clipTimestamps.empty());
    EXPECT_EQ(o.windowClipTime, 1.0f);
    EXPECT_EQ(o.promptTokens, std::nullopt);
    EXPECT_EQ(o.prefixTokens, std::nullopt);
    EXPECT_FALSE(o.suppressBlank);
    EXPECT_TRUE(o.supressTokens.empty());
    EXPECT_EQ(o.compressionRatioThreshold, std::optional(2.4f));
    EXPECT_EQ(o.logProbThreshold, std::optional(-1.0f));
    EXPECT_EQ(o.firstTokenLogProbThreshold, std::optional(-1.5f));
    EXPECT_EQ(o.noSpeechThreshold, std::optional(0.6f));
    EXPECT_EQ(o.concurrentWorkerCount, 16);
    EXPECT_EQ(o.chunkingStrategy, std::nullopt);

    // Leaving `detectLanguage` out makes it follow `usePrefillPrompt`; a given value wins.
    EXPECT_TRUE(DecodingOptions{.usePrefillPrompt = false}.detectLanguage);
    EXPECT_FALSE(
        (DecodingOptions{.usePrefillPrompt = false, .detectLanguage = false}.detectLanguage));
    EXPECT_TRUE((DecodingOptions{.usePrefillPrompt = true, .detectLanguage = true}.detectLanguage));
}

// Times in seconds become frames at 16000 per second and are paired as (start, end). An odd last
// start ends at contentFrames, and an empty list gives {0, contentFrames}. For {0.5, 1.0, 3.0}
// with 96000 frames this gives 8000–16000, and then 48000 runs to 96000.
TEST(DecodingOptionsTest, PrepareSeekClips) {
    struct Case {
        std::vector<float> clipTimestamps;
        int64_t contentFrames;
        std::vector<SeekClip> expected;
    };
    // When the list pairs up completely, contentFrames is ignored: {1.0, 2.5} gives 16000–40000
    // even though the content has only 1000 frames.
    const Case cases[] = {
        {{}, 1000, {{0, 1000}}},
        {{1.0f}, 1000, {{16000, 1000}}},
        {{1.0f, 2.5f}, 1000, {{16000, 40000}}},
        {{0.5f, 1.0f, 3.0f}, 96000, {{8000, 16000}, {48000, 96000}}},
        // Halves of a sample round away from zero.
        {{0.00003125f, -0.00003125f}, 10, {{1, -1}}},
    };
    for (const Case& c : cases) {
        DecodingOptions options{.clipTimestamps = c.clipTimestamps};
        EXPECT_EQ(options.prepareSeekClips(c.contentFrames), c.expected)
            << korvan::describe(c.clipTimestamps);
    }
}

// A NaN start becomes 0 and an infinite end becomes a value above 2^62, instead of the conversion
// going undefined. The two times still form one pair.
TEST(DecodingOptionsTest, PrepareSeekClipsSurvivesUnusableTimes) {
    DecodingOptions options{.clipTimestamps = {std::numeric_limits<float>::quiet_NaN(),
                                               std::numeric_limits<float>::infinity()}};
    auto clips = options.prepareSeekClips(100);
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0].first, 0);
    EXPECT_GT(clips[0].second, int64_t{1} << 62);
}

// Raw values match only exactly: "VAD" and the empty string both give nullopt.
TEST(RecordTextFormsTest, CasesAndTexts) {
    EXPECT_EQ(description(DecodingTask::transcribe), "transcribe");
    EXPECT_EQ(description(DecodingTask::translate), "translate");
    EXPECT_EQ(allDecodingTasks.size(), 2u);
    EXPECT_EQ(chunkingStrategyFromRawValue("none"), ChunkingStrategy::none);
    EXPECT_EQ(chunkingStrategyFromRawValue("vad"), ChunkingStrategy::vad);
    EXPECT_EQ(chunkingStrategyFromRawValue("VAD"), std::nullopt);
    EXPECT_EQ(chunkingStrategyFromRawValue(""), std::nullopt);
    EXPECT_EQ(description(TranscriptionState::convertingAudio), "Converting Audio");
    EXPECT_EQ(description(TranscriptionState::transcribing), "Transcribing");
    EXPECT_EQ(description(TranscriptionState::finished), "Finished");
}

// A fresh record marks its start times with the largest double. inputAudioSeconds starts at 0.001,
// so with no pipeline time the ratios are 0 / 0.001 = 0 and 0.001 / 0 = infinity.
TEST(TranscriptionTimingsTest, FreshRecordAndDerivedValues) {
    TranscriptionTimings fresh;
    EXPECT_EQ(fresh.pipelineStart, std::numeric_limits<double>::max());
    EXPECT_EQ(fresh.firstTokenTime, std::numeric_limits<double>::max());
    EXPECT_EQ(fresh.inputAudioSeconds, 0.001);
    EXPECT_EQ(fresh.realTimeFactor(), 0.0);
    EXPECT_EQ(fresh.speedFactor(), std::numeric_limits<double>::infinity());

    // tokensPerSecond is 300 loops / 4 s = 75. realTimeFactor is 4 s / 20 s = 0.2. speedFactor is
    // 20 / 4 = 5.
    TranscriptionTimings run{.totalDecodingLoops = 300, .fullPipeline = 4};
    run.inputAudioSeconds = 20;
    EXPECT_DOUBLE_EQ(run.tokensPerSecond(), 75);
    EXPECT_DOUBLE_EQ(run.realTimeFactor(), 0.2);
    EXPECT_DOUBLE_EQ(run.speedFactor(), 5);
}

TEST(DecodingResultTest, EmptyResults) {
    DecodingResult empty = DecodingResult::emptyResults();
    EXPECT_TRUE(empty.language.empty());
    EXPECT_TRUE(empty.languageProbs.empty());
    EXPECT_TRUE(empty.tokens.empty());
    EXPECT_TRUE(empty.tokenLogProbs.empty());
    EXPECT_TRUE(empty.text.empty());
    EXPECT_EQ(empty.avgLogProb, 0);
    EXPECT_EQ(empty.noSpeechProb, 0);
    EXPECT_EQ(empty.temperature, 0);
    EXPECT_EQ(empty.compressionRatio, 0);
    // The pointer-like cache, timings and fallback members all test false.
    EXPECT_FALSE(empty.cache || empty.timings || empty.fallback);
}

WordTiming word(std::string text, float start, float end) {
    return {
        .word = std::move(text), .tokens = {1}, .start = start, .end = end, .probability = 0.9f};
}

// allWords joins words in segment order. It passes over a segment whose words is nullopt and one
// whose list is empty, so only " a", " b" and " c" remain.
TEST(TranscriptionResultTest, AllWordsSkipsSegmentsWithoutWords) {
    TranscriptionSegment first{.id = 0, .words = std::vector{word(" a", 0, 1), word(" b", 1, 2)}};
    TranscriptionSegment bare{.id = 1};
    TranscriptionSegment emptyWords{.id = 2, .words = std::vector<WordTiming>{}};
    TranscriptionSegment last{.id = 3, .words = std::vector{word(" c", 5, 6)}};
    TranscriptionResult result("a b c", {first, bare, emptyWords, last}, "en", {});
    EXPECT_EQ(result.allWords(),
              (std::vector{word(" a", 0, 1), word(" b", 1, 2), word(" c", 5, 6)}));
    // duration is end minus start: 2 - 1.25 = 0.75, and 4.5 - 3 = 1.5.
    EXPECT_FLOAT_EQ(word(" a", 1.25f, 2).duration(), 0.75f);
    EXPECT_FLOAT_EQ((TranscriptionSegment{.start = 3, .end = 4.5f}.duration()), 1.5f);
}

TEST(TranscriptionResultTest, PropertiesAreSharedAndIndependentlyLocked) {
    auto result = std::make_shared<TranscriptionResult>("", std::vector<TranscriptionSegment>{},
                                                        "en", TranscriptionTimings{});
    EXPECT_EQ(result->seekTime(), std::nullopt);
    // The writer changes text and seekTime while the main thread reads text and sets language.
    // Each property has its own lock, so none of them tears.
    std::thread writer([result] {
        for (int i = 0; i < 2000; ++i) {
            result->setText(std::string(i % 50, 'x'));
            result->setSeekTime(static_cast<float>(i));
        }
    });
    for (int i = 0; i < 2000; ++i) {
        std::string text = result->text();
        // Every read sees one whole written value.
        EXPECT_EQ(text.find_first_not_of('x'), std::string::npos);
        result->setLanguage(i % 2 ? "cs" : "en");
    }
    writer.join();
    // The last write is i = 1999, so seekTime is 1999 and the text is 1999 % 50 = 49 'x's.
    EXPECT_EQ(result->seekTime(), std::optional(1999.0f));
    EXPECT_EQ(result->text(), std::string(1999 % 50, 'x'));

    TranscriptionResultStruct values = result->values();
    EXPECT_EQ(values.text, result->text());
    // The last setLanguage call is at i = 1999, which is odd, so the snapshot holds "cs".
    EXPECT_EQ(values.language, "cs");
}

TEST(RecordEqualityTest, SegmentsAndWordsCompareAndHashAllFields) {
    TranscriptionSegment a{.id = 1,
                           .seek = 16000,
                           .start = 1,
                           .end = 2,
                           .text = " hi",
                           .tokens = {50364, 220},
                           .tokenLogProbs = {{{50364, -0.1f}}}};
    TranscriptionSegment b = a;
    EXPECT_EQ(a, b);
    // Equal records must hash equally. Changing noSpeechProb or adding words breaks equality, so
    // every field takes part.
    EXPECT_EQ(std::hash<TranscriptionSegment>{}(a), std::hash<TranscriptionSegment>{}(b));
    b.noSpeechProb = 0.5f;
    EXPECT_NE(a, b);
    b = a;
    b.words = std::vector{word(" hi", 1, 2)};
    EXPECT_NE(a, b);

    std::unordered_set<WordTiming> words = {word(" a", 0, 1), word(" a", 0, 1), word(" b", 0, 1)};
    // Two of the three words are equal, so the set keeps two.
    EXPECT_EQ(words.size(), 2u);
}

TEST(WhisperErrorTest, CarriesMessageAndLogsDescription) {
    std::vector<std::string> lines;
    korvan::Logging::shared().loggingCallback = [&](const std::string& line) {
        lines.push_back(line);
    };
    korvan::Logging::shared().logLevel = korvan::LogLevel::error;

    WhisperError error = WhisperError::loadAudioFailed("Resource path does not exist /tmp/x.wav");
    EXPECT_EQ(error.errorCase(), WhisperError::Case::loadAudioFailed);
    // Creating the error logs nothing. Each what() call logs the message once at error level,
    // which is why two calls give two identical lines.
    EXPECT_TRUE(lines.empty());
    EXPECT_STREQ(error.what(), "Resource path does not exist /tmp/x.wav");
    EXPECT_STREQ(error.what(), "Resource path does not exist /tmp/x.wav");
    EXPECT_EQ(lines, (std::vector<std::string>(2, "Resource path does not exist /tmp/x.wav")));

    korvan::Logging::shared().loggingCallback = nullptr;
    korvan::Logging::shared().logLevel = korvan::LogLevel::none;

    EXPECT_EQ(WhisperError::tokenizerUnavailable().message(), "Tokenizer is unavailable");
    EXPECT_EQ(WhisperError::modelsUnavailable().message(), "Models are unavailable");
    EXPECT_EQ(WhisperError::decodingLogitsFailed().message(), "Unable to decode logits");
    // Errors compare equal only when both the case and the message match.
    EXPECT_EQ(WhisperError::transcriptionFailed("x"), WhisperError::transcriptionFailed("x"));
    EXPECT_FALSE(WhisperError::transcriptionFailed("x") == WhisperError::decodingFailed("x"));
    EXPECT_FALSE(WhisperError::transcriptionFailed("x") == WhisperError::transcriptionFailed("y"));

    try {
        throw WhisperError::segmentingFailed("Invalid alignment matrix shape");
    } catch (const std::exception& caught) {
        EXPECT_STREQ(caught.what(), "Invalid alignment matrix shape");
    }
}

} // namespace
} // namespace parlet
