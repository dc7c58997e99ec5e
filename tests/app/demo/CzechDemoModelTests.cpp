// The bundled demo model, trained here on synthetic Czech speech, through the engine as the
// program runs it: real words and word times, chunks of a long recording merged in order, and
// the same greedy choices as the PyTorch model it was trained as.

#include "app/AudioExtractor.h"
#include "app/TranscriptionService.h"
#include "demo/DemoSpeech.h"
#include "engine/conversion/CheckpointConverter.h"
#include "engine/core/ml/ops/WeightMatrix.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace vendra::testing {
namespace {

namespace fs = std::filesystem;

class CzechDemoModel : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new fs::path(fs::temp_directory_path() /
                              ("vendra-czech-demo-" + std::to_string(getpid())));
        fs::remove_all(*folder);
        parlet::convertCheckpoint(demoCheckpoint(), *folder);
    }
    static void TearDownTestSuite() {
        fs::remove_all(*folder);
        delete folder;
    }

    // An engine loaded as the program loads it; exact arithmetic is read at load time.
    static std::unique_ptr<parlet::Parlet> engine(bool exact = false) {
        korvan::setExactArithmetic(exact);
        parlet::ParletConfig config = transcriptionEngineConfig(*folder);
        config.verbose = false;
        auto loaded = std::make_unique<parlet::Parlet>(config);
        korvan::setExactArithmetic(false);
        return loaded;
    }

    static std::vector<std::string> texts(const std::vector<WordToken>& words) {
        std::vector<std::string> out;
        for (const WordToken& word : words) {
            out.push_back(word.text);
        }
        return out;
    }

    static inline fs::path* folder = nullptr;
};

TEST_F(CzechDemoModel, SpokenWordsComeOutWithTheTimesTheyWereSpokenAt) {
    const auto parlet = engine();
    std::size_t errors = 0;
    std::size_t spokenCount = 0;
    std::vector<double> startErrors;
    for (const DemoClip& clip : demoClips()) {
        const auto results = parlet->transcribe(AudioExtractor::extractSamples(clip.audio),
                                                transcriptionDecodingOptions("cs"));
        const std::vector<WordToken> words = wordsFromResults(results);
        std::vector<std::string> spoken;
        for (const SpokenWord& word : clip.words) {
            spoken.push_back(word.text);
        }
        const WordAlignment alignment = alignWords(spoken, texts(words));
        errors += alignment.errors;
        spokenCount += spoken.size();
        for (const auto& [s, r] : alignment.matches) {
            startErrors.push_back(std::abs(words[r].start - clip.words[s].start));
        }
    }
    ASSERT_GT(spokenCount, 40u);
    EXPECT_LE(static_cast<double>(errors) / static_cast<double>(spokenCount), kDemoWordErrorBound)
        << errors << " errors in " << spokenCount << " words";
    ASSERT_FALSE(startErrors.empty());
    std::nth_element(startErrors.begin(), startErrors.begin() + startErrors.size() / 2,
                     startErrors.end());
    EXPECT_LE(startErrors[startErrors.size() / 2], kDemoMedianStartErrorBound)
        << "median word start error (s)";
}

TEST_F(CzechDemoModel, TheEngineChoosesThePyTorchModelsGreedyTokens) {
    parlet::DecodingOptions options = transcriptionDecodingOptions("cs");
    options.temperatureFallbackCount = 0;
    options.wordTimestamps = false;
    options.chunkingStrategy.reset();
    for (const bool exact : {false, true}) {
        SCOPED_TRACE(exact ? "exact arithmetic" : "default arithmetic");
        const auto parlet = engine(exact);
        for (const DemoClip& clip : demoClips()) {
            SCOPED_TRACE(clip.audio.filename().string());
            const auto results =
                parlet->transcribe(AudioExtractor::extractSamples(clip.audio), options);
            ASSERT_EQ(results.size(), 1u);
            std::vector<int> tokens;
            for (const parlet::TranscriptionSegment& segment : results[0]->segments()) {
                tokens.insert(tokens.end(), segment.tokens.begin(), segment.tokens.end());
            }
            // Where the trained model hesitates, float16 and float32 arithmetic may choose
            // differently; up to there the choices must be the same.
            ASSERT_GT(clip.clearTokens, 0u);
            const std::vector<int> expected(clip.greedyTokens.begin(),
                                            clip.greedyTokens.begin() +
                                                static_cast<std::ptrdiff_t>(clip.clearTokens));
            ASSERT_GE(tokens.size(), expected.size());
            tokens.resize(expected.size());
            EXPECT_EQ(tokens, expected);
        }
    }
}

TEST_F(CzechDemoModel, ALongRecordingIsCutAtItsPausesDecodedTogetherAndMergedInOrder) {
    // Three minutes: the clips again and again with pauses of 14 to 22 s between them.
    const std::vector<DemoClip> clips = demoClips();
    std::vector<float> samples;
    std::vector<SpokenWord> spoken;
    std::vector<std::pair<double, double>> spans;
    for (std::size_t k = 0; samples.size() < 170 * 16000; ++k) {
        samples.resize(samples.size() + static_cast<std::size_t>((14 + 4 * (k % 3)) * 16000), 0.0f);
        const double offset = static_cast<double>(samples.size()) / 16000;
        const std::vector<float> clip =
            AudioExtractor::extractSamples(clips[k % clips.size()].audio);
        samples.insert(samples.end(), clip.begin(), clip.end());
        for (SpokenWord word : clips[k % clips.size()].words) {
            word.start += offset;
            word.end += offset;
            spoken.push_back(word);
        }
        spans.emplace_back(offset, static_cast<double>(samples.size()) / 16000);
    }
    const auto results = engine()->transcribe(samples, transcriptionDecodingOptions("cs"));
    EXPECT_GE(results.size(), spans.size()) << "a chunk per stretch of speech at least";
    // The chunks come back in the order they were spoken, each on the recording's time line.
    for (std::size_t i = 1; i < results.size(); ++i) {
        const auto before = results[i - 1]->segments();
        const auto after = results[i]->segments();
        if (!before.empty() && !after.empty()) {
            EXPECT_LT(before.front().start, after.front().start)
                << "chunk " << i << " out of order";
        }
    }
    const std::vector<WordToken> words = wordsFromResults(results);
    // A chunk put at the wrong place on the time line would move all its words into a pause;
    // the demo model also invents a word in a chunk's silent margin now and then.
    std::size_t inPauses = 0;
    for (const WordToken& word : words) {
        const bool inSpeech = std::any_of(spans.begin(), spans.end(), [&](const auto& span) {
            return word.start >= span.first - 1.0 && word.start <= span.second + 1.0;
        });
        inPauses += inSpeech ? 0 : 1;
    }
    EXPECT_LE(static_cast<double>(inPauses), 0.1 * static_cast<double>(words.size()))
        << inPauses << " of " << words.size() << " words start in a pause";
    std::vector<std::string> spokenTexts;
    for (const SpokenWord& word : spoken) {
        spokenTexts.push_back(word.text);
    }
    const WordAlignment alignment = alignWords(spokenTexts, texts(words));
    EXPECT_LE(static_cast<double>(alignment.errors) / static_cast<double>(spoken.size()),
              kDemoLongRecordingWordErrorBound)
        << alignment.errors << " errors in " << spoken.size() << " words";
}

} // namespace
} // namespace vendra::testing
