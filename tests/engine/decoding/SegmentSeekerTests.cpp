/*
 * Exercises SegmentSeeker: cutting a decoding result into segments and choosing the next seek
 * point, dynamic time warping over alignment matrices and its backtrace, and the word-timing
 * steps. Those steps are token alignment, duration limits, truncation at sentence ends,
 * punctuation merging, segment updates, and the combined addWordTimestamps. Cases built with
 * timestamp() and FakeTokenizer only need token ids and their printed text. Cases that depend on
 * how real text splits into tokens use the shared Whisper tokenizer from the fixture. The helpers
 * resultOf, matrixOf and word build the decoding results, weight matrices and word timings the
 * calls take.
 */
#include "decoding/TextDecoderFakes.h"
#include "engine/decoding/SegmentSeeker.h"
#include "engine/records/Constants.h"
#include "engine/records/WhisperError.h"
#include "tokenizer/TokenizerFixture.h"

#include <cmath>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using korvan::Float16;
using korvan::MLMultiArray;
using korvan::MLMultiArrayDataType;
using parlet::AlignmentPath;
using parlet::DecodingOptions;
using parlet::DecodingResult;
using parlet::SegmentSeeker;
using parlet::TranscriptionSegment;
using parlet::WhisperError;
using parlet::WordTiming;
using parlet::testing::FakeTokenizer;
using parlet::testing::timestamp;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Ids embedded in the token lists; timeToken and eot are also passed to findSeekPointAndSegments
// as the first timestamp id and the end token.
constexpr int sot = 50258;
constexpr int en = 50259;
constexpr int transcribe = 50359;
constexpr int eot = 50257;
constexpr int timeToken = 50364;

// Each token gets one log-prob entry keyed by itself at −0.25, so a segment's slice of
// tokenLogProbs can be matched against its tokens. Temperature, average log-prob and compression
// ratio are fixed so that every segment can be checked for copying them.
DecodingResult resultOf(std::vector<int> tokens) {
    DecodingResult result;
    for (int token : tokens) {
        result.tokenLogProbs.push_back({{token, -0.25f}});
    }
    // The move comes only after the loop above has read every token.
    result.tokens = std::move(tokens);
    result.temperature = 0.4f;
    result.avgLogProb = -0.3f;
    result.compressionRatio = 1.5f;
    return result;
}

// Builds a row-major rows × columns array. rows must not be empty, since front() is read, and
// every row must be as long as the first.
std::shared_ptr<MLMultiArray> matrixOf(const std::vector<std::vector<float>>& rows,
                                       MLMultiArrayDataType type = MLMultiArrayDataType::float32) {
    const auto columns = static_cast<int64_t>(rows.front().size());
    auto matrix = MLMultiArray::make({static_cast<int64_t>(rows.size()), columns}, type);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (int64_t c = 0; c < columns; ++c) {
            matrix->set(static_cast<int64_t>(r) * columns + c, rows[r][c]);
        }
    }
    return matrix;
}

WordTiming word(std::string text, float start, float end, std::vector<int> tokens = {},
                float probability = 0.9f) {
    // Reorders the arguments into WordTiming's aggregate order: text, tokens, start, end,
    // probability.
    return {std::move(text), std::move(tokens), start, end, probability};
}

std::vector<std::string> textsOf(const std::vector<WordTiming>& words) {
    std::vector<std::string> texts;
    for (const auto& w : words) {
        texts.push_back(w.word);
    }
    return texts;
}

// Requires text to encode to exactly one id, so a case can give each word one token and one row of
// the weights.
int single(const std::string& text) {
    const auto ids = tokenizer_fixture::whisperTokenizer().encode(text);
    EXPECT_EQ(ids.size(), 1u) << text;
    return static_cast<int>(ids.front());
}

// currentSeek, segmentSize and seekPoint are in samples at 16000 per second.
struct SeekCase {
    std::string name;
    std::vector<int> tokens;
    int64_t currentSeek;
    int64_t segmentSize;
    // (start, end, number of tokens) of each expected segment, in order.
    std::vector<std::tuple<float, float, std::size_t>> segments;
    int64_t seekPoint;
};

TEST(SegmentSeekerSegments, SlicesAtTimestampPairsAndPicksTheSeekPoint) {
    const int a = 100;
    const int b = 101;
    // In the first case the repeated timestamp(1) closes a six-token segment from 0 to 1 s. The
    // rest, excluding the end token, forms the second segment, and the seek point is 2.5 × 16000 =
    // 40000. The fourth case has no pair, so one segment spans the window from 160000 / 16000 = 10
    // s to 10 + 100000 / 16000 = 16.25 s, and the seek point is 160000 + 100000.
    const std::vector<SeekCase> cases = {
        {"single timestamp ending",
         {sot, en, transcribe, timestamp(0), a, timestamp(1), timestamp(1), b, timestamp(2.5), eot},
         0,
         480000,
         {{0.0f, 1.0f, 6}, {1.0f, 2.5f, 3}},
         40000},
        {"pair right before the end token",
         {sot, en, transcribe, timestamp(0), a, timestamp(2), timestamp(2), eot},
         0,
         480000,
         {{0.0f, 2.0f, 6}},
         32000},
        {"text after the last pair runs to the end",
         {sot, en, transcribe, timestamp(0), a, timestamp(1), timestamp(1), b, a, eot},
         16000,
         300000,
         {{1.0f, 2.0f, 6}, {2.0f, 2.0f, 4}},
         316000},
        {"no pair and no timestamp but zero",
         {sot, en, transcribe, timestamp(0), a, b, eot},
         160000,
         100000,
         {{10.0f, 16.25f, 7}},
         260000},
        {"no pair with a later timestamp",
         {sot, en, transcribe, timestamp(0), a, timestamp(1.5), eot},
         0,
         480000,
         {{0.0f, 1.5f, 7}},
         480000},
        {"truncated 32-bit seek product",
         {sot, en, transcribe, timestamp(0), a, timestamp(0.5), timestamp(0.5), b, timestamp(0.98),
          eot},
         1000,
         480000,
         {{1000.0f / 16000 + 0.0f, 1000.0f / 16000 + 0.5f, 6},
          {1000.0f / 16000 + 0.5f, 1000.0f / 16000 + 0.98f, 3}},
         1000 + 15679},
    };
    // In the third case the text after the last pair becomes a 2–2 s segment that keeps the end
    // token, and the seek point is the window end, 16000 + 300000. The last case expects 15679
    // past the start, one below 0.98 × 16000 = 15680, as its name's truncated 32-bit product.
    const SegmentSeeker seeker;
    const FakeTokenizer tokenizer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodingResult result = resultOf(c.tokens);
        // 7 is the id of the first new segment, and later segments count up from it.
        const auto found =
            seeker.findSeekPointAndSegments(result, DecodingOptions(), 7, c.currentSeek,
                                            c.segmentSize, 16000, timeToken, eot, tokenizer);
        EXPECT_EQ(found.seekPoint, c.seekPoint);
        ASSERT_TRUE(found.segments.has_value());
        ASSERT_EQ(found.segments->size(), c.segments.size());
        // offset walks through the case's tokens, so the expected segments must cover the tokens
        // in order with no gap or overlap.
        std::size_t offset = 0;
        for (std::size_t i = 0; i < c.segments.size(); ++i) {
            const TranscriptionSegment& segment = (*found.segments)[i];
            const auto& [start, end, count] = c.segments[i];
            EXPECT_EQ(segment.id, 7 + static_cast<int64_t>(i));
            EXPECT_EQ(segment.seek, c.currentSeek);
            EXPECT_FLOAT_EQ(segment.start, start);
            EXPECT_FLOAT_EQ(segment.end, end);
            const std::vector<int> expected(c.tokens.begin() + offset,
                                            c.tokens.begin() + offset + count);
            EXPECT_EQ(segment.tokens, expected);
            ASSERT_EQ(segment.tokenLogProbs.size(), count);
            // The first log-prob entry belongs to the segment's first token, so the log-probs are
            // sliced together with the tokens.
            EXPECT_EQ(segment.tokenLogProbs.front().begin()->first, expected.front());
            EXPECT_FLOAT_EQ(segment.temperature, 0.4f);
            EXPECT_FLOAT_EQ(segment.avgLogprob, -0.3f);
            EXPECT_FLOAT_EQ(segment.compressionRatio, 1.5f);
            EXPECT_FALSE(segment.words.has_value());
            offset += count;
        }
    }
}

TEST(SegmentSeekerSegments, TextKeepsOrSkipsSpecialTokens) {
    const SegmentSeeker seeker;
    const FakeTokenizer tokenizer;
    const DecodingResult result =
        resultOf({sot, en, transcribe, timestamp(0), 100, timestamp(1), timestamp(1), eot});
    DecodingOptions options;
    auto found = seeker.findSeekPointAndSegments(result, options, 0, 0, 480000, 16000, timeToken,
                                                 eot, tokenizer);
    // With default options the text includes the printed special and timestamp tokens; the segment
    // holds six tokens, so the end token is absent.
    EXPECT_EQ(found.segments->front().text,
              "<|startoftranscript|><|en|><|transcribe|><|0.00|> w100<|1.00|>");
    options.skipSpecialTokens = true;
    found = seeker.findSeekPointAndSegments(result, options, 0, 0, 480000, 16000, timeToken, eot,
                                            tokenizer);
    EXPECT_EQ(found.segments->front().text, " w100");
}

TEST(SegmentSeekerSegments, SilentWindowHasNoSegmentsUnlessTheLogProbIsHigh) {
    const SegmentSeeker seeker;
    const FakeTokenizer tokenizer;
    DecodingResult result =
        resultOf({sot, en, transcribe, timestamp(0), 100, timestamp(1), timestamp(1), eot});
    DecodingOptions options;
    options.noSpeechThreshold = -1.0f;
    options.logProbThreshold.reset();
    // With the no-speech threshold at −1 and no log-prob threshold the window is treated as
    // silent. No segments are made, and the seek point skips the whole window: 32000 + 100000 =
    // 132000.
    auto found = seeker.findSeekPointAndSegments(result, options, 0, 32000, 100000, 16000,
                                                 timeToken, eot, tokenizer);
    EXPECT_EQ(found.seekPoint, 132000);
    EXPECT_FALSE(found.segments.has_value());

    options.logProbThreshold = -1.0f; // avgLogProb −0.3 is above it: speech after all
    found = seeker.findSeekPointAndSegments(result, options, 0, 32000, 100000, 16000, timeToken,
                                            eot, tokenizer);
    EXPECT_TRUE(found.segments.has_value());
}

TEST(SegmentSeekerWarping, PathsAndTieBreaks) {
    const SegmentSeeker seeker;
    struct Case {
        std::string name;
        std::vector<std::vector<float>> matrix;
        std::vector<int64_t> text;
        std::vector<int64_t> time;
    };
    // In the 2 × 2 cases the expected path is (0,0), (1,0), (1,1): the step that advances the text
    // index wins the ties that the case names describe. The 3 × 2 case repeats frame 0 for three
    // tokens.
    const std::vector<Case> cases = {
        {"all zero: the left step wins a three-way tie", {{0, 0}, {0, 0}}, {0, 1, 1}, {0, 0, 1}},
        {"one cell", {{0}}, {0}, {0}},
        {"diagonal tied with the step from above: left still wins",
         {{1, 0}, {-1, 0}},
         {0, 1, 1},
         {0, 0, 1}},
        {"strongest path through the weights",
         {{1, 1, -1, -1}, {-1, -1, 1, -1}, {-1, -1, -1, 1}},
         {0, 0, 1, 2},
         {0, 1, 2, 3}},
        {"more tokens than frames", {{1, 0}, {1, 0}, {0, 1}}, {0, 1, 2, 2}, {0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both storage types must give the same path for each matrix.
        for (auto type : {MLMultiArrayDataType::float32, MLMultiArrayDataType::float16}) {
            const AlignmentPath path = seeker.dynamicTimeWarping(*matrixOf(c.matrix, type));
            EXPECT_EQ(path.textIndices, c.text);
            EXPECT_EQ(path.timeIndices, c.time);
        }
    }
}

TEST(SegmentSeekerWarping, RejectsMatricesThatAreNotTwoDimensional) {
    const SegmentSeeker seeker;
    for (const std::vector<int64_t>& shape :
         {std::vector<int64_t>{4}, std::vector<int64_t>{1, 2, 3}}) {
        const auto matrix = MLMultiArray::make(shape, MLMultiArrayDataType::float16);
        // FAIL() is reached only if no exception is thrown; the 1-D and 3-D shapes must both raise
        // the same segmentingFailed error.
        try {
            seeker.dynamicTimeWarping(*matrix);
            FAIL() << "accepted a matrix of " << shape.size() << " dimensions";
        } catch (const WhisperError& error) {
            EXPECT_EQ(error.errorCase(), WhisperError::Case::segmentingFailed);
            EXPECT_EQ(error.message(), "Invalid alignment matrix shape");
        }
    }
}

TEST(SegmentSeekerWarping, BacktraceFollowsTheTraceAndStopsOnBadEntries) {
    const SegmentSeeker seeker;
    // The walk starts at the bottom-right cell (2, 3), where 0 steps diagonally, 1 up and 2 left.
    // The 2 there leads to (2, 2), whose 0 leads to (1, 1), whose 0 leads to the corner (0, 0).
    // Each cell before the corner is recorded one lower in both indices, giving (0,0), (1,1),
    // (1,2) once reversed.
    AlignmentPath path = seeker.backtrace({{-1, 2, 2, 2}, {1, 0, 2, 2}, {1, 1, 0, 2}});
    EXPECT_THAT(path.textIndices, ElementsAre(0, 1, 1));
    EXPECT_THAT(path.timeIndices, ElementsAre(0, 1, 2));

    // A value that is no step, or a step out of the matrix, ends the walk instead of looping.
    path = seeker.backtrace({{-1, 2}, {1, 7}});
    // The 7 at (1, 1) is no step, so that cell is recorded as (0, 0) and the walk ends.
    EXPECT_THAT(path.textIndices, ElementsAre(0));
    EXPECT_THAT(path.timeIndices, ElementsAre(0));
    path = seeker.backtrace({{-1, 1}, {1, 1}});
    // The 1 at (1, 1) steps up to (0, 1), which is recorded as (−1, 0); that cell's 1 then steps
    // outside the matrix.
    EXPECT_THAT(path.textIndices, ElementsAre(-1, 0));
    EXPECT_THAT(path.timeIndices, ElementsAre(0, 0));
    EXPECT_TRUE(seeker.backtrace({}).textIndices.empty());
}

TEST(SegmentSeekerWords, AlignmentGivesWordsTheTimesOfTheirTokens) {
    const SegmentSeeker seeker;
    const auto& tokenizer = tokenizer_fixture::whisperTokenizer();
    const int hello = single(" Hello");
    const int world = single(" world");
    const int stop = single(".");
    // Hello holds frames 0–1, world frames 2–3, the full stop frames 4–5.
    const auto weights =
        matrixOf({{1, 1, -1, -1, -1, -1}, {-1, -1, 1, 1, -1, -1}, {-1, -1, -1, -1, 1, 1}},
                 MLMultiArrayDataType::float16);
    // Each word's probability is exp of its tokens' mean log-prob, so log(0.5) gives 0.5. The full
    // stop is expected to end at 5 × 0.02 s although its frames run to 5.
    const auto words = seeker.findAlignment({hello, world, stop}, *weights,
                                            {std::log(0.5f), -0.1f, 0.0f}, tokenizer);
    ASSERT_THAT(textsOf(words), ElementsAre(" Hello", " world", "."));
    EXPECT_FLOAT_EQ(words[0].start, 0.0f);
    EXPECT_FLOAT_EQ(words[0].end, 2 * 0.02f);
    EXPECT_FLOAT_EQ(words[1].start, 2 * 0.02f);
    EXPECT_FLOAT_EQ(words[1].end, 4 * 0.02f);
    EXPECT_FLOAT_EQ(words[2].start, 4 * 0.02f);
    EXPECT_FLOAT_EQ(words[2].end, 5 * 0.02f);
    EXPECT_FLOAT_EQ(words[0].probability, 0.5f);
    EXPECT_FLOAT_EQ(words[1].probability, std::exp(-0.1f));
    EXPECT_THAT(words[1].tokens, ElementsAre(world));

    // A word of several tokens spans them all and averages their log-probabilities.
    const auto ids = tokenizer.encode(" Vendralet");
    ASSERT_GE(ids.size(), 2u);
    // Hello is followed by every token of " Vendralet", which must split into at least two tokens
    // for the case to test a spanning word.
    std::vector<int> tokens{hello};
    tokens.insert(tokens.end(), ids.begin(), ids.end());
    std::vector<std::vector<float>> rows;
    std::vector<float> logProbs;
    for (std::size_t r = 0; r < tokens.size(); ++r) {
        std::vector<float> row(tokens.size(), -1.0f);
        // Row r peaks only at frame r, so token r owns frame r, and the multi-token word covers
        // frames 1 to n − 1.
        row[r] = 1.0f;
        rows.push_back(row);
        logProbs.push_back(-0.2f * static_cast<float>(r));
    }
    const auto spanning = seeker.findAlignment(tokens, *matrixOf(rows), logProbs, tokenizer);
    ASSERT_EQ(spanning.size(), 2u);
    EXPECT_EQ(spanning[1].word, " Vendralet");
    EXPECT_FLOAT_EQ(spanning[1].start, 0.02f);
    EXPECT_FLOAT_EQ(spanning[1].end, static_cast<float>(tokens.size() - 1) * 0.02f);
    float sum = 0;
    for (std::size_t r = 1; r < tokens.size(); ++r) {
        sum += logProbs[r];
    }
    // The mean is taken over the word's own tokens only: −0.2 × r summed for r from 1 to n − 1,
    // divided by ids.size(), which is n − 1.
    EXPECT_FLOAT_EQ(spanning[1].probability, std::exp(sum / static_cast<float>(ids.size())));

    // One token with a one-row matrix gives no words at all.
    EXPECT_TRUE(seeker.findAlignment({hello}, *matrixOf({{1, 0}}), {0.0f}, tokenizer).empty());
}

TEST(SegmentSeekerWords, DurationConstraints) {
    const SegmentSeeker seeker;
    struct Case {
        std::vector<float> durations;
        float median;
        float max;
    };
    // 0.1, 0.3, 0.2, 0.5 expect median 0.3, the upper middle value once sorted, and max 0.6, twice
    // that. 1.0 and 2.0 expect 0.7 and 1.4. Zero or negative durations, and no words at all, give
    // 0 for both.
    for (const Case& c : std::vector<Case>{{{0.1f, 0.3f, 0.2f, 0.5f}, 0.3f, 0.6f},
                                           {{1.0f, 2.0f}, 0.7f, 1.4f},
                                           {{0.0f, -1.0f}, 0.0f, 0.0f},
                                           {{}, 0.0f, 0.0f}}) {
        std::vector<WordTiming> words;
        // The starts are 2 s apart, so only each word's own duration differs between entries.
        float start = 1.0f;
        for (float duration : c.durations) {
            words.push_back(word("w", start, start + duration));
            start += 2;
        }
        const auto constraints = seeker.calculateWordDurationConstraints(words);
        EXPECT_NEAR(constraints.median, c.median, 1e-6f);
        EXPECT_NEAR(constraints.max, c.max, 1e-6f);
    }
}

TEST(SegmentSeekerWords, LongWordsAreCutAtSentenceEnds) {
    const SegmentSeeker seeker;
    // With a limit of 1.4, the second "." (2–4 s) is cut to end at 2 + 1.4 = 3.4. "Next" follows a
    // sentence end, so it starts at 6 − 1.4 = 4.6. "short" follows " .", so it keeps its start.
    const auto words = seeker.truncateLongWordsAtSentenceBoundaries(
        {word(".", 0.0f, 2.0f), word(".", 2.0f, 4.0f), word("Next", 4.0f, 6.0f),
         word(" .", 6.0f, 8.0f), word("short", 8.0f, 9.0f)},
        1.4f);
    EXPECT_FLOAT_EQ(words[0].end, 2.0f); // the first word is never changed
    EXPECT_FLOAT_EQ(words[1].start, 2.0f);
    EXPECT_FLOAT_EQ(words[1].end, 3.4f);
    EXPECT_FLOAT_EQ(words[2].start, 4.6f);
    EXPECT_FLOAT_EQ(words[2].end, 6.0f);
    EXPECT_FLOAT_EQ(words[3].start, 6.0f); // " ." is no sentence end mark
    EXPECT_FLOAT_EQ(words[3].end, 8.0f);
    EXPECT_FLOAT_EQ(words[4].start, 8.0f);
}

TEST(SegmentSeekerWords, PunctuationMergesIntoNeighbours) {
    const SegmentSeeker seeker;
    const std::string prepend(parlet::Constants::defaultPrependPunctuations);
    const std::string append(parlet::Constants::defaultAppendPunctuations);

    // A trailing comma or full stop joins the word before it. The merged word keeps that word's
    // times and probability and concatenates the tokens.
    auto merged = seeker.mergePunctuations(
        {word(" Hello", 0.0f, 0.5f, {1}, 0.8f), word(",", 0.5f, 0.6f, {2}, 0.3f),
         word(" world", 0.6f, 1.0f, {3}, 0.7f), word(".", 1.0f, 1.1f, {4}, 0.2f)},
        prepend, append);
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0], word(" Hello,", 0.0f, 0.5f, {1, 2}, 0.8f));
    EXPECT_EQ(merged[1], word(" world.", 0.6f, 1.0f, {3, 4}, 0.7f));

    // The opening bracket joins the word after it and the closing one the word before, leaving
    // Hello's times 0.2–0.6 and probability 0.9 with the leading space at the front.
    merged = seeker.mergePunctuations({word(" (", 0.0f, 0.2f, {5}, 0.1f),
                                       word("Hello", 0.2f, 0.6f, {6}, 0.9f),
                                       word(")", 0.6f, 0.7f, {7}, 0.2f)},
                                      prepend, append);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged[0], word(" (Hello)", 0.2f, 0.6f, {5, 6, 7}, 0.9f));

    // A word ending in a space does not take the comma, and the comma does not survive on its own.
    merged =
        seeker.mergePunctuations({word(" a ", 0.0f, 0.2f), word(",", 0.2f, 0.3f)}, prepend, append);
    EXPECT_THAT(textsOf(merged), ElementsAre(" a "));

    // Runs of marks, fullwidth and curly ones included, stay together with their word.
    merged = seeker.mergePunctuations(
        {word(" \u201c", 0.0f, 0.1f, {1}), word(" (", 0.1f, 0.2f, {2}), word("Hi", 0.2f, 0.3f, {3}),
         word("\uff01", 0.3f, 0.4f, {4}), word("\u201d", 0.4f, 0.5f, {5})},
        prepend, append);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged[0], word(" \u201c (Hi\uff01\u201d", 0.2f, 0.3f, {1, 2, 3, 4, 5}));

    // Canonically equivalent forms match: a decomposed e with acute accent is the composed one.
    merged = seeker.mergePunctuations({word(" e\u0301", 0.0f, 0.1f), word("x", 0.1f, 0.2f)},
                                      "\u00e9", "");
    EXPECT_THAT(textsOf(merged), ElementsAre(" e\u0301x"));

    // A prepend mark with no word after it is dropped, leaving an empty list.
    EXPECT_TRUE(seeker.mergePunctuations({word(" (", 0.0f, 0.1f)}, prepend, append).empty());
}

TEST(SegmentSeekerWords, SegmentsTakeTheirWordsAndReconcileTimes) {
    const SegmentSeeker seeker;
    const FakeTokenizer tokenizer;
    TranscriptionSegment first;
    first.start = 10.0f;
    first.end = 11.0f;
    first.tokens = {timestamp(0), 100, 101, timestamp(1)};
    TranscriptionSegment second;
    second.start = 12.0f;
    second.end = 13.0f;
    second.tokens = {timestamp(2), 102, timestamp(3)};
    TranscriptionSegment silent;
    silent.start = 13.0f;
    silent.end = 14.0f;
    silent.tokens = {timestamp(3), timestamp(4)};

    const std::vector<WordTiming> alignment = {
        word("<|0.00|> w100", 0.12f, 0.46f, {timestamp(0), 100}, 0.876f),
        word(" w101", 0.60f, 0.62f, {101}, 0.5f), // very short: pulled back towards " w100"
        word("<|1.00|>", 0.62f, 0.7f, {timestamp(1)}),
        word(" w102", 2.50f, 2.52f, {102}, 0.333f), // very short: pulled towards the last segment
    };
    // The seek of 160000 samples shifts every aligned word by 160000 / 16000 = 10 s, so 0.12
    // becomes 10.12.
    const auto segments = seeker.updateSegmentsWithWordTimings(
        {first, second, silent}, alignment, 160000, 10.0f, 0.3f, 0.6f, tokenizer);
    ASSERT_EQ(segments.size(), 3u);
    ASSERT_TRUE(segments[0].words.has_value());
    const auto& words = *segments[0].words;
    ASSERT_EQ(words.size(), 2u);
    // The leading timestamp is stripped from the first word's text and tokens, and probabilities
    // are rounded to two places: 0.876 becomes 0.88 and 0.333 becomes 0.33.
    EXPECT_EQ(words[0].word, " w100");
    EXPECT_THAT(words[0].tokens, ElementsAre(100));
    EXPECT_FLOAT_EQ(words[0].start, 10.12f);
    EXPECT_FLOAT_EQ(words[0].end, 10.46f);
    EXPECT_FLOAT_EQ(words[0].probability, 0.88f);
    // " w101" starts where " w100" ends, at 10.46 instead of its aligned 10.60. The segment then
    // takes its start and end from its first and last words.
    EXPECT_FLOAT_EQ(words[1].start, 10.46f);
    EXPECT_FLOAT_EQ(words[1].end, 10.62f);
    EXPECT_FLOAT_EQ(segments[0].start, 10.12f);
    EXPECT_FLOAT_EQ(segments[0].end, 10.62f);

    // The timestamp word sits between the segments' text and is skipped by the shared cursor.
    ASSERT_EQ(segments[1].words->size(), 1u);
    EXPECT_EQ(segments[1].words->front().word, " w102");
    // " w102", aligned to 12.50–12.52, is expected to start earlier at 12.35 while keeping its
    // end.
    EXPECT_FLOAT_EQ(segments[1].words->front().start, 12.35f);
    EXPECT_FLOAT_EQ(segments[1].words->front().end, 12.52f);
    EXPECT_FLOAT_EQ(segments[1].words->front().probability, 0.33f);
    EXPECT_FLOAT_EQ(segments[1].start, 12.35f);
    EXPECT_FLOAT_EQ(segments[1].end, 12.52f);

    // A segment made only of timestamps gets an empty word list, not an absent one, and keeps its
    // times.
    ASSERT_TRUE(segments[2].words.has_value());
    EXPECT_TRUE(segments[2].words->empty());
    EXPECT_FLOAT_EQ(segments[2].start, 13.0f);
    EXPECT_FLOAT_EQ(segments[2].end, 14.0f);
}

TEST(SegmentSeekerWords, LongFirstWordAfterAPauseAndSegmentEdges) {
    const SegmentSeeker seeker;
    const FakeTokenizer tokenizer;
    TranscriptionSegment segment;
    segment.start = 2.0f;
    segment.end = 5.0f;
    segment.tokens = {100, 101};
    // Seek 0 adds no offset. The expected " b" runs 3.4–4.0 and " a" 2.8–3.4, each 0.6 long, and
    // the segment's times follow its words to 2.8–4.0.
    auto updated = seeker.updateSegmentsWithWordTimings(
        {segment}, {word(" a", 1.0f, 3.0f, {100}), word(" b", 3.0f, 4.0f, {101})}, 0, 0.0f, 0.3f,
        0.6f, tokenizer);
    auto words = *updated[0].words;
    EXPECT_FLOAT_EQ(words[0].start, 2.8f);
    EXPECT_FLOAT_EQ(words[0].end, 3.4f);
    EXPECT_FLOAT_EQ(words[1].start, 3.4f);
    EXPECT_FLOAT_EQ(words[1].end, 4.0f);
    EXPECT_FLOAT_EQ(updated[0].start, 2.8f);
    EXPECT_FLOAT_EQ(updated[0].end, 4.0f);

    // Words reaching well past the segment's edges are pulled in; the segment keeps its times.
    segment.start = 5.0f;
    segment.end = 6.0f;
    // " a" is expected to start at 4.9 rather than 4.0, and " b" to end at the segment end of 6.0
    // rather than 7.0.
    updated = seeker.updateSegmentsWithWordTimings(
        {segment}, {word(" a", 4.0f, 5.2f, {100}), word(" b", 5.5f, 7.0f, {101})}, 0, 4.5f, 0.3f,
        0.6f, tokenizer);
    words = *updated[0].words;
    EXPECT_FLOAT_EQ(words[0].start, 4.9f);
    EXPECT_FLOAT_EQ(words[1].end, 6.0f);
    EXPECT_FLOAT_EQ(updated[0].start, 5.0f);
    EXPECT_FLOAT_EQ(updated[0].end, 6.0f);
}

TEST(SegmentSeekerWords, AddWordTimestampsAlignsMergesAndUpdates) {
    const SegmentSeeker seeker;
    const auto& tokenizer = tokenizer_fixture::whisperTokenizer();
    const int hello = single(" Hello");
    const int comma = single(",");
    const int world = single(" world");
    const int stop = single(".");
    TranscriptionSegment segment;
    segment.start = 0.0f;
    segment.end = 1.0f;
    segment.tokens = {sot, en, transcribe, timestamp(0), hello, comma, world, stop, timestamp(1)};
    for (int token : segment.tokens) {
        // After merging, " Hello," keeps Hello's 0.5 and " world." keeps world's exp(−0.1) ≈
        // 0.905, expected as 0.9 after rounding to two places.
        const float logProb = token == hello ? std::log(0.5f) : token == world ? -0.1f : 0.0f;
        segment.tokenLogProbs.push_back({{token, logProb}});
    }
    // Frames of each token row (16 frames): the four prompt tokens one each, Hello three, the
    // comma one, world three, the full stop one, the closing timestamp four. The rows sit at the
    // top of a taller decoder matrix, whose other rows must not be read.
    const std::vector<int> framesPerRow = {1, 1, 1, 1, 3, 1, 3, 1, 4};
    // Every cell starts at −1 so only the marked cells stand out; the 224 rows exceed the nine
    // tokens.
    auto weights = MLMultiArray::make({224, 16}, MLMultiArrayDataType::float16, Float16(-1.0f));
    int frame = 0;
    for (std::size_t row = 0; row < framesPerRow.size(); ++row) {
        for (int f = 0; f < framesPerRow[row]; ++f, ++frame) {
            // frame keeps counting across rows, so each row peaks in its own run of columns: Hello
            // at 4–6, the comma at 7, world at 8–10, the full stop at 11 and the closing timestamp
            // at 12–15.
            weights->data<Float16>()[row * 16 + frame] = Float16(1.0f);
        }
    }
    const auto result = seeker.addWordTimestamps(
        {segment}, *weights, tokenizer, 0, 480000, parlet::Constants::defaultPrependPunctuations,
        parlet::Constants::defaultAppendPunctuations, 0.0f, DecodingOptions(), {});
    ASSERT_TRUE(result.has_value());
    ASSERT_EQ(result->size(), 1u);
    const auto& words = *result->front().words;
    // Median duration 0.02 s, max 0.04 s: both words are long after a pause and are shortened.
    ASSERT_THAT(textsOf(words), ElementsAre(" Hello,", " world."));
    EXPECT_THAT(words[0].tokens, ElementsAre(hello, comma));
    EXPECT_NEAR(words[0].start, 0.14f, 1e-6f);
    EXPECT_NEAR(words[0].end, 0.18f, 1e-6f);
    EXPECT_NEAR(words[1].start, 0.18f, 1e-6f);
    EXPECT_NEAR(words[1].end, 0.22f, 1e-6f);
    EXPECT_FLOAT_EQ(words[0].probability, 0.5f);
    EXPECT_FLOAT_EQ(words[1].probability, 0.9f);
    // The segment's times follow its shortened words rather than staying at 0–1 s.
    EXPECT_NEAR(result->front().start, 0.14f, 1e-6f);
    EXPECT_NEAR(result->front().end, 0.22f, 1e-6f);

    // An empty segment list gives an engaged optional that holds no segments.
    const auto none = seeker.addWordTimestamps({}, *weights, tokenizer, 0, 480000, "", "", 0.0f,
                                               DecodingOptions(), {});
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());
}

TEST(SegmentSeekerWords, AddWordTimestampsRejectsWeightsWithoutDimensions) {
    const SegmentSeeker seeker;
    TranscriptionSegment segment;
    segment.tokens = {100};
    segment.tokenLogProbs = {{{100, 0.0f}}};
    // A shape with no dimensions at all, which must raise segmentingFailed before any word work.
    const auto weights = MLMultiArray::make({}, MLMultiArrayDataType::float16);
    try {
        seeker.addWordTimestamps({segment}, *weights, FakeTokenizer(), 0, 480000, "", "", 0.0f,
                                 DecodingOptions(), {});
        FAIL() << "accepted weights without dimensions";
    } catch (const WhisperError& error) {
        EXPECT_EQ(error.errorCase(), WhisperError::Case::segmentingFailed);
        EXPECT_EQ(error.message(), "Invalid shape in alignmentWeights");
    }
}

} // namespace
