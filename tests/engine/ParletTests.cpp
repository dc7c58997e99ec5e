/*
 * Drives the whole engine over one model generated for the test suite: loading and state
 * reporting, tokenizer lookup, variant detection and language detection. It also covers
 * transcription of long input cut at its pauses into chunks that concurrent workers decode, with a
 * failing chunk, cancellation, an early stop, and several inputs run in batches. Tones from
 * addTone give the audio, and quickOptions keeps each window to one bounded greedy attempt. As the
 * model's output text means nothing, the checks are on counts, time lines, progress and
 * concurrency. Timing-dependent tests block decoding with StepGate filters and condition variables
 * that wait one minute at most, so a lost event fails a check instead of hanging.
 */
#ifdef VENDRA_MODEL_GENERATOR

#include "StepGate.h"
#include "decoding/TranscribeTaskFakes.h"
#include "engine/Parlet.h"
#include "engine/core/ml/models/TextDecoderModel.h"
#include "engine/decoding/TextDecoder.h"
#include "engine/records/WhisperError.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <numbers>
#include <set>
#include <thread>
#include <unistd.h>

using namespace parlet;
using korvan::ModelState;
using parlet::testing::ReportCounter;
using parlet::testing::StepGate;

namespace {

// Each call gives a fresh, empty folder tagged with the process id, so parallel test processes do
// not share folders and leftovers from an earlier run are removed.
std::filesystem::path scratchFolder(const std::string& name) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("parlet-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// A 440 Hz tone of the given amplitude over [from, to) seconds, silence elsewhere.
void addTone(std::vector<float>& samples, double from, double to, float amplitude) {
    // The bounds in seconds become sample indices by multiplying by 16000 and truncating, and the
    // end is also clamped to the buffer. For example, from 1 to 4 on five seconds of samples
    // writes indices 16000 to 63999.
    for (auto i = static_cast<std::size_t>(from * 16000);
         i < static_cast<std::size_t>(to * 16000) && i < samples.size(); ++i) {
        samples[i] =
            amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * 440 * i / 16000.0));
    }
}

// Greedy decoding without quality thresholds: one attempt per window, so that runs on random
// weights take a bounded time.
DecodingOptions quickOptions() {
    DecodingOptions options;
    // With no fallbacks and no thresholds, a window is never retried at a higher temperature
    // whatever its output looks like.
    options.temperatureFallbackCount = 0;
    options.compressionRatioThreshold.reset();
    options.logProbThreshold.reset();
    options.firstTokenLogProbThreshold.reset();
    options.noSpeechThreshold.reset();
    // At most 32 sampled tokens per window bounds every decoding loop, and word timestamps are on
    // so the tests can check word times.
    options.sampleLength = 32;
    options.wordTimestamps = true;
    return options;
}

// The real feature extractor, with a hook run on every window before it.
class HookedFeatureExtractor : public FeatureExtractor {
public:
    // Called with every window before its features are computed, possibly from several worker
    // threads at once, so any state it touches needs its own locking.
    std::function<void(const korvan::MLMultiArray&)> hook;

    std::shared_ptr<korvan::MLMultiArray>
    logMelSpectrogram(const std::shared_ptr<korvan::MLMultiArray>& audio,
                      const korvan::CancellationToken& cancellation) const override {
        // An empty hook leaves the extractor as it is, and a hook that throws stops that window
        // before any features exist.
        if (hook) {
            hook(*audio);
        }
        return FeatureExtractor::logMelSpectrogram(audio, cancellation);
    }
};

class ParletWithGeneratedModel : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The path is heap-allocated once for the whole suite and freed in TearDownTestSuite, so
        // every test reads the same generated model.
        folder = new std::filesystem::path(scratchFolder("model"));
        const std::string command = std::string(VENDRA_MODEL_GENERATOR) + " --out " +
                                    folder->string() + " --preset test --seed 5 > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    static void TearDownTestSuite() {
        std::filesystem::remove_all(*folder);
        delete folder;
    }

    // Loads only from the given folder, never downloading, with debug logging on so the tests that
    // count log lines have lines to count.
    static ParletConfig configFor(const std::filesystem::path& modelFolder) {
        ParletConfig config;
        config.modelFolder = modelFolder.string();
        config.download = false;
        config.verbose = true;
        config.logLevel = korvan::LogLevel::debug;
        // An empty tokenizer root: the model folder is where the tokenizer is found.
        config.tokenizerFolder = scratchFolder("tokenizers");
        return config;
    }

    // Shared by every test in the suite and null until SetUpTestSuite runs.
    static inline std::filesystem::path* folder = nullptr;
};

// --- Loading

TEST_F(ParletWithGeneratedModel, LoadsTheFolderAndItsTokenizerWhileConstructing) {
    // Captures log lines from here on, and each check below counts exact matches.
    parlet::testing::LogCapture log;
    ParletConfig config = configFor(*folder);
    Parlet engine(config);

    EXPECT_EQ(engine.modelState(), ModelState::loaded);
    ASSERT_TRUE(engine.tokenizer());
    // The engine hands the decoder the same tokenizer object it holds itself.
    EXPECT_EQ(engine.textDecoder()->tokenizer(), engine.tokenizer());
    EXPECT_TRUE(engine.textDecoder()->isModelMultilingual());
    // Vocabulary 51865 with an encoder width of 64: no known size, so `base`.
    EXPECT_EQ(engine.modelVariant(), ModelVariant::base);
    EXPECT_EQ(engine.modelFolder(), *folder);
    // Construction records its loading times, so both are above zero once it returns.
    EXPECT_GT(engine.currentTimings().modelLoading, 0);
    EXPECT_GT(engine.currentTimings().decoderLoadTime, 0);
    EXPECT_EQ(
        log.linesContaining("Loading models from " + folder->string() + " with prewarmMode: false")
            .size(),
        1u);
    EXPECT_EQ(log.linesContaining("Found local tokenizer at " + folder->string()).size(), 1u);
    EXPECT_EQ(log.linesContaining("Loaded models for whisper size: base in ").size(), 1u);

    // A second tokenizer load is skipped and says so once in the log.
    engine.loadTokenizerIfNeeded();
    EXPECT_EQ(log.linesContaining("Tokenizer already exists on Parlet, skipping load").size(), 1u);
}

TEST_F(ParletWithGeneratedModel, ReportsEveryStateChangeAndLoadsAgainAfterUnloading) {
    ParletConfig config = configFor(*folder);
    // With loading off, construction leaves the models unloaded, so the callback installed next
    // sees every change from the first prewarm on.
    config.load = false;
    Parlet engine(config);
    EXPECT_EQ(engine.modelState(), ModelState::unloaded);
    std::vector<std::pair<std::optional<ModelState>, ModelState>> changes;
    engine.modelStateCallback = [&](std::optional<ModelState> from, ModelState to) {
        changes.emplace_back(from, to);
    };

    // Prewarm, load, unload, then a transcription: each call's transitions appear in the expected
    // list in this same order, and the transcription reloads what unloading cleared.
    engine.prewarmModels();
    engine.loadModels();
    engine.unloadModels();
    // Unloading clears the encoder's dimensions, so nothing is left to run on.
    EXPECT_FALSE(engine.audioEncoder()->embedSize().has_value());
    // A transcription loads what is not loaded.
    const std::vector<float> samples(16000 * 2, 0.0f);
    engine.transcribe(samples, quickOptions());

    using S = ModelState;
    const std::vector<std::pair<std::optional<S>, S>> expected = {
        {S::unloaded, S::prewarming}, {S::prewarming, S::prewarmed}, {S::prewarmed, S::loading},
        {S::loading, S::loaded},      {S::loaded, S::unloading},     {S::unloading, S::unloaded},
        {S::unloaded, S::loading},    {S::loading, S::loaded},
    };
    EXPECT_EQ(changes, expected);
    // Prewarming is timed separately from loading.
    EXPECT_GT(engine.currentTimings().prewarmLoadTime, 0);
}

TEST_F(ParletWithGeneratedModel, MissingFolderOrModelFileIsModelsUnavailable) {
    // A default config has no model folder, and with download off there is nothing to fetch, so
    // construction throws before loading anything.
    ParletConfig noFolder;
    noFolder.download = false;
    noFolder.load = true;
    try {
        Parlet engine(noFolder);
        ADD_FAILURE() << "loaded without a folder";
    } catch (const WhisperError& error) {
        EXPECT_EQ(error, WhisperError::modelsUnavailable("Model folder is not set."));
    }

    // A full copy of the model without its encoder, whose error names the missing encoder's full
    // path.
    const auto partial = scratchFolder("partial");
    std::filesystem::copy(*folder, partial, std::filesystem::copy_options::recursive);
    std::filesystem::remove_all(partial / "AudioEncoder.mlmodelc");
    try {
        Parlet engine(configFor(partial));
        ADD_FAILURE() << "loaded without an encoder";
    } catch (const WhisperError& error) {
        EXPECT_EQ(error,
                  WhisperError::modelsUnavailable("Model file not found at " +
                                                  (partial / "AudioEncoder.mlmodelc").string()));
    }
    // The partial copy is removed only after both checks, since the constructor threw before
    // touching it further.
    std::filesystem::remove_all(partial);
}

TEST_F(ParletWithGeneratedModel, TheTokenizerRootIsSearchedBeforeTheModelFolder) {
    ParletConfig config = configFor(*folder);
    const auto root = scratchFolder("tokenizer-root");
    // The root holds tokenizer files under models, then an organisation and model name; only the
    // two tokenizer files are copied there, and the log shows they are found there rather than in
    // the model folder.
    const auto named = root / "models" / "openai" / "whisper-base";
    std::filesystem::create_directories(named);
    for (const char* file : {"tokenizer.json", "tokenizer_config.json"}) {
        std::filesystem::copy_file(*folder / file, named / file);
    }
    config.tokenizerFolder = root;
    parlet::testing::LogCapture log;
    Parlet engine(config);

    // One check of the root, and the found path is the named folder inside it.
    EXPECT_EQ(log.linesContaining("Checking for local tokenizer at ").size(), 1u);
    EXPECT_EQ(log.linesContaining("Found local tokenizer at " + named.string()).size(), 1u);
    std::filesystem::remove_all(root);
}

TEST(ModelUtilitiesTest, VariantsFollowVocabularyAndWidth) {
    // Each case is a vocabulary size, an encoder width and the variant expected. With 51866 the
    // width does not matter, with 51865 or 51864 the width picks the variant, and with 51865 an
    // unlisted width gives base.
    const std::tuple<int64_t, int64_t, ModelVariant> cases[] = {
        {51866, 384, ModelVariant::largev3},   {51866, 1280, ModelVariant::largev3},
        {51865, 384, ModelVariant::tiny},      {51865, 768, ModelVariant::small},
        {51865, 1280, ModelVariant::largev2},  {51865, 999, ModelVariant::base},
        {51864, 1024, ModelVariant::mediumEn}, {51864, 1280, ModelVariant::baseEn},
        {50000, 384, ModelVariant::base},
    };
    parlet::testing::LogCapture log;
    for (const auto& [logits, width, variant] : cases) {
        EXPECT_EQ(ModelUtilities::detectVariant(logits, width), variant) << logits << " " << width;
    }
    // An unknown vocabulary size falls back to base and logs this line once.
    EXPECT_EQ(log.linesContaining("Unrecognized vocabulary size: 50000, defaulting to base variant")
                  .size(),
              1u);
    EXPECT_EQ(ModelUtilities::tokenizerNameForVariant(ModelVariant::largev3),
              "openai/whisper-large-v3");
    EXPECT_EQ(ModelUtilities::tokenizerNameForVariant(ModelVariant::smallEn),
              "openai/whisper-small.en");
    EXPECT_FALSE(isMultilingual(ModelVariant::tinyEn));
    EXPECT_TRUE(isMultilingual(ModelVariant::large));
}

// --- Language detection

TEST_F(ParletWithGeneratedModel, DetectsALanguageOnlyWithAMultilingualModel) {
    // The model is multilingual, so detection runs.
    Parlet engine(configFor(*folder));
    std::vector<float> samples(16000 * 5, 0.0f);
    addTone(samples, 1, 4, 0.4f);
    // This call takes samples; the call below takes a file path.
    const LanguageDetection detected = engine.detectLangauge(samples);
    // The detected code has two characters and is also one of the probability map's keys.
    EXPECT_EQ(detected.language.size(), 2u) << detected.language;
    EXPECT_TRUE(detected.langProbs.count(detected.language));

    // A path that does not exist fails as an audio-load error carrying that path.
    const auto missing = *folder / "missing.wav";
    try {
        engine.detectLanguage(missing);
        ADD_FAILURE() << "detected in a missing file";
    } catch (const WhisperError& error) {
        EXPECT_EQ(error, WhisperError::loadAudioFailed("Resource path does not exist " +
                                                       missing.string()));
    }
    // Once the decoder is marked as not multilingual, detection throws; the lambda returns the
    // message, or an empty string if nothing is thrown, so a missing error fails the comparison
    // instead of ending the test.
    engine.textDecoder()->setIsModelMultilingual(false);
    EXPECT_EQ(
        [&] {
            try {
                engine.detectLangauge(samples);
            } catch (const WhisperError& error) {
                return error.message();
            }
            return std::string();
        }(),
        "Language detection not supported for this model");
}

// --- Transcription

TEST_F(ParletWithGeneratedModel, LongInputIsCutInItsPausesAndResultsLandOnItsTimeLine) {
    // Two minutes of tone with pauses at 25–27 s, 50–52 s, 80–82 s and 105–107 s.
    std::vector<float> samples(120 * 16000, 0.0f);
    // Five stretches of tone with two-second pauses between them, so cutting at pauses gives five
    // chunks.
    const std::pair<double, double> speech[] = {{0, 25}, {27, 50}, {52, 80}, {82, 105}, {107, 120}};
    for (const auto& [from, to] : speech) {
        addTone(samples, from, to, 0.4f);
    }
    // Declared before the engine: progress callbacks may still run until its decoder is gone.
    std::mutex mutex;
    std::vector<std::pair<int64_t, double>> reports; // chunk, fraction seen by its callback
    // Counts progress reports so the gate below can wait until the first one has arrived.
    ReportCounter counter;
    Parlet engine(configFor(*folder));
    // The step after a window's first sampled token waits for the first report to arrive, so
    // that report comes while the first batch still decodes, however late its thread runs.
    engine.textDecoder()->setLogitsFilters({std::make_shared<StepGate>(
        engine.tokenizer()->specialTokens().endToken, 2, [&](std::size_t sampled) {
            // Called at each gated step with the number of sampled tokens so far; at one sampled
            // token the decoding thread blocks until at least one report has come in.
            if (sampled == 1) {
                counter.waitBeyond(0);
            }
        })});
    DecodingOptions options = quickOptions();
    // Cutting at pauses is what splits the two minutes into chunks, each of which gets its own
    // result.
    options.chunkingStrategy = ChunkingStrategy::vad;
    // Two workers at a time: chunks 2 and 3 start once 0 and 1 are done, chunk 4 once four are.
    options.concurrentWorkerCount = 2;
    // Reports arrive on other threads, so the list is guarded; each one records the chunk's id
    // together with the overall fraction completed at that moment.
    const TranscriptionResults results =
        engine.transcribe(samples, options, [&](const TranscriptionProgress& progress) {
            {
                std::lock_guard lock(mutex);
                reports.emplace_back(progress.windowId, engine.progress()->fractionCompleted());
            }
            counter.reported();
            // An empty answer lets decoding go on.
            return std::optional<bool>();
        });

    ASSERT_EQ(results.size(), 5u);
    const double pauses[][2] = {{25, 27}, {50, 52}, {80, 82}, {105, 107}};
    // The first chunk starts at zero, and each later chunk must start inside the pause just before
    // it.
    EXPECT_EQ(results[0]->seekTime(), 0.0f);
    for (std::size_t i = 1; i < results.size(); ++i) {
        ASSERT_TRUE(results[i]->seekTime());
        EXPECT_GE(*results[i]->seekTime(), pauses[i - 1][0]) << "chunk " << i;
        EXPECT_LE(*results[i]->seekTime(), pauses[i - 1][1]) << "chunk " << i;
    }
    // Each chunk's times lie on the input's time line inside the chunk's own 30-s window (a
    // random model may place timestamps anywhere in a window, padding included).
    std::size_t words = 0;
    for (std::size_t i = 0; i < results.size(); ++i) {
        const float chunkStart = *results[i]->seekTime();
        // A chunk ends where the next one starts, and the last ends with the input at 120 s.
        const float chunkEnd = i + 1 < results.size() ? *results[i + 1]->seekTime() : 120.0f;
        for (const TranscriptionSegment& segment : results[i]->segments()) {
            // Seeks are sample offsets on the input's time line, and the minus one leaves room for
            // rounding when the start time is turned back into samples.
            EXPECT_GE(segment.seek, static_cast<int64_t>(chunkStart * 16000) - 1);
            EXPECT_LT(segment.seek, static_cast<int64_t>(chunkEnd * 16000));
            // Word timings may pull a start back by up to 0.7 s.
            EXPECT_GE(segment.start, chunkStart - 0.71f);
            // The extra hundredth of a second allows for float rounding at the end of the
            // 30-second window.
            EXPECT_LE(segment.end, chunkStart + 30.01f);
            for (const WordTiming& word : segment.words.value_or(std::vector<WordTiming>{})) {
                EXPECT_GE(word.start, chunkStart - 0.71f);
                EXPECT_LE(word.end, chunkStart + 30.01f);
                ++words;
            }
        }
    }
    // At least one word timing across all chunks shows word timestamps ran.
    EXPECT_GT(words, 0u);
    // Progress counts finished chunks: it never falls, and a chunk's callbacks see at least the
    // chunks of the batches before its own; every chunk reports (the gate keeps each window
    // from ending at its first token).
    std::lock_guard lock(mutex);
    ASSERT_FALSE(reports.empty());
    double previous = 0;
    bool laterBatchReported = false;
    for (const auto& [chunk, fraction] : reports) {
        EXPECT_GE(fraction, previous);
        // chunk / 2 * 2 is the first chunk of the report's batch of two. Chunk 3 gives 2, so its
        // fraction must be at least 2/5 = 0.4, the two earlier chunks being finished; the 1e-9
        // allows for float rounding.
        EXPECT_GE(fraction, static_cast<double>(chunk / 2 * 2) / 5 - 1e-9) << "chunk " << chunk;
        // Below one because each report comes while its own chunk is still decoding.
        EXPECT_LT(fraction, 1.0);
        laterBatchReported |= chunk >= 2;
        previous = fraction;
    }
    // The first report arrives while the first batch decodes, before two of the five chunks are
    // done.
    EXPECT_LT(reports.front().second, 0.4);
    EXPECT_TRUE(laterBatchReported);
    // After the run the engine holds a new progress at zero, ready for the next transcription.
    EXPECT_EQ(engine.progress()->fractionCompleted(), 0.0) << "a fresh progress for the next run";
}

TEST_F(ParletWithGeneratedModel, ChunksDecodedTogetherGiveWhatEachGivesAlone) {
    // Five chunks decoded by concurrent workers, as the transcription service runs them.
    std::vector<float> samples(120 * 16000, 0.0f);
    const std::pair<double, double> speech[] = {{0, 25}, {27, 50}, {52, 80}, {82, 105}, {107, 120}};
    for (const auto& [from, to] : speech) {
        addTone(samples, from, to, 0.4f);
    }
    Parlet engine(configFor(*folder));
    // The engine's decoder must be the concrete TextDecoder, whose model carries the batched-step
    // counter read below.
    const auto* driver = dynamic_cast<const TextDecoder*>(engine.textDecoder().get());
    ASSERT_TRUE(driver);
    const auto decoder = driver->model();
    const auto* model = dynamic_cast<const korvan::TextDecoderModel*>(decoder.get());
    ASSERT_TRUE(model);
    DecodingOptions options = quickOptions();
    options.chunkingStrategy = ChunkingStrategy::vad;
    // At least five workers, so all five chunks can decode at the same time.
    ASSERT_GE(options.concurrentWorkerCount, 5);

    // Restores the global batching switch when the test ends, even if an assertion returns early,
    // so later tests find batching on.
    struct BatchingRestored {
        ~BatchingRestored() { korvan::TextDecoderModel::setWindowBatching(true); }
    } restore;
    struct Run {
        std::vector<std::vector<TranscriptionSegment>> segments;
        double steps = 0;
    };
    const auto transcribe = [&](bool batched) {
        // The switch is static, so it affects every decoder model in the process, not only this
        // engine's.
        korvan::TextDecoderModel::setWindowBatching(batched);
        Run run;
        for (const auto& result : engine.transcribe(samples, options)) {
            run.segments.push_back(result->segments());
            // Steps are summed over every chunk to compare with the model's counter.
            run.steps += result->timings().totalDecodingLoops;
        }
        return run;
    };
    const Run alone = transcribe(false);
    // With batching off, no step goes through the batched path, so the counter stays at zero.
    EXPECT_EQ(model->batchedSteps(), 0u);
    const Run together = transcribe(true);

    ASSERT_EQ(alone.segments.size(), 5u);
    // Segments compare as a whole: tokens, times and word timings must match chunk for chunk.
    EXPECT_TRUE(alone.segments == together.segments)
        << "tokens, timestamps or word times differ when batched";
    // Every step of every window went through the batching; whether two windows' steps met in
    // one batch depends on when their encoders finished (the model's own test pins that down).
    EXPECT_GT(together.steps, 0);
    // The counter held zero before the batched run, so afterwards it must equal that run's total
    // decoding steps.
    EXPECT_EQ(double(model->batchedSteps()), together.steps);
}

TEST_F(ParletWithGeneratedModel, AFailedChunkIsLeftOutAndTheOthersStay) {
    std::vector<float> samples(120 * 16000, 0.0f);
    addTone(samples, 0, 25, 0.4f);
    addTone(samples, 27, 50, 0.2f); // the chunk that fails: its windows peak at 0.2
    addTone(samples, 52, 80, 0.4f);
    addTone(samples, 82, 120, 0.4f);
    ParletConfig config = configFor(*folder);
    auto extractor = std::make_shared<HookedFeatureExtractor>();
    // Throws for any window whose largest absolute sample lies between 0.19 and 0.21; among these
    // tones only the quieter stretch gives such a peak, so only the chunk between the first two
    // pauses fails.
    extractor->hook = [](const korvan::MLMultiArray& window) {
        const float* data = window.data<float>();
        const float peak =
            std::abs(*std::max_element(data, data + window.count(),
                                       [](float a, float b) { return std::abs(a) < std::abs(b); }));
        if (peak > 0.19f && peak < 0.21f) {
            throw WhisperError::transcriptionFailed("this chunk cannot be read");
        }
    };
    config.featureExtractor = extractor;
    Parlet engine(config);
    DecodingOptions options = quickOptions();
    options.chunkingStrategy = ChunkingStrategy::vad;
    parlet::testing::LogCapture log;
    // Debug level, so the error line for the failed chunk is written and can be counted.
    korvan::Logging::shared().logLevel = korvan::LogLevel::debug;

    const TranscriptionResults results = engine.transcribe(samples, options);

    // Five chunks (cuts at 26, 51, 80.5 and 110.5 s), the second one failed.
    ASSERT_EQ(results.size(), 4u);
    // The failed chunk is dropped and the rest keep their own start times, the later two inside
    // the pauses at 50–52 s and 80–82 s.
    EXPECT_EQ(results[0]->seekTime(), 0.0f);
    EXPECT_GE(*results[1]->seekTime(), 50.0f);
    EXPECT_LE(*results[1]->seekTime(), 52.0f);
    EXPECT_GE(*results[2]->seekTime(), 80.0f);
    EXPECT_LE(*results[2]->seekTime(), 82.0f);
    // The failure is logged once, with the chunk's index and the thrown message.
    EXPECT_EQ(log.linesContaining("Error transcribing chunk 1: this chunk cannot be read").size(),
              1u);
    // Progress is reset after the run even though a chunk failed.
    EXPECT_EQ(engine.progress()->fractionCompleted(), 0.0);
}

TEST_F(ParletWithGeneratedModel, CancellingMidRunEndsWithTheCancellationError) {
    std::vector<float> samples(120 * 16000, 0.0f);
    addTone(samples, 0, 120, 0.4f);
    korvan::CancellationToken token;
    // Atomic because reports come from worker threads; the third report cancels the token mid-run.
    std::atomic<int> steps{0};
    Parlet engine(configFor(*folder));
    DecodingOptions options = quickOptions();
    options.chunkingStrategy = ChunkingStrategy::vad;
    // A cancelled run ends with CancellationError rather than with partial results.
    EXPECT_THROW(engine.transcribe(
                     samples, options,
                     [&](const TranscriptionProgress&) {
                         if (++steps == 3) {
                             token.cancel();
                         }
                         return std::optional<bool>();
                     },
                     {}, token),
                 korvan::CancellationError);
    // Both the fraction and the unit count are cleared after the cancelled run.
    EXPECT_EQ(engine.progress()->fractionCompleted(), 0.0);
    EXPECT_EQ(engine.progress()->totalUnitCount(), 0);
    // The instance stays usable.
    EXPECT_EQ(
        engine.transcribe(std::span<const float>(samples).first(16000 * 3), quickOptions()).size(),
        1u);
}

TEST_F(ParletWithGeneratedModel, AnsweringFalseEndsEachWindowEarly) {
    std::vector<float> samples(16000 * 20, 0.0f);
    addTone(samples, 0, 20, 0.4f);
    Parlet engine(configFor(*folder));
    DecodingOptions options = quickOptions();
    options.sampleLength = 200;
    // Neither the end token nor a timestamp rule ends a window on its own.
    options.withoutTimestamps = true;
    // With the end token suppressed and timestamps off, the full run goes on until the 200-token
    // sample length.
    options.supressTokens = {static_cast<int>(engine.tokenizer()->specialTokens().endToken)};
    const auto full = engine.transcribeFirstResult(samples, options);
    const auto stopped = engine.transcribeFirstResult(
        samples, options, [](const TranscriptionProgress&) { return std::optional<bool>(false); });
    ASSERT_TRUE(full && stopped);
    EXPECT_LT(stopped->timings().totalDecodingLoops, full->timings().totalDecodingLoops);
}

TEST_F(ParletWithGeneratedModel, ShortOrUnchunkedInputsRunAsOneTask) {
    Parlet engine(configFor(*folder));
    std::vector<float> window(480000, 0.0f);
    addTone(window, 0, 30, 0.4f);
    DecodingOptions chunked = quickOptions();
    chunked.chunkingStrategy = ChunkingStrategy::vad;
    DecodingOptions none = quickOptions();
    none.chunkingStrategy = ChunkingStrategy::none;
    std::vector<float> longer(16000 * 40, 0.0f);
    addTone(longer, 0, 40, 0.4f);

    // Three inputs that are not chunked: exactly 30 s with pause cutting, 40 s with chunking set
    // to none, and 40 s with no options at all.
    for (const auto& [input, options] :
         {std::pair{std::span<const float>(window), std::optional(chunked)},
          std::pair{std::span<const float>(longer), std::optional(none)},
          std::pair{std::span<const float>(longer), std::optional<DecodingOptions>()}}) {
        const TranscriptionResults results = engine.transcribe(input, options);
        ASSERT_EQ(results.size(), 1u);
        // Each gives a single result with no seek time, which marks a run that was not cut into
        // chunks.
        EXPECT_FALSE(results[0]->seekTime().has_value());
    }
}

TEST_F(ParletWithGeneratedModel, SeveralInputsRunInBatchesWithTheirPositionsAndOffsets) {
    ParletConfig config = configFor(*folder);
    auto extractor = std::make_shared<HookedFeatureExtractor>();
    std::mutex gateMutex;
    std::condition_variable gateChanged;
    int running = 0;
    int entered = 0;
    int mostAtOnce = 0;
    // Size of the groups the gate waits for; set to five later for the run without a worker bound.
    int bound = 2;
    // The k-th window's feature extraction waits until the whole group of `bound` windows it
    // belongs to has arrived (the last group may be smaller), so the largest number at once is
    // the bound whatever the machine's load; a minute without that fails the count instead of
    // hanging.
    extractor->hook = [&](const korvan::MLMultiArray&) {
        std::unique_lock lock(gateMutex);
        ++running;
        const int index = ++entered;
        mostAtOnce = std::max(mostAtOnce, running);
        // The end of this window's group: with a bound of 2, windows 1 and 2 wait for 2, windows 3
        // and 4 wait for 4, and window 5 waits for min(5, 6) = 5.
        const int groupEnd = std::min(5, ((index - 1) / bound + 1) * bound);
        // Wakes earlier windows so they can check again whether their group is now complete.
        gateChanged.notify_all();
        gateChanged.wait_for(lock, std::chrono::minutes(1), [&] { return entered >= groupEnd; });
        --running;
    };
    config.featureExtractor = extractor;
    std::mutex mutex;
    std::condition_variable reported;
    std::set<int64_t> windowIds;
    std::vector<int64_t> seeks;
    std::size_t windowsBegun = 0;
    // Cleared before the second run, so the gate stops waiting on reports there.
    bool holdForReports = true;
    Parlet engine(config);
    // A window's reports reach the callback on a low-priority thread and are dropped once the
    // window has ended, so a window counts as begun at the step after its first sampled token (the
    // prompt's steps all see none sampled) and waits at the next one until every window begun so
    // far, this one among them, has been reported (a minute at most: a lost report fails, never
    // hangs). The gate keeps the end of text away until then.
    engine.textDecoder()->setLogitsFilters({std::make_shared<StepGate>(
        engine.tokenizer()->specialTokens().endToken, 3, [&](std::size_t sampled) {
            std::unique_lock lock(mutex);
            if (!holdForReports) {
                return;
            }
            // A window counts as begun at its first sampled token; at its second, it waits until
            // every window begun so far has reported.
            if (sampled == 1) {
                ++windowsBegun;
            } else if (sampled == 2) {
                reported.wait_for(lock, std::chrono::minutes(1),
                                  [&] { return windowIds.size() >= windowsBegun; });
            }
        })});
    // Five two-second inputs of tone, each fitting in one window.
    std::vector<std::vector<float>> inputs(5, std::vector<float>(16000 * 2, 0.0f));
    std::vector<std::span<const float>> arrays;
    for (auto& input : inputs) {
        addTone(input, 0, 2, 0.4f);
        arrays.emplace_back(input);
    }
    DecodingOptions options = quickOptions();
    options.concurrentWorkerCount = 2;
    // One seek offset per input; every discovered segment's seek must equal one of them.
    const std::vector<int64_t> offsets = {0, 100000, 200000, 300000, 400000};
    // Segments arrive from worker threads, so this shares the mutex used by the progress callback.
    engine.segmentDiscoveryCallback = [&](const std::vector<TranscriptionSegment>& segments) {
        std::lock_guard lock(mutex);
        for (const auto& segment : segments) {
            seeks.push_back(segment.seek);
        }
    };

    // Each input gets its own options and offset, and the call returns one outcome per input.
    const auto outcomes = engine.transcribeWithOptions(
        arrays, std::vector<std::optional<DecodingOptions>>(5, options), offsets,
        [&](const TranscriptionProgress& progress) {
            {
                std::lock_guard lock(mutex);
                windowIds.insert(progress.windowId);
            }
            reported.notify_all();
            return std::optional<bool>();
        });

    ASSERT_EQ(outcomes.size(), 5u);
    for (const auto& outcome : outcomes) {
        EXPECT_EQ(outcome.value().size(), 1u);
    }
    // With two workers and the group gate, exactly two extractions overlap at the most.
    EXPECT_EQ(mostAtOnce, 2);
    {
        std::lock_guard lock(mutex);
        // Every one of the five windows was reported at least once.
        EXPECT_EQ(windowIds, (std::set<int64_t>{0, 1, 2, 3, 4}));
        ASSERT_FALSE(seeks.empty());
        for (int64_t seek : seeks) {
            EXPECT_NE(std::find(offsets.begin(), offsets.end(), seek), offsets.end()) << seek;
        }
    }

    // Without a bound every input runs at once.
    options.concurrentWorkerCount = 0;
    {
        std::lock_guard lock(mutex);
        // Each piece of state is changed under its own mutex, taken one after the other rather
        // than together.
        holdForReports = false;
    }
    {
        std::lock_guard lock(gateMutex);
        mostAtOnce = 0;
        entered = 0;
        // Counters reset and groups widened to five, so all five extractions must meet before any
        // goes on.
        bound = 5;
    }
    engine.transcribeWithResults(arrays, options);
    // With no worker bound, all five inputs extract at the same time.
    EXPECT_EQ(mostAtOnce, 5);

    // No inputs give no outcomes, while mismatched counts give a single error outcome instead of
    // one per input.
    EXPECT_TRUE(engine.transcribeWithOptions({}, {}).empty());
    const auto unbalanced =
        engine.transcribeWithOptions(arrays, std::vector<std::optional<DecodingOptions>>(4));
    ASSERT_EQ(unbalanced.size(), 1u);
    EXPECT_EQ(describeError(unbalanced[0].error()),
              "The number of audio arrays and decoding options must be balanced.");
    // One offset for five inputs is rejected with its own message.
    const auto badOffsets = engine.transcribeWithOptions(
        arrays, std::vector<std::optional<DecodingOptions>>(5), std::vector<int64_t>{0});
    ASSERT_EQ(badOffsets.size(), 1u);
    EXPECT_EQ(describeError(badOffsets[0].error()),
              "The number of audio arrays and seek offset indexes must be balanced.");
}

} // namespace

#endif
