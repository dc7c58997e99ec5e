/*
 * Builds a small model with random weights by running the generator command that
 * VENDRA_MODEL_GENERATOR names, and is compiled only when that macro is defined. It then
 * transcribes 35 s of synthetic tone through the real mel, encoder and decoder models. The suite
 * generates and loads the models once in SetUpTestSuite and deletes them in TearDownTestSuite, and
 * each test builds a fresh TranscribeTask around them. Random weights give unpredictable text, so
 * the checks cover only structure: window order, time bounds, token ranges, word order, timing
 * counters and progress. One test lets the default thresholds trigger a fallback, and the other
 * disables them and expects aligned words.
 */
#ifdef VENDRA_MODEL_GENERATOR

#include "decoding/TranscribeTaskFakes.h"
#include "engine/core/ml/MLModelLoading.h"
#include "engine/decoding/TranscribeTask.h"
#include "engine/tokenizer/WhisperTokenizerWrapper.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <numbers>
#include <unistd.h>

using namespace parlet;

namespace {

// The folder name carries the process id so parallel test processes do not share a folder, and
// remove_all clears anything left from an earlier run. EXPECT_EQ only records a failed command and
// lets the suite go on.
std::filesystem::path generatedTestModel() {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("transcribe-task-model-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::string command = VENDRA_MODEL_GENERATOR;
    command.append(" --out ")
        .append(folder.string())
        .append(" --preset test --seed 11 > /dev/null");
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return folder;
}

// A rising tone with a little deterministic noise: something for the encoder to look at.
std::vector<float> toneSamples(int64_t count) {
    std::vector<float> samples(static_cast<std::size_t>(count));
    // A linear congruential step from a fixed start state makes the noise identical on every run.
    uint32_t state = 12345;
    for (int64_t i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        // state >> 8 keeps the top 24 bits; dividing by 2^24 maps them to [0, 1), so noise lies in
        // [−0.5, 0.5).
        const double noise = static_cast<double>(state >> 8) / (1 << 24) - 0.5;
        const double t = static_cast<double>(i) / 16000;
        // A sine of amplitude 0.3 whose phase argument is (200 + 20t)·t at 16 kHz, plus noise of
        // at most ±0.025.
        samples[i] = static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * (200 + 20 * t) * t) +
                                        0.05 * noise);
    }
    return samples;
}

// Checks that hold for any decoding: windows in order, times inside their windows, ids of the
// vocabulary, words inside their own order.
void expectWellFormed(const std::vector<TranscriptionSegment>& segments, int64_t sampleCount,
                      int64_t vocabulary, int64_t specialTokenBegin) {
    int64_t previousSeek = 0;
    float previousStart = 0;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        SCOPED_TRACE(i);
        const TranscriptionSegment& segment = segments[i];
        // seek is a sample offset, so dividing by 16000 gives the window's start in seconds.
        const float windowStart = static_cast<float>(segment.seek) / 16000;
        EXPECT_GE(segment.seek, previousSeek);
        EXPECT_LT(segment.seek, sampleCount);
        previousSeek = segment.seek;
        EXPECT_LT(segment.start, segment.end);
        // Word timings may pull a start back by up to the median word length (0.7 s at most).
        EXPECT_GE(segment.start, windowStart - 0.71f);
        EXPECT_GE(segment.start, previousStart - 0.71f);
        previousStart = segment.start;
        EXPECT_LT(segment.start, static_cast<float>(sampleCount) / 16000);
        // A segment may not end past the 30 s window that produced it.
        EXPECT_LE(segment.end, windowStart + 30.0f);
        ASSERT_EQ(segment.tokenLogProbs.size(), segment.tokens.size());
        for (int token : segment.tokens) {
            EXPECT_GE(token, 0);
            EXPECT_LT(token, vocabulary);
        }
        // A window that ended before its first step wrote anything has no alignment, and so no
        // words.
        float previousWordStart = segment.start - 0.71f;
        // Segments without words (nullopt) are treated as having an empty word list.
        for (const WordTiming& word : segment.words.value_or(std::vector<WordTiming>{})) {
            EXPECT_LE(word.start, word.end);
            EXPECT_GE(word.start, previousWordStart);
            previousWordStart = word.start;
            EXPECT_GE(word.probability, 0.0f);
            EXPECT_LE(word.probability, 1.0f);
            EXPECT_FALSE(word.tokens.empty());
            for (int token : word.tokens) {
                EXPECT_LT(token, specialTokenBegin);
            }
        }
    }
}

// The models, tokenizer and folder are static so that all tests share one generation and load;
// folder is heap-allocated so TearDownTestSuite can remove the directory and then free the
// pointer.
class TranscribeTaskWithGeneratedModel : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new std::filesystem::path(generatedTestModel());
        tokenizer =
            std::make_shared<WhisperTokenizerWrapper>(BpeTokenizer::fromFolder(*folder), *folder);
        extractor = std::make_shared<FeatureExtractor>();
        encoder = std::make_shared<AudioEncoder>();
        decoder = std::make_shared<TextDecoder>();
        extractor->loadModel(korvan::detectModelURL(*folder, "MelSpectrogram"),
                             korvan::MLComputeUnits::cpuAndGPU);
        encoder->loadModel(korvan::detectModelURL(*folder, "AudioEncoder"),
                           korvan::MLComputeUnits::cpuAndNeuralEngine);
        decoder->loadModel(korvan::detectModelURL(*folder, "TextDecoder"),
                           korvan::MLComputeUnits::cpuAndNeuralEngine);
        decoder->setTokenizer(tokenizer);
        // A logits size of 51864 is treated as English-only, and any other size as multilingual.
        decoder->setIsModelMultilingual(decoder->logitsSize() != 51864);
    }
    static void TearDownTestSuite() {
        // The components are released before the folder holding their model files is deleted.
        decoder.reset();
        encoder.reset();
        extractor.reset();
        tokenizer.reset();
        std::filesystem::remove_all(*folder);
        delete folder;
    }

    // Each call builds a new task around the shared components, but with this test's own progress
    // object, so progress counts start fresh per test.
    std::shared_ptr<TranscriptionResult> transcribe(const DecodingOptions& options) {
        TranscribeTask task(TranscriptionTimings(), progress, nullptr, encoder, extractor,
                            std::make_shared<SegmentSeeker>(), decoder, tokenizer);
        return task.run(samples, options);
    }

    void expectWellFormed(const TranscriptionResult& result) {
        ::expectWellFormed(result.segments(), sampleCount, *decoder->logitsSize(),
                           tokenizer->specialTokens().specialTokenBegin);
        const TranscriptionTimings timings = result.timings();
        EXPECT_GE(timings.totalAudioProcessingRuns, 2) << "35 s need at least two windows";
        EXPECT_EQ(timings.totalEncodingRuns, timings.totalAudioProcessingRuns);
        // Progress counts samples, so completing all 560000 shows that the whole input was walked.
        EXPECT_EQ(progress->completedUnitCount(), sampleCount);
        EXPECT_FALSE(result.language().empty());
    }

    static inline std::filesystem::path* folder = nullptr;
    static inline std::shared_ptr<WhisperTokenizerWrapper> tokenizer;
    static inline std::shared_ptr<FeatureExtractor> extractor;
    static inline std::shared_ptr<AudioEncoder> encoder;
    static inline std::shared_ptr<TextDecoder> decoder;
    // 35 s at 16 kHz is 560000 samples, more than one 30 s window of 480000.
    static constexpr int64_t sampleCount = 35 * 16000;
    const std::vector<float> samples = toneSamples(sampleCount);
    std::shared_ptr<korvan::Progress> progress = std::make_shared<korvan::Progress>();
};

// Uses default thresholds with language detection and word timestamps, and expects at least one
// fallback in the captured log while the result stays well formed.
TEST_F(TranscribeTaskWithGeneratedModel, DefaultThresholdsFallBackAndStillGiveWellFormedSegments) {
    ASSERT_TRUE(decoder->supportsWordTimestamps());
    DecodingOptions options;
    options.wordTimestamps = true;
    options.detectLanguage = true;
    parlet::testing::LogCapture log;

    const auto result = transcribe(options);

    // Random weights make an improbable first token at temperature 0.
    EXPECT_FALSE(log.linesContaining("Fallback #1 (").empty());
    expectWellFormed(*result);
}

// With no fallback temperatures and every threshold cleared, each window is decoded exactly once,
// so no fallbacks can be counted and the alignment must produce words.
TEST_F(TranscribeTaskWithGeneratedModel, GreedyDecodingWithoutThresholdsAlignsWords) {
    DecodingOptions options;
    options.wordTimestamps = true;
    options.temperatureFallbackCount = 0;
    options.firstTokenLogProbThreshold.reset();
    options.logProbThreshold.reset();
    options.compressionRatioThreshold.reset();

    const auto result = transcribe(options);

    expectWellFormed(*result);
    EXPECT_EQ(result->timings().totalDecodingFallbacks, 0);
    EXPECT_FALSE(result->allWords().empty());
    EXPECT_GT(result->timings().totalTimestampAlignmentRuns, 0);
}

} // namespace

#endif
