/*
 * Runs TextDecoder end to end against the scripted fakes. Each test sets a model through the
 * fixture, prepares inputs from the start-of-transcript token, optionally prefills them and runs a
 * greedy decode, then checks the tokens fed at each step, the result's tokens and text, the cache
 * contents and the masks the model saw. Because the decoder fake writes cacheLength + 1 into its
 * outputs, the cache and alignment checks can name the exact step behind each cell. Other tests
 * cover the prompt layouts, language detection, progress callbacks that stop a window,
 * cancellation, error cases and the logits filter chain. useModel must come before anything that
 * reads the model's dimensions, and usePrefillModel after it.
 */
#include "decoding/TextDecoderFakes.h"
#include "engine/decoding/TextDecoder.h"
#include "engine/records/WhisperError.h"

#include <atomic>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <thread>

namespace parlet {
namespace {

using namespace parlet::testing;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

constexpr int sot = 50258;
constexpr int eot = 50257;
constexpr int transcribe = 50359;
constexpr int translate = 50358;
constexpr int noTimestamps = 50363;
constexpr int startOfPrevious = 50361;
// The first timestamp id, 50364, which ends the prompt when timestamps are on.
const int zero = timestamp(0.0);

class TextDecoderTest : public ::testing::Test {
protected:
    // Replaces the model, so a test may call it again partway through, as the dimension and
    // language tests do. It also installs a fresh tokenizer and marks the model multilingual,
    // which puts the language and task tokens into the prompt.
    void useModel(ScriptedDecoderModel::Script script, bool withAlignment = true,
                  bool withCacheUpdates = true) {
        model = std::make_shared<ScriptedDecoderModel>(std::move(script), withAlignment,
                                                       withCacheUpdates);
        decoder.setModel(model);
        decoder.setTokenizer(std::make_shared<FakeTokenizer>());
        decoder.setIsModelMultilingual(true);
    }

    // Wraps a fresh prefill fake in a holder and gives it to the decoder; prefill->calls() then
    // shows whether prefillDecoderInputs used it.
    void usePrefillModel() {
        prefill = std::make_shared<ScriptedPrefillModel>();
        auto holder = std::make_shared<TextDecoderContextPrefill>();
        holder->setModel(prefill);
        decoder.setPrefillData(holder);
    }

    // Starts from the start-of-transcript token alone and lets prefillDecoderInputs rewrite the
    // prompt from the options. With a prefill model the cache length becomes 3 here; without one
    // it stays 0.
    std::shared_ptr<DecodingInputs> preparedInputs(const DecodingOptions& options) {
        auto inputs = decoder.prepareDecoderInputs({sot});
        decoder.prefillDecoderInputs(*inputs, options);
        return inputs;
    }

    // A greedy sampler at temperature 0 with eot as the end token, so each step takes the id the
    // script favours.
    DecodingResult decode(DecodingInputs& inputs, const DecodingOptions& options,
                          const TranscriptionCallback& callback = {}) {
        GreedyTokenSampler sampler(0.0f, eot, options);
        return decoder.decodeText(encoderOutput(), inputs, sampler, options, callback);
    }

    // Progress callbacks run on their own thread; tests wait for all of them before their
    // locals go away.
    static void waitUntil(const std::function<bool()>& condition) {
        // The 10-second deadline keeps a missing callback from hanging the suite; the test's own
        // assertions then report the shortfall.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // The input id of each recorded step, in call order.
    std::vector<int> fedTokens() const {
        std::vector<int> tokens;
        for (const auto& call : model->calls()) {
            tokens.push_back(call.inputId);
        }
        return tokens;
    }
    // The cache length of each recorded step, in call order.
    std::vector<int> fedCacheLengths() const {
        std::vector<int> lengths;
        for (const auto& call : model->calls()) {
            lengths.push_back(call.cacheLength);
        }
        return lengths;
    }

    TextDecoder decoder;
    std::shared_ptr<ScriptedDecoderModel> model;
    std::shared_ptr<ScriptedPrefillModel> prefill;
};

TEST_F(TextDecoderTest, PrefilledPromptDecodesFromTheTimestampAfterTheCachedPositions) {
    // 50414, which the text shows as "<|1.00|>".
    const int closing = timestamp(1.0);
    // The prefill fills positions 0–2, so the first step runs at cache length 3. The script
    // answers the steps at 3, 4 and 5, and the step at 6 falls back to the end token.
    useModel(ScriptedDecoderModel::favouring({{3, 100}, {4, 200}, {5, closing}}));
    usePrefillModel();
    DecodingOptions options;
    auto inputs = preparedInputs(options);

    EXPECT_THAT(inputs->initialPrompt(), ElementsAre(sot, englishToken, transcribe, zero));
    // Transcription reaches the prefill as task 0, with the English token as the default language.
    EXPECT_THAT(prefill->calls(), ElementsAre(std::make_pair(0, englishToken)));
    EXPECT_EQ(inputs->currentCacheLength(), 3);

    const DecodingResult result = decode(*inputs, options);

    // The prompt's last token, zero, is fed at length 3 because positions 0–2 come from the
    // prefill; each later step feeds the token the step before it sampled.
    EXPECT_THAT(fedCacheLengths(), ElementsAre(3, 4, 5, 6));
    EXPECT_THAT(fedTokens(), ElementsAre(zero, 100, 200, closing));
    EXPECT_THAT(result.tokens,
                ElementsAre(sot, englishToken, transcribe, zero, 100, 200, closing, eot));
    // One log-probability map per result token, including the prompt tokens and the end token.
    ASSERT_EQ(result.tokenLogProbs.size(), 8u);
    for (std::size_t i : {0u, 1u, 2u, 3u, 7u}) {
        EXPECT_EQ(result.tokenLogProbs[i].at(result.tokens[i]), 0.0f) << i;
    }
    // A score of 20 against 0 on 51864 other ids gives −ln(1 + 51864·e^−20) ≈ −1.1e−4, hence the
    // tolerance; prompt and end tokens are expected at exactly 0.
    EXPECT_NEAR(result.tokenLogProbs[4].at(100), 0.0f, 1e-3);
    EXPECT_EQ(result.text, "<|startoftranscript|><|en|><|transcribe|><|0.00|> w100 w200<|1.00|>"
                           "<|endoftext|>");
    EXPECT_EQ(result.language, "en");
    EXPECT_EQ(result.languageProbs, (std::map<std::string, float>{{"en", 0.0f}}));
    EXPECT_EQ(result.temperature, 0.0f);
    EXPECT_EQ(result.noSpeechProb, 0.0f);
    EXPECT_FALSE(result.fallback.has_value());
    ASSERT_TRUE(result.timings);
    // Four model runs but three cache writes, because the step that sampled the end token writes
    // nothing.
    EXPECT_EQ(result.timings->totalDecodingLoops, 4);
    EXPECT_EQ(result.timings->totalKVUpdateRuns, 3);

    // Cache: positions 0–2 from the prefill, 3–5 written by the steps (value = position + 1);
    // the step that sampled the end token writes nothing.
    ASSERT_TRUE(result.cache && result.cache->keyCache && result.cache->alignmentWeights);
    const auto& keys = *result.cache->keyCache;
    // The index channel * stride + position assumes the position dimension is contiguous.
    const int64_t channelStride = keys.strides()[1];
    for (int64_t channel : {int64_t{0}, embedDim - 1}) {
        // Positions 0 and 2 hold prefill values; position 3 was written by the step at length 3 (3
        // + 1 = 4) and position 5 by the step at 5 (6). Position 6 stays 0 because the end-token
        // step wrote nothing.
        EXPECT_EQ(keys.get(channel * channelStride + 0), 100.0);
        EXPECT_EQ(keys.get(channel * channelStride + 2), 102.0);
        EXPECT_EQ(keys.get(channel * channelStride + 3), 4.0);
        EXPECT_EQ(keys.get(channel * channelStride + 5), 6.0);
        EXPECT_EQ(keys.get(channel * channelStride + 6), 0.0);
        // Position 4 was written by the step at cache length 4: −(4 + 1) = −5.
        EXPECT_EQ(result.cache->valueCache->get(channel * channelStride + 4), -5.0);
    }
    // Alignment row r holds the weights of the step that predicted position r.
    const auto& alignment = *result.cache->alignmentWeights;
    // Row 3 is 0 because the prompt timestamp there was fed, not predicted. Row 4 holds 4 from the
    // step at length 3 and row 6 holds 6 from the step at 5. Row 7, the end token, stays 0.
    EXPECT_EQ(alignment.get({3, 0}), 0.0);
    EXPECT_EQ(alignment.get({4, 0}), 4.0);
    EXPECT_EQ(alignment.get({6, frames - 1}), 6.0);
    EXPECT_EQ(alignment.get({7, 0}), 0.0);

    // Masks seen by the steps: position p attends to 0…p and writes p.
    const auto calls = model->calls();
    // The first step, at length 3, writes position 3 and attends to positions 0–3; −10000 masks
    // position 4 onward.
    EXPECT_EQ(calls[0].updateMask[3], 1);
    EXPECT_EQ(calls[0].updateMask[0], 0);
    EXPECT_EQ(calls[0].paddingMask[3], 0.0f);
    EXPECT_EQ(calls[0].paddingMask[4], -10000.0f);
    // The fourth step, at length 6, writes position 6 and masks from position 7.
    EXPECT_EQ(calls[3].updateMask[6], 1);
    EXPECT_EQ(calls[3].updateMask[5], 0);
    EXPECT_EQ(calls[3].paddingMask[6], 0.0f);
    EXPECT_EQ(calls[3].paddingMask[7], -10000.0f);
}

TEST_F(TextDecoderTest, WithoutPrefillThePromptIsFedStepByStepAndEarlyPredictionsAreDropped) {
    // Steps 0–2 predict 7, 8 and 9, but those steps are still feeding the prompt, so their
    // predictions are dropped. The step at 3, fed zero, is the first whose prediction (100) is
    // kept.
    useModel(ScriptedDecoderModel::favouring({{0, 7}, {1, 8}, {2, 9}, {3, 100}, {4, 200}}));
    DecodingOptions options;
    auto inputs = preparedInputs(options);
    EXPECT_EQ(inputs->currentCacheLength(), 0);

    const DecodingResult result = decode(*inputs, options);

    // Four steps feed the prompt from position 0, and two more feed 100 and 200; the step at 5
    // samples eot.
    EXPECT_THAT(fedTokens(), ElementsAre(sot, englishToken, transcribe, zero, 100, 200));
    EXPECT_THAT(fedCacheLengths(), ElementsAre(0, 1, 2, 3, 4, 5));
    EXPECT_THAT(result.tokens, ElementsAre(sot, englishToken, transcribe, zero, 100, 200, eot));
}

TEST_F(TextDecoderTest, ATimestampPredictedAfterTheTaskTokenReplacesThePromptTimestamp) {
    // 50369.
    const int predicted = timestamp(0.1);
    // The step at length 2, fed the task token, predicts a timestamp, so the step at 3 is fed that
    // prediction instead of the prompt's zero.
    useModel(ScriptedDecoderModel::favouring({{0, 7}, {1, 8}, {2, predicted}, {3, 100}}));
    DecodingOptions options;
    auto inputs = preparedInputs(options);

    const DecodingResult result = decode(*inputs, options);

    EXPECT_THAT(fedTokens(), ElementsAre(sot, englishToken, transcribe, predicted, 100));
    EXPECT_THAT(result.tokens, ElementsAre(sot, englishToken, transcribe, predicted, 100, eot));
}

TEST_F(TextDecoderTest, AnImprobableFirstTokenEndsTheWindowWithAFallbackVerdict) {
    // Flat scores: every token has log-probability −ln V ≈ −10.9, below −1.5.
    useModel([](int, int) { return std::vector<float>(vocabularySize, 0.0f); });
    DecodingOptions options;
    auto inputs = preparedInputs(options);

    const DecodingResult result = decode(*inputs, options);

    // The window ends after a single model call, yet the result still holds the whole prompt
    // followed by the end token.
    EXPECT_EQ(model->calls().size(), 1u);
    EXPECT_THAT(result.tokens, ElementsAre(sot, englishToken, transcribe, zero, eot));
    ASSERT_TRUE(result.fallback);
    EXPECT_TRUE(result.fallback->needsFallback);
    EXPECT_EQ(result.fallback->fallbackReason, "firstTokenLogProbThreshold");
    EXPECT_FALSE(result.cache->alignmentWeights) << "no step wrote alignment weights";
}

TEST_F(TextDecoderTest, RepetitiveTextGetsTheCompressionRatioVerdict) {
    // Steps before length 3 favour 5, which is dropped as a prompt-time prediction. From length 3
    // on, cacheLength % 2 flips each step, so the text alternates 101, 100, 101, ….
    useModel([](int cacheLength, int) {
        std::vector<float> logits(vocabularySize, 0.0f);
        logits[cacheLength < 3 ? 5 : 100 + cacheLength % 2] = 20.0f;
        return logits;
    });
    DecodingOptions options;
    // Sixty positions give the repeated pair enough length to compress above 2.4.
    options.sampleLength = 60;
    auto inputs = preparedInputs(options);

    const DecodingResult result = decode(*inputs, options);

    EXPECT_GT(result.compressionRatio, 2.4f);
    ASSERT_TRUE(result.fallback);
    EXPECT_EQ(result.fallback->fallbackReason, "compressionRatioThreshold");
}

TEST_F(TextDecoderTest, SampleLengthBoundsTheSteps) {
    // Every step favours 100 and never the end token, so only the sample-length limit ends the
    // window.
    useModel([](int, int) {
        std::vector<float> logits(vocabularySize, 0.0f);
        logits[100] = 20.0f;
        return logits;
    });
    usePrefillModel();
    struct Case {
        int64_t sampleLength;
        // Model calls expected for the case.
        std::size_t steps;
        // Result tokens expected, counting the end token.
        std::size_t tokens;
    };
    // Prefilled length 3, prompt of 4: 500 is capped at 223 positions (220 steps, 223 tokens
    // before the end token); a length not above the prefill runs no step at all.
    for (const Case c : {Case{500, 220, 224}, Case{10, 7, 12}, Case{3, 0, 5}}) {
        DecodingOptions options;
        options.sampleLength = c.sampleLength;
        // Turns the ratio check off, so the repeated 100s cannot end a run; only the length limit
        // does.
        options.compressionRatioThreshold.reset();
        auto inputs = preparedInputs(options);
        // The model is shared by all cases, so a case's steps are counted as the growth of its
        // call log.
        const std::size_t before = model->calls().size();
        const DecodingResult result = decode(*inputs, options);
        EXPECT_EQ(model->calls().size() - before, c.steps) << c.sampleLength;
        EXPECT_EQ(result.tokens.size(), c.tokens) << c.sampleLength;
        EXPECT_EQ(result.tokens.back(), eot);
    }
}

TEST_F(TextDecoderTest, PromptTokensBecomePreviousTextAndDisableThePrefill) {
    // The prompt is 115 tokens long and fed from position 0; predicting the end token while it is
    // fed would end the window.
    useModel([](int cacheLength, int) {
        std::vector<float> logits(vocabularySize, 0.0f);
        // Positions below 114 favour the text id 7. At 114, where the prompt's last token, zero,
        // is fed, 100 is favoured, and after that eot.
        logits[cacheLength < 114 ? 7 : cacheLength == 114 ? 100 : eot] = 20.0f;
        return logits;
    });
    usePrefillModel();
    DecodingOptions options;
    // Engaged but empty, then filled with the text ids 1000…1148 and a final 50300.
    options.promptTokens = std::vector<int>();
    for (int i = 0; i < 150; ++i) {
        options.promptTokens->push_back(i == 149 ? 50300 : 1000 + i);
    }
    auto inputs = preparedInputs(options);

    // The start-of-previous token, then the newest 110 text ids 1039…1148: the 39 oldest and 50300
    // are left out, giving 1 + 110 + 4 = 115 prompt tokens.
    std::vector<int> expected{startOfPrevious};
    for (int i = 39; i < 149; ++i) {
        expected.push_back(1000 + i);
    }
    expected.insert(expected.end(), {sot, englishToken, transcribe, zero});
    EXPECT_THAT(inputs->initialPrompt(), ElementsAreArray(expected));
    // Previous text turns the prefill off: the prefill model is not called and feeding starts at
    // position 0.
    EXPECT_TRUE(prefill->calls().empty());
    EXPECT_EQ(inputs->currentCacheLength(), 0);

    // The result starts at the start-of-transcript token.
    const DecodingResult result = decode(*inputs, options);
    EXPECT_THAT(result.tokens, ElementsAre(sot, englishToken, transcribe, zero, 100, eot));
}

TEST_F(TextDecoderTest, PromptLayoutFollowsModelKindTaskLanguageAndPrefix) {
    // Only prompt preparation is checked and nothing is decoded, so the script's contents do not
    // matter.
    useModel(ScriptedDecoderModel::favouring({}));
    struct Case {
        const char* name;
        bool multilingual;
        DecodingOptions options;
        std::vector<int> prompt;
    };
    DecodingOptions translateGerman;
    translateGerman.task = DecodingTask::translate;
    translateGerman.language = "de";
    DecodingOptions unknownLanguage;
    // The fake tokenizer has no token for "tlh", and the expected prompt falls back to English.
    unknownLanguage.language = "tlh";
    DecodingOptions withoutTimestamps;
    withoutTimestamps.withoutTimestamps = true;
    DecodingOptions prefix;
    // 5 and 6 are text ids; 50300 is not, and the expected prompt drops it.
    prefix.prefixTokens = std::vector<int>{5, 50300, 6};
    const std::vector<Case> cases = {
        {"English-only", false, DecodingOptions(), {sot, zero}},
        {"English-only without timestamps", false, withoutTimestamps, {sot, noTimestamps}},
        {"translate German", true, translateGerman, {sot, germanToken, translate, zero}},
        {"unknown language", true, unknownLanguage, {sot, englishToken, transcribe, zero}},
        {"prefix without specials", true, prefix, {sot, englishToken, transcribe, zero, 5, 6}},
    };
    for (const auto& c : cases) {
        // The same decoder is switched between cases; English-only prompts carry neither a
        // language token nor a task token.
        decoder.setIsModelMultilingual(c.multilingual);
        auto inputs = decoder.prepareDecoderInputs({sot});
        decoder.prefillDecoderInputs(*inputs, c.options);
        EXPECT_EQ(inputs->initialPrompt(), c.prompt) << c.name;
    }
    auto bare = decoder.prepareDecoderInputs({sot});
    // With no options the prompt stays at the bare start token.
    decoder.prefillDecoderInputs(*bare, std::nullopt);
    EXPECT_THAT(bare->initialPrompt(), ElementsAre(sot));
}

TEST_F(TextDecoderTest, ForcedLanguageIsReportedWithoutLookingAtTheTokens) {
    useModel(ScriptedDecoderModel::favouring({{0, 100}}));
    DecodingOptions options;
    options.language = "de";
    // With the prefill prompt off and no prefillDecoderInputs call, the inputs hold only sot, yet
    // the language is still reported from options.language.
    options.usePrefillPrompt = false;
    auto inputs = decoder.prepareDecoderInputs({sot});
    const DecodingResult result = decode(*inputs, options);
    EXPECT_EQ(result.language, "de");
    EXPECT_EQ(result.languageProbs, (std::map<std::string, float>{{"de", 0.0f}}));
}

TEST_F(TextDecoderTest, CallbackSeesEveryStepAndCanStopTheWindow) {
    std::mutex mutex;
    std::condition_variable stopped;
    bool stopRequested = false;
    // An endless window of text; once the stop is requested the model slows down so that the
    // flag is seen long before the context is full.
    useModel([&](int cacheLength, int) {
        // Steps past length 10 wait up to 5 seconds for the stop flag and then 20 ms more, so the
        // decoder sees the callback's stop long before the 224-position context fills.
        if (cacheLength > 10) {
            std::unique_lock lock(mutex);
            stopped.wait_for(lock, std::chrono::seconds(5), [&] { return stopRequested; });
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::vector<float> logits(vocabularySize, 0.0f);
        // The step at length L favours 1000 + L, so result token i (from index 4) is 1000 + i − 1,
        // the pick of the step at length i − 1.
        logits[1000 + cacheLength] = 20.0f;
        return logits;
    });
    DecodingOptions options;
    // Turns the ratio check off, so only the callback can end the window.
    options.compressionRatioThreshold.reset();
    auto inputs = preparedInputs(options);

    std::vector<TranscriptionProgress> seen;
    const TranscriptionCallback callback = [&](const TranscriptionProgress& progress) {
        std::lock_guard lock(mutex);
        seen.push_back(progress);
        // A report with 4 tokens comes while the prompt is being fed; its false answer is expected
        // to have no effect.
        if (progress.tokens.size() == 4) {
            return std::optional<bool>(false); // still feeding the prompt: ignored
        }
        // From 9 tokens on, the callback asks to stop and wakes the model steps that wait on the
        // flag.
        if (progress.tokens.size() >= 9) {
            stopRequested = true;
            stopped.notify_all();
            return std::optional<bool>(false);
        }
        // An empty optional gives no verdict, so decoding goes on.
        return std::optional<bool>();
    };
    const DecodingResult result = decode(*inputs, options, callback);
    // One report is posted per cache-write run, so the test waits for exactly that many before
    // reading seen.
    const auto posted = static_cast<std::size_t>(result.timings->totalKVUpdateRuns);
    waitUntil([&] {
        std::lock_guard lock(mutex);
        return seen.size() == posted;
    });

    // The stop lands after at least ten tokens and well before the context is full.
    EXPECT_GE(result.tokens.size(), 10u);
    EXPECT_LT(result.tokens.size(), 40u);
    EXPECT_EQ(result.tokens.back(), eot);
    for (std::size_t i = 4; i + 1 < result.tokens.size(); ++i) {
        EXPECT_EQ(result.tokens[i], 1000 + static_cast<int>(i) - 1) << i;
    }
    std::lock_guard lock(mutex);
    ASSERT_GE(seen.size(), 6u);
    // seen[0] comes from the step at length 0, with only the prompt; seen[3] adds 1003, sampled by
    // the step at length 3.
    EXPECT_THAT(seen[0].tokens, ElementsAre(sot, englishToken, transcribe, zero));
    EXPECT_THAT(seen[3].tokens, ElementsAre(sot, englishToken, transcribe, zero, 1003));
    EXPECT_EQ(seen[3].text, "<|startoftranscript|><|en|><|transcribe|><|0.00|> w1003");
    EXPECT_NEAR(*seen[3].avgLogprob, 0.0f, 1e-3);
    // After the window, the early-stop flag read through earlyStopActor for the key "any" is
    // false.
    EXPECT_EQ(decoder.earlyStopActor().get("any"), false);
}

TEST_F(TextDecoderTest, CallbackAnsweringNothingNeverStops) {
    useModel(ScriptedDecoderModel::favouring({{3, 100}, {4, 101}, {5, 102}}));
    usePrefillModel();
    DecodingOptions options;
    auto inputs = preparedInputs(options);
    std::atomic<int> calls = 0;
    // A callback that always answers nullopt does not end the window early: all three scripted
    // text tokens and the end token arrive.
    const DecodingResult result =
        decode(*inputs, options, [&](const TranscriptionProgress&) -> std::optional<bool> {
            ++calls;
            return std::nullopt;
        });
    EXPECT_THAT(result.tokens,
                ElementsAre(sot, englishToken, transcribe, zero, 100, 101, 102, eot));
    // Three reports, one for each cache write at lengths 3, 4 and 5.
    waitUntil([&] { return calls == 3; });
    EXPECT_EQ(calls, 3);
}

TEST_F(TextDecoderTest, LanguageDetectionSamplesOnlyLanguageTokens) {
    for (const auto& [favoured, expected] : std::vector<std::pair<int, std::string>>{
             {czechToken, "cs"}, {unsupportedLanguageToken, "en"}}) {
        useModel([favoured](int, int) {
            std::vector<float> logits(vocabularySize, 0.0f);
            logits[100] = 30.0f; // text is filtered out
            // Among the language tokens the two raised scores differ by 1, so the winner's
            // log-probability is close to −ln(1 + e^−1) ≈ −0.313; the language logits left at 0
            // barely move it.
            logits[favoured] = 10.0f;
            logits[germanToken] = 9.0f;
            return logits;
        });
        DecodingOptions options;
        auto inputs = decoder.prepareDecoderInputs({sot});
        GreedyTokenSampler sampler(0.0f, eot, options);
        const DecodingResult result =
            decoder.detectLanguage(encoderOutput(), *inputs, sampler, options, 0.0f);
        EXPECT_EQ(result.language, expected);
        ASSERT_EQ(result.languageProbs.size(), 1u);
        EXPECT_NEAR(result.languageProbs.begin()->second, -std::log1p(std::exp(-1.0f)), 1e-3);
        EXPECT_TRUE(result.tokens.empty());
        // Detection runs a single step, fed only the start token.
        EXPECT_THAT(fedTokens(), ElementsAre(sot));
        EXPECT_EQ(inputs->keyCache->get(0), 0.0) << "detection leaves the cache alone";
    }
}

TEST_F(TextDecoderTest, DimensionsComeFromTheModelAndInputsStartWithTheirInitialContents) {
    // Before any model is set, the dimension queries report nothing and word timestamps are off.
    EXPECT_FALSE(decoder.logitsSize());
    EXPECT_FALSE(decoder.kvCacheEmbedDim());
    EXPECT_FALSE(decoder.supportsWordTimestamps());

    // Without the alignment output, the dimensions are still read from the declared shapes, but
    // word timestamps stay off.
    useModel(ScriptedDecoderModel::favouring({}), false);
    EXPECT_EQ(decoder.logitsSize(), vocabularySize);
    EXPECT_EQ(decoder.kvCacheEmbedDim(), embedDim);
    EXPECT_EQ(decoder.kvCacheMaxSequenceLength(), sequenceLength);
    EXPECT_EQ(decoder.windowSize(), frames);
    EXPECT_EQ(decoder.embedSize(), 4);
    EXPECT_FALSE(decoder.supportsWordTimestamps());
    useModel(ScriptedDecoderModel::favouring({}), true);
    EXPECT_TRUE(decoder.supportsWordTimestamps());

    const auto inputs = decoder.prepareDecoderInputs({sot});
    EXPECT_THAT(inputs->initialPrompt(), ElementsAre(sot));
    EXPECT_EQ(inputs->inputIds()->shape(), (std::vector<int64_t>{1}));
    EXPECT_EQ(inputs->currentInputId(), 0);
    EXPECT_EQ(inputs->currentCacheLength(), 0);
    EXPECT_EQ(inputs->keyCache->shape(), (std::vector<int64_t>{1, embedDim, 1, sequenceLength}));
    EXPECT_EQ(inputs->valueCache->dataType(), korvan::MLMultiArrayDataType::float16);
    EXPECT_EQ(inputs->alignmentWeights->shape(), (std::vector<int64_t>{sequenceLength, frames}));
    EXPECT_EQ(inputs->kvCacheUpdateMask->dataType(), korvan::MLMultiArrayDataType::int32);
    // Fresh inputs write position 0 and mask every later position with −10000.
    for (int64_t i = 0; i < sequenceLength; ++i) {
        EXPECT_EQ(inputs->kvCacheUpdateMask->get(i), i == 0 ? 1.0 : 0.0) << i;
        EXPECT_EQ(inputs->decoderKeyPaddingMask->get(i), i == 0 ? 0.0 : -10000.0) << i;
    }
}

TEST_F(TextDecoderTest, ResetRewindsTheMasksToThePrefilledLength) {
    useModel(ScriptedDecoderModel::favouring({{3, 100}, {4, 101}}));
    usePrefillModel();
    DecodingOptions options;
    auto inputs = preparedInputs(options);
    decode(*inputs, options);

    // Rewinds the masks to length 3: write position 3, attend to 0–3.
    inputs->reset(3, 10);
    EXPECT_EQ(inputs->currentCacheLength(), 3);
    for (int64_t i = 0; i < sequenceLength; ++i) {
        EXPECT_EQ(inputs->kvCacheUpdateMask->get(i), i == 3 ? 1.0 : 0.0) << i;
        EXPECT_EQ(inputs->decoderKeyPaddingMask->get(i), i <= 3 ? 0.0 : -10000.0) << i;
    }
    // Position 4 still holds 5, written by the step at cache length 4.
    EXPECT_EQ(inputs->keyCache->get(4), 5.0) << "the cache itself is kept";
}

// A DecodingInputsType that is not a DecodingInputs, so the decoder's type checks reject it; its
// arrays stay null.
class OtherInputs : public DecodingInputsType {
public:
    const std::vector<int>& initialPrompt() const override { return prompt_; }
    void setInitialPrompt(std::vector<int> prompt) override { prompt_ = std::move(prompt); }
    const std::shared_ptr<korvan::MLMultiArray>& inputIds() const override { return array_; }
    void setInputIds(std::shared_ptr<korvan::MLMultiArray>) override {}
    const std::shared_ptr<korvan::MLMultiArray>& cacheLength() const override { return array_; }
    void setCacheLength(std::shared_ptr<korvan::MLMultiArray>) override {}
    void reset(int64_t, int64_t) override {}

private:
    std::vector<int> prompt_;
    std::shared_ptr<korvan::MLMultiArray> array_;
};

// Fails the test when call returns normally; a thrown WhisperError must equal expected, and any
// other exception escapes to the test.
void expectError(const std::function<void()>& call, WhisperError expected) {
    try {
        call();
        ADD_FAILURE() << "no error, expected " << expected.message();
    } catch (const WhisperError& error) {
        EXPECT_EQ(error, expected);
    }
}

TEST_F(TextDecoderTest, FailuresCarryTheirCasesAndMessages) {
    DecodingOptions options;
    GreedyTokenSampler sampler(0.0f, eot, options);

    // With no model, the embed dimension is unknown, so inputs cannot be prepared.
    expectError([&] { decoder.prepareDecoderInputs({sot}); },
                WhisperError::prepareDecoderInputsFailed("Unable to determine kvCacheEmbedDim"));

    // A model without cache-update outputs: inputs can still be prepared, but decoding with it is
    // expected to fail with "Invalid model output".
    useModel(ScriptedDecoderModel::favouring({{0, 100}}), true, false);
    auto inputs = decoder.prepareDecoderInputs({sot});
    OtherInputs other;
    expectError(
        [&] { decoder.prefillDecoderInputs(other, options); },
        WhisperError::prepareDecoderInputsFailed("Unable to cast decoderInputs to DecodingInputs"));
    expectError(
        [&] { decoder.decodeText(encoderOutput(), other, sampler, options, {}); },
        WhisperError::prepareDecoderInputsFailed("DecodingInputsType must be DecodingInputs"));
    // A null encoder output is rejected as not being an MLMultiArray.
    expectError([&] { decoder.decodeText(nullptr, *inputs, sampler, options, {}); },
                WhisperError::prepareDecoderInputsFailed("Input must be MLMultiArray"));
    expectError([&] { decoder.decodeText(encoderOutput(), *inputs, sampler, options, {}); },
                WhisperError::decodingFailed("Invalid model output"));

    // Without a tokenizer, decoding fails with its own case ahead of the output check.
    decoder.setTokenizer(nullptr);
    expectError([&] { decoder.decodeText(encoderOutput(), *inputs, sampler, options, {}); },
                WhisperError::tokenizerUnavailable());

    decoder.setTokenizer(std::make_shared<FakeTokenizer>());
    // After unloading, decoding and detection each fail with their own case.
    decoder.unloadModel();
    expectError([&] { decoder.decodeText(encoderOutput(), *inputs, sampler, options, {}); },
                WhisperError::decodingLogitsFailed("Unable to decode logits"));
    expectError([&] { decoder.detectLanguage(encoderOutput(), *inputs, sampler, options, 0.0f); },
                WhisperError::modelsUnavailable("Failed to read logits size from model"));
}

TEST_F(TextDecoderTest, CancellationStopsBeforeTheModelRuns) {
    useModel(ScriptedDecoderModel::favouring({}));
    DecodingOptions options;
    auto inputs = preparedInputs(options);
    GreedyTokenSampler sampler(0.0f, eot, options);
    korvan::CancellationToken cancellation;
    // The token is cancelled before the call, so decodeText throws and the model's call log stays
    // empty.
    cancellation.cancel();
    EXPECT_THROW(decoder.decodeText(encoderOutput(), *inputs, sampler, options, {}, cancellation),
                 korvan::CancellationError);
    EXPECT_TRUE(model->calls().empty());
}

TEST_F(TextDecoderTest, FilterChainRunsConfiguredFiltersFirstThenBlankTokensAndTimestamps) {
    useModel(ScriptedDecoderModel::favouring({}));
    // A configured filter comes first in the chain, ahead of the filters built from the options.
    auto configured = std::make_shared<SuppressTokensFilter>(std::vector<int>{3});
    decoder.setLogitsFilters({configured});
    DecodingOptions options;
    options.suppressBlank = true;
    options.supressTokens = {4, 50300};
    options.maxInitialTimestamp = 1.0f;
    // The fourth argument, 4, becomes the sampleBegin of the blank and timestamp filters.
    const auto filters = decoder.createLogitsFilters(options, 3, 4, FakeTokenizer());
    ASSERT_EQ(filters.size(), 4u);
    EXPECT_EQ(filters[0], configured);
    const auto* blank = dynamic_cast<const SuppressBlankFilter*>(filters[1].get());
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->sampleBegin(), 4);
    const auto* tokens = dynamic_cast<const SuppressTokensFilter*>(filters[2].get());
    ASSERT_NE(tokens, nullptr);
    // Of the supressTokens {4, 50300}, only 4 is kept in the suppress filter.
    EXPECT_THAT(tokens->suppressTokens(), ElementsAre(4));
    const auto* timestamps = dynamic_cast<const TimestampRulesFilter*>(filters[3].get());
    ASSERT_NE(timestamps, nullptr);
    EXPECT_EQ(timestamps->sampleBegin(), 4);
    // maxInitialTimestamp 1.0 s becomes index 50, one per 0.02 s step.
    EXPECT_EQ(timestamps->maxInitialTimestampIndex(), 50);
    EXPECT_TRUE(timestamps->isModelMultilingual());

    options.withoutTimestamps = true;
    options.suppressBlank = false;
    options.supressTokens.clear();
    // With timestamps, blank suppression and extra tokens all off, only the configured filter
    // remains.
    EXPECT_EQ(decoder.createLogitsFilters(options, 3, 4, FakeTokenizer()).size(), 1u);
}

} // namespace
} // namespace parlet
