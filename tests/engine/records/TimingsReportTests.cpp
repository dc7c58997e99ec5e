/*
 * Checks the text of TranscriptionResult::timingsReport and the log levels at which logTimings and
 * logSegments write. The fixture sends every logged line into a vector. sampleTimings is chosen so
 * that every row of the expected report comes out as round numbers over a 2-second pipeline.
 */
#include "engine/core/Logging.h"
#include "engine/records/Models.h"

#include <gtest/gtest.h>

namespace parlet {
namespace {

// A segment with only tokens set, so the total token count in the report is simply 3 + 4 = 7.
TranscriptionSegment segmentWithTokens(std::vector<int> tokens) {
    TranscriptionSegment segment;
    segment.tokens = std::move(tokens);
    return segment;
}

TranscriptionTimings sampleTimings() {
    TranscriptionTimings t;
    t.pipelineStart = 1000.0;
    t.firstTokenTime = 1000.75;
    t.inputAudioSeconds = 60.0;
    t.modelLoading = 1.25;
    t.prewarmLoadTime = 0.5;
    t.encoderLoadTime = 0.25;
    t.decoderLoadTime = 0.4;
    t.tokenizerLoadTime = 0.1;
    t.audioLoading = 0.5;
    t.audioProcessing = 0.1;
    t.logmels = 0.2;
    t.encoding = 0.4;
    t.prefill = 0.02;
    t.decodingInit = 0.01;
    t.decodingLoop = 1.5;
    t.decodingPredictions = 1.0;
    t.decodingFiltering = 0.1;
    t.decodingSampling = 0.05;
    t.decodingFallback = 0.25;
    t.decodingWindowing = 0.16;
    t.decodingKvCaching = 0.08;
    t.decodingWordTimestamps = 0.0;
    t.decodingNonPrediction = 0.3;
    t.totalAudioProcessingRuns = 2;
    t.totalLogmelRuns = 2;
    t.totalEncodingRuns = 2;
    t.totalDecodingLoops = 100;
    t.totalKVUpdateRuns = 100;
    t.totalTimestampAlignmentRuns = 0;
    t.totalDecodingFallbacks = 1;
    t.totalDecodingWindows = 2;
    t.fullPipeline = 2.0;
    return t;
}

// Each row shows seconds × 1000 as ms, that value divided by its run count, and its share of
// fullPipeline. Audio Load is 0.5 s → 500 ms over 1 run, 25% of 2000 ms. Decoding is 1.0 s over
// 100 loops → 10 ms/run, 50%. Windowing is 160 ms over 2 windows → 80 ms/run. Word Timestamps has
// 0 runs and prints 0.00 ms/run. Below the line: the average per window is 1.5 / 2 = 0.75. Time to
// first token is 1000.75 - 1000. Tokens per second is 100 loops / 2 s = 50. Real time factor is 2
// / 60 = 0.033, and speed factor is 60 / 2 = 30.
const char* const expectedReport = R"(---- Transcription Timings ----
Audio Load:            500.00 ms /      1 runs (  500.00 ms/run) 25.00%
Audio Processing:      100.00 ms /      2 runs (   50.00 ms/run)  5.00%
Mels:                  200.00 ms /      2 runs (  100.00 ms/run) 10.00%
Encoding:              400.00 ms /      2 runs (  200.00 ms/run) 20.00%
Matrices Init:          10.00 ms /      1 runs (   10.00 ms/run)  0.50%
Prefill:                20.00 ms /      1 runs (   20.00 ms/run)  1.00%
Decoding:             1000.00 ms /    100 runs (   10.00 ms/run) 50.00%
Non-inference:         300.00 ms /    100 runs (    3.00 ms/run) 15.00%
- Logit Filtering:     100.00 ms /    100 runs (    1.00 ms/run)  5.00%
- Sampling:             50.00 ms /    100 runs (    0.50 ms/run)  2.50%
- Kv Caching:           80.00 ms /    100 runs (    0.80 ms/run)  4.00%
- Word Timestamps:       0.00 ms /      0 runs (    0.00 ms/run)  0.00%
- Windowing:           160.00 ms /      2 runs (   80.00 ms/run)  8.00%
Fallbacks:             250.00 ms /      1 runs (  250.00 ms/run) 12.50%
Decoding Full Loop:   1500.00 ms /    100 runs (   15.00 ms/run) 75.00%
-------------------------------
Model Load Time:               1.25 seconds
- Prewarm:                     0.50 seconds
- Encoder:                     0.25 seconds
- Decoder:                     0.40 seconds
- Tokenizer:                   0.10 seconds
Inference Duration (Global):   2.00 seconds
- Decoding Loop (Avg/window):  0.75 seconds
- Audio Windows:               2.00
Time to first token:           0.75 seconds
Total Tokens:                  7
Tokens per Second:             50.00 tok/s
Real Time Factor:              0.033
Speed Factor:                  30.000
Fallbacks:                     1.0)";

// Each test sets its own level. TearDown clears the callback and sets the level to none, so later
// tests log nothing into a dead vector.
class TimingsReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        korvan::Logging::shared().loggingCallback = [this](const std::string& line) {
            lines.push_back(line);
        };
    }
    void TearDown() override {
        korvan::Logging::shared().loggingCallback = nullptr;
        korvan::Logging::shared().logLevel = korvan::LogLevel::none;
    }

    std::vector<std::string> lines;
};

TEST_F(TimingsReportTest, LaidOutLineByLine) {
    TranscriptionResult result("text",
                               {segmentWithTokens({1, 2, 3}), segmentWithTokens({4, 5, 6, 7})},
                               "en", sampleTimings());
    EXPECT_EQ(result.timingsReport(), expectedReport);

    korvan::Logging::shared().logLevel = korvan::LogLevel::error;
    // The report is logged at info level as one line. At error level nothing is emitted.
    result.logTimings();
    EXPECT_TRUE(lines.empty());
    korvan::Logging::shared().logLevel = korvan::LogLevel::info;
    result.logTimings();
    EXPECT_EQ(lines, std::vector<std::string>{expectedReport});
}

TEST_F(TimingsReportTest, SegmentLinesAtDebugLevel) {
    TranscriptionSegment first;
    first.start = 0;
    first.end = 2.345f;
    first.text = " Hello";
    TranscriptionSegment second;
    second.start = 12.5f;
    second.end = 14;
    second.text = " world.";
    TranscriptionResult result("Hello world.", {first, second}, "en", {});

    korvan::Logging::shared().logLevel = korvan::LogLevel::info;
    // Segment lines are written only at debug level. Times print with two decimals, and the
    // segment text follows one separating space, so its own leading space doubles it.
    result.logSegments();
    EXPECT_TRUE(lines.empty());
    korvan::Logging::shared().logLevel = korvan::LogLevel::debug;
    result.logSegments();
    EXPECT_EQ(lines, (std::vector<std::string>{"[Segment 0] [0.00 --> 2.35]  Hello",
                                               "[Segment 1] [12.50 --> 14.00]  world."}));
}

} // namespace
} // namespace parlet
