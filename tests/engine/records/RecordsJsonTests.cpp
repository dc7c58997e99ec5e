/*
 * Tests the JSON mapping of the record types: TranscriptionResult, DecodingOptions,
 * TranscriptionSegment and TranscriptionTimings are written to nlohmann::json and read back. The
 * round-trip tests write a value, check the shape of selected members, then read from the
 * re-parsed dump and compare. The failure tests start from a freshly written object, change one
 * member, and expect json::exception. The last test lists the optional members that accept an
 * explicit null. sampleSegment gives every test the same fully populated segment.
 */
#include "engine/records/Models.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace parlet {
namespace {

using nlohmann::json;

// Every field is set, words included, so a round trip or a single erased member is checked against
// a complete record. tokenLogProbs holds one single-entry map per token, in token order.
TranscriptionSegment sampleSegment() {
    return {
        .id = 3,
        .seek = 480000,
        .start = 30.5f,
        .end = 32.25f,
        .text = " Dobrý den.",
        .tokens = {50365, 1234, 50440},
        .tokenLogProbs = {{{50365, -0.25f}}, {{1234, -0.5f}}, {{50440, -1.0f}}},
        .temperature = 0.2f,
        .avgLogprob = -0.4f,
        .compressionRatio = 1.1f,
        .noSpeechProb = 0.01f,
        .words = std::vector<WordTiming>{
            {.word = " Dobrý", .tokens = {1234}, .start = 30.5f, .end = 31, .probability = 0.8f},
            {.word = " den.", .tokens = {50440}, .start = 31, .end = 32.25f, .probability = 0.7f}}};
}

TEST(RecordsJsonTest, TranscriptionResultRoundTrip) {
    TranscriptionTimings timings;
    timings.fullPipeline = 2.5;
    timings.totalDecodingLoops = 42;
    TranscriptionSegment withoutWords = sampleSegment();
    withoutWords.id = 4;
    withoutWords.words.reset();
    // Two segments, the second with its words reset, and a seekTime of 30, so both the present and
    // the absent form of each optional are written.
    TranscriptionResult original(" Dobrý den.", {sampleSegment(), withoutWords}, "cs", timings,
                                 30.0f);

    json written = original;
    // Exactly five top-level members, so the writer adds nothing beyond the result's values.
    EXPECT_EQ(written.size(), 5u);
    EXPECT_EQ(written["seekTime"], 30.0);
    // JSON object keys are strings, so the map {50365: -0.25} is written as {"50365": -0.25}. The
    // reader must turn the key back into a number.
    EXPECT_EQ(written["segments"][0]["tokenLogProbs"][0], json::parse(R"({"50365": -0.25})"));
    // An empty words optional is left out entirely rather than written as null.
    EXPECT_FALSE(written["segments"][1].contains("words"));
    // Floats are written by their shortest text, as a reader of the JSON expects them.
    EXPECT_NE(written["segments"][0].dump().find("\"temperature\":0.2,"), std::string::npos);

    // Reading from the dumped and re-parsed text exercises the float text form, not just the
    // in-memory json values.
    std::shared_ptr<TranscriptionResult> read =
        transcriptionResultFromJson(json::parse(written.dump()));
    EXPECT_EQ(read->values(), original.values());
    // pipelineStart keeps its default, the largest double, so this checks that the extreme value
    // survives the text round trip.
    EXPECT_EQ(read->timings().pipelineStart, timings.pipelineStart);

    // seekTime is optional on read: an absent member and an explicit null both give nullopt.
    written.erase("seekTime");
    EXPECT_EQ(transcriptionResultFromJson(written)->seekTime(), std::nullopt);
    written["seekTime"] = nullptr;
    EXPECT_EQ(transcriptionResultFromJson(written)->seekTime(), std::nullopt);
}

TEST(RecordsJsonTest, DecodingOptionsRoundTripWithEveryField) {
    DecodingOptions options{.verbose = true,
                            .task = DecodingTask::translate,
                            .language = "de",
                            .temperature = 0.4f,
                            .usePrefillPrompt = false,
                            .maxInitialTimestamp = 1.0f,
                            .maxWindowSeek = 160000,
                            .clipTimestamps = {1.5f, 3.0f},
                            .promptTokens = std::vector<int>{1, 2},
                            .prefixTokens = std::vector<int>{},
                            .supressTokens = {7, 8},
                            .compressionRatioThreshold = std::nullopt,
                            .concurrentWorkerCount = 0,
                            .chunkingStrategy = ChunkingStrategy::vad};
    // usePrefillPrompt is false and detectLanguage is left out, so detectLanguage becomes true and
    // must be written as true.
    json written = options;
    // An enum case is written as an object with one key, the case name, holding an empty object.
    // chunkingStrategy is a plain string instead.
    EXPECT_EQ(written["task"], json::parse(R"({"translate": {}})"));
    EXPECT_EQ(written["chunkingStrategy"], "vad");
    EXPECT_EQ(written["supressTokens"], json::parse("[7, 8]"));
    EXPECT_TRUE(written["detectLanguage"].get<bool>());
    // compressionRatioThreshold is set to nullopt. Its member is omitted, and reading back still
    // matches, so a missing member reads as nullopt rather than the 2.4 default.
    EXPECT_FALSE(written.contains("compressionRatioThreshold"));
    EXPECT_EQ(written.get<DecodingOptions>(), options);

    json defaults = DecodingOptions{};
    EXPECT_EQ(defaults["task"], json::parse(R"({"transcribe": {}})"));
    EXPECT_EQ(defaults.get<DecodingOptions>(), DecodingOptions{});
}

TEST(RecordsJsonTest, MissingOrMistypedRequiredMembersFail) {
    struct Case {
        std::string member;
        json replacement; // null erases the member
    };
    // Each case is either a missing required member, a value of the wrong type, an unknown task
    // key, a task object with two keys, or an unknown chunkingStrategy name.
    const Case optionCases[] = {
        {"supressTokens", nullptr},
        {"concurrentWorkerCount", nullptr},
        {"verbose", "yes"},
        {"task", json::parse(R"({"dance": {}})")},
        {"task", json::parse(R"({"transcribe": {}, "translate": {}})")},
        {"chunkingStrategy", "sometimes"},
    };
    for (const Case& c : optionCases) {
        // A fresh default object on every pass keeps each case to exactly one change.
        json options = DecodingOptions{};
        if (c.replacement.is_null()) {
            options.erase(c.member);
        } else {
            options[c.member] = c.replacement;
        }
        EXPECT_THROW(options.get<DecodingOptions>(), json::exception) << c.member;
    }

    // noSpeechProb is required. tokenLogProbs keys must be numeric text, and the array-of-pairs
    // form is refused.
    json segment = sampleSegment();
    segment.erase("noSpeechProb");
    EXPECT_THROW(segment.get<TranscriptionSegment>(), json::exception);
    segment = sampleSegment();
    segment["tokenLogProbs"] = json::parse(R"([{"abc": -1.0}])");
    EXPECT_THROW(segment.get<TranscriptionSegment>(), json::exception);
    segment["tokenLogProbs"] = json::parse("[[1, -1.0]]");
    EXPECT_THROW(segment.get<TranscriptionSegment>(), json::exception);

    // Timings are written as 34 members, and erasing even one of them makes the read fail.
    json timings = TranscriptionTimings{};
    EXPECT_EQ(timings.size(), 34u);
    timings.erase("decodingWordTimestamps");
    EXPECT_THROW(timings.get<TranscriptionTimings>(), json::exception);

    // language is required when a result is read.
    json result = TranscriptionResultStruct{};
    result.erase("language");
    EXPECT_THROW(transcriptionResultFromJson(result), json::exception);
}

// Values from a file: fractions, huge numbers and deep nesting fail with the JSON library's
// exception instead of being converted out of range or walked off the end of the stack.
TEST(RecordsJsonTest, OutsideValuesFailCleanly) {
    for (const auto& [member, text] : std::vector<std::pair<std::string, std::string>>{
             {"concurrentWorkerCount", "1e300"},
             {"topK", "0.5"},
             {"sampleLength", "18446744073709551615"},
             {"promptTokens", "[1, 1e300]"},
             {"supressTokens", "[-1e20]"},
             {"task", "{\"x\": " + std::string(100'000, '[') + std::string(100'000, ']') + "}"},
         }) {
        // json::parse runs outside the expectation, so every text, the 100 000-deep nesting
        // included, must parse. Only the conversion to DecodingOptions may refuse it.
        json options = DecodingOptions{};
        options[member] = json::parse(text);
        EXPECT_THROW(options.get<DecodingOptions>(), json::exception) << member;
    }
    json segment = sampleSegment();
    // 4294967296 is 2^32 and does not fit an int, so it is refused. -7 fits and is kept, so token
    // values are only checked against the int range.
    segment["tokens"] = json::parse("[50365, 4294967296]");
    EXPECT_THROW(segment.get<TranscriptionSegment>(), json::exception);
    segment["tokens"] = json::parse("[50365, -7]");
    EXPECT_EQ(segment.get<TranscriptionSegment>().tokens, (std::vector<int>{50365, -7}));
}

TEST(RecordsJsonTest, OptionalMembersMayBeNull) {
    // All ten listed members are optionals, and each accepts null as nullopt.
    json options = DecodingOptions{};
    for (const char* member :
         {"language", "maxInitialTimestamp", "maxWindowSeek", "promptTokens", "prefixTokens",
          "compressionRatioThreshold", "logProbThreshold", "firstTokenLogProbThreshold",
          "noSpeechThreshold", "chunkingStrategy"}) {
        options[member] = nullptr;
    }
    DecodingOptions read = options.get<DecodingOptions>();
    EXPECT_EQ(read.language, std::nullopt);
    EXPECT_EQ(read.noSpeechThreshold, std::nullopt);
    EXPECT_EQ(read.chunkingStrategy, std::nullopt);

    json segment = sampleSegment();
    segment["words"] = nullptr;
    EXPECT_EQ(segment.get<TranscriptionSegment>().words, std::nullopt);
}

} // namespace
} // namespace parlet
