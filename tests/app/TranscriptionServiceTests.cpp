/*
 * Tests TranscriptionService against a model folder that the VENDRA_MODEL_GENERATOR program builds
 * once per suite, so the whole file compiles only where that program is configured. The service
 * takes a model provider and an engine factory. FolderProvider always hands out one folder and
 * reports two download steps. Engines are real ones, real ones whose decoding steps call back into
 * the test, or ScriptedEngine, which returns fixed results without loading. PhaseLog gathers the
 * phases reported from any thread for the assertions. Further tests cover wordsFromResults, the
 * decoding options and engine config, and ModelStore's folders, sizes and deletion.
 */
#ifdef VENDRA_MODEL_GENERATOR

#include "MediaFiles.h"
#include "ScopedEnvironment.h"
#include "app/ModelStore.h"
#include "app/TranscriptionService.h"
#include "engine/decoding/LogitsFilter.h"
#include "engine/records/WhisperError.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <span>
#include <thread>

namespace vendra {
namespace {

namespace fs = std::filesystem;
using Kind = TranscriptionPhase::Kind;
using media_files::MediaFolder;

// Phases as the service reported them, from whichever thread.
class PhaseLog {
public:
    // The handler captures this, so the log must outlive every run that uses it; appending under
    // the mutex puts reports from several threads into one order.
    PhaseHandler handler() {
        return [this](const TranscriptionPhase& phase) {
            std::lock_guard lock(mutex_);
            phases_.push_back(phase);
            if (onPhase) {
                onPhase(phase);
            }
        };
    }
    // Returns a copy taken under the lock, so a caller can iterate it while reports keep arriving.
    std::vector<TranscriptionPhase> phases() const {
        std::lock_guard lock(mutex_);
        return phases_;
    }
    // Fractions of one kind in the order they were reported, read from a copy of the log.
    std::vector<double> fractions(Kind kind) const {
        std::vector<double> values;
        for (const TranscriptionPhase& phase : phases()) {
            if (phase.kind == kind) {
                values.push_back(phase.fraction);
            }
        }
        return values;
    }
    // A kind counts as present when any phase of it was logged, whatever its fraction.
    bool has(Kind kind) const { return !fractions(kind).empty(); }

    // Called under the log's lock after each report.
    std::function<void(const TranscriptionPhase&)> onPhase;

private:
    mutable std::mutex mutex_;
    std::vector<TranscriptionPhase> phases_;
};

// Stands in for model provisioning: every model comes from one generated folder, with two
// download reports.
struct FolderProvider {
    fs::path folder;
    // Held by shared pointer so that the lambda kept by the service and this struct see one list,
    // even after the struct itself is gone.
    std::shared_ptr<std::vector<ModelChoice>> requested =
        std::make_shared<std::vector<ModelChoice>>();

    TranscriptionService::ModelProvider provider() const {
        return [folder = folder, requested = requested](const ModelChoice& model,
                                                        const ProvisioningObserver& observer,
                                                        const korvan::CancellationToken&) {
            requested->push_back(model);
            // These two reports are what the first test expects as the downloadingModel fractions,
            // 0.5 then 1.0.
            observer.downloading(0.5);
            observer.downloading(1.0);
            return folder;
        };
    }
};

TranscriptionService::EngineFactory realEngines() {
    // The cancellation token the service passes is handed on to the engine.
    return [](const parlet::ParletConfig& config, const korvan::CancellationToken& cancellation) {
        return std::make_shared<parlet::Parlet>(config, cancellation);
    };
}

// Leaves the scores alone and hands each step's tokens so far (the prompt included) to `onStep`
// on the decoding thread. Progress reports reach the service on a low-priority thread, possibly
// after a short run has ended, so a test that must act while windows decode acts from here.
using StepHandler = std::function<void(std::span<const int> tokens)>;

class StepObserver : public parlet::LogitsFiltering {
public:
    explicit StepObserver(StepHandler onStep) : onStep_(std::move(onStep)) {}
    void filterLogits(std::span<float>, std::span<const int> tokens) const override {
        onStep_(tokens);
    }

private:
    StepHandler onStep_;
};

TranscriptionService::EngineFactory realEnginesObservingSteps(StepHandler onStep) {
    // The config is taken by value so its logits filters can be replaced by a single StepObserver
    // before the engine is built; any filters already set are dropped.
    return [onStep](parlet::ParletConfig config, const korvan::CancellationToken& cancellation) {
        config.logitsFilters = std::vector<std::shared_ptr<const parlet::LogitsFiltering>>{
            std::make_shared<StepObserver>(onStep)};
        return std::make_shared<parlet::Parlet>(config, cancellation);
    };
}

// An engine that loads nothing and answers every transcription with fixed results.
class ScriptedEngine : public parlet::Parlet {
public:
    // Download and load are both off, so constructing this engine touches no model folder.
    explicit ScriptedEngine(parlet::TranscriptionResults results)
        : Parlet(unloadedConfig()), results_(std::move(results)) {}

    using Parlet::transcribe;
    parlet::TranscriptionResults transcribe(std::span<const float>,
                                            const std::optional<parlet::DecodingOptions>& options,
                                            const parlet::TranscriptionCallback& callback,
                                            const parlet::SegmentDiscoveryCallback&,
                                            const korvan::CancellationToken&) override {
        receivedOptions = options;
        // With 4 units in total and 1 completed, progress stands at 0.25, which the options test
        // expects together with the partial text.
        progress()->setTotalUnitCount(4);
        progress()->setCompletedUnitCount(1);
        // One callback with the text " partial"; the cancellation tests count these to learn
        // whether the engine ran.
        if (callback) {
            parlet::TranscriptionProgress progress;
            progress.text = " partial";
            callback(progress);
        }
        // Lets a test act after the engine's work but before its results reach the service.
        if (beforeReturning) {
            beforeReturning();
        }
        return results_;
    }

    // Filled in by transcribe, so a test can compare the options the service chose.
    std::optional<parlet::DecodingOptions> receivedOptions;
    std::function<void()> beforeReturning;

private:
    static parlet::ParletConfig unloadedConfig() {
        parlet::ParletConfig config;
        config.download = false;
        config.load = false;
        return config;
    }

    parlet::TranscriptionResults results_;
};

std::shared_ptr<parlet::TranscriptionResult>
resultOf(std::vector<parlet::TranscriptionSegment> segments) {
    // Empty text and language "cs"; the tests build their results only through the segments.
    return std::make_shared<parlet::TranscriptionResult>("", std::move(segments), "cs",
                                                         parlet::TranscriptionTimings());
}

parlet::TranscriptionSegment segment(float start, float end, std::string text,
                                     std::optional<std::vector<parlet::WordTiming>> words) {
    parlet::TranscriptionSegment result;
    result.start = start;
    result.end = end;
    result.text = std::move(text);
    result.words = std::move(words);
    return result;
}

parlet::WordTiming word(std::string text, float start, float end) {
    parlet::WordTiming timing;
    timing.word = std::move(text);
    timing.start = start;
    timing.end = end;
    return timing;
}

class TranscriptionServiceTest : public ::testing::Test {
protected:
    // Runs the generator once for the whole suite; its output is discarded, and a nonzero exit
    // fails setup with the command shown. The tones file mutes each 25 s stretch from 22 to 25 s,
    // so 75 s give three 22 s bursts with 3 s pauses. The pointers are deleted in reverse order of
    // creation.
    static void SetUpTestSuite() {
        media = new MediaFolder();
        model = new fs::path(media->path() / "model");
        const std::string command = std::string(VENDRA_MODEL_GENERATOR) + " --out " +
                                    model->string() + " --preset test --seed 3 > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        // Tone bursts with pauses, so that the engine cuts the recording into several chunks.
        tones = new fs::path(media->ffmpeg(
            "tones.m4a", "-f lavfi -i 'sine=frequency=300:duration=75' "
                         "-af 'volume=enable=between(mod(t\\,25)\\,22\\,25):volume=0' -c:a aac"));
    }
    static void TearDownTestSuite() {
        delete tones;
        delete model;
        delete media;
    }

    // Documents, so that nothing the engine looks up lies in the user's folders.
    testing::ScopedEnvironment documents_{"XDG_DOCUMENTS_DIR", (media->path() / "docs").string()};

    // Suite-wide values set in SetUpTestSuite and read by every test's fixture.
    static inline MediaFolder* media = nullptr;
    static inline fs::path* model = nullptr;
    static inline fs::path* tones = nullptr;
};

// Runs the real engine twice on the 75 s tones. The first run downloads, loads, extracts and
// transcribes. The second reuses the loaded engine, so it starts at extraction and the provider is
// asked only once.
TEST_F(TranscriptionServiceTest, ASecondRunWithTheSameModelNeitherDownloadsNorLoads) {
    FolderProvider provider{*model};
    PhaseLog first;
    // The service reports one transcribing phase of its own; the engine's steps report the rest.
    std::atomic<int> transcribingPhases{0};
    // waitForAReport polls this count until it reaches 2, the service's own report plus one from
    // the engine.
    first.onPhase = [&](const TranscriptionPhase& phase) {
        transcribingPhases += phase.kind == Kind::transcribing;
    };
    // Every window here starts from the same prompt, so a step whose tokens differ from it follows
    // a step that reported. In the first run such a step waits until a report has arrived, which
    // it does while the window, and so the report's recipient, lives. A random model's windows may
    // all end at their first token, which reports nothing.
    std::mutex stepMutex;
    // The tokens of the first step seen, taken as the prompt every window starts from.
    std::optional<std::vector<int>> prompt;
    std::atomic<bool> firstRun{true};
    std::atomic<bool> aStepFollowedAnother{false};
    // Without reports the test fails rather than hangs.
    const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    const auto waitForAReport = [&](std::span<const int> tokens) {
        {
            std::lock_guard lock(stepMutex);
            if (!prompt) {
                prompt.emplace(tokens.begin(), tokens.end());
            }
            // A step equal to the prompt is a window's first step; such steps, and every step
            // after the first run, go on without waiting.
            if (!firstRun || std::ranges::equal(tokens, *prompt)) {
                return;
            }
        }
        // Set before waiting, so the check below asks for several transcribing reports only when
        // the engine reached a later step.
        aStepFollowedAnother = true;
        // Polls every millisecond while holding up the decoding thread, so the window stays alive
        // until a report arrives or 30 s pass.
        while (transcribingPhases < 2 && std::chrono::steady_clock::now() < giveUpAt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    TranscriptionService service(provider.provider(), realEnginesObservingSteps(waitForAReport));
    // Nothing is loaded before the first transcribe.
    EXPECT_FALSE(service.parlet());
    EXPECT_FALSE(service.loadedModel());

    const std::vector<WordToken> words = service.transcribe(
        *tones, WhisperModel::small, "en", first.handler(), korvan::CancellationToken());
    // From here on no step waits, the whole second run included.
    firstRun = false;
    EXPECT_EQ(first.fractions(Kind::downloadingModel), (std::vector<double>{0.5, 1.0}));
    const std::vector<double> loading = first.fractions(Kind::loadingModel);
    // Loading starts at 0.0 and ends at 1.0, so at least those two reports exist.
    ASSERT_GE(loading.size(), 2u);
    EXPECT_EQ(loading.front(), 0.0);
    EXPECT_EQ(loading.back(), 1.0);
    const std::vector<TranscriptionPhase> phases = first.phases();
    // Extraction is followed directly by the service's own transcribing report at fraction 0 with
    // empty text.
    const auto extracting =
        std::find(phases.begin(), phases.end(), TranscriptionPhase::extractingAudio());
    ASSERT_NE(extracting, phases.end());
    ASSERT_NE(extracting + 1, phases.end());
    EXPECT_EQ(*(extracting + 1), TranscriptionPhase::transcribing(0, ""));
    const std::vector<double> transcribing = first.fractions(Kind::transcribing);
    if (aStepFollowedAnother) {
        EXPECT_GT(transcribing.size(), 1u) << "the engine reports its decoding steps";
    }
    for (double fraction : transcribing) {
        EXPECT_GE(fraction, 0.0);
        EXPECT_LE(fraction, 1.0);
    }

    // Words lie on the recording's time line, in order, without surrounding spaces.
    for (std::size_t i = 0; i < words.size(); ++i) {
        EXPECT_FALSE(words[i].text.empty());
        EXPECT_NE(words[i].text.front(), ' ');
        EXPECT_NE(words[i].text.back(), ' ');
        EXPECT_LE(words[i].start, words[i].end);
        // Word ends may lie up to 0.5 s past the 75 s recording.
        EXPECT_LE(words[i].end, 75.5);
        if (i > 0) {
            // Order is checked on start times only.
            EXPECT_LE(words[i - 1].start, words[i].start);
        }
    }

    const std::shared_ptr<parlet::Parlet> engine = service.parlet();
    ASSERT_TRUE(engine);
    EXPECT_EQ(service.loadedModel(), ModelChoice(WhisperModel::small));

    PhaseLog second;
    service.transcribe(*tones, WhisperModel::small, "en", second.handler(),
                       korvan::CancellationToken());
    // Same model again: no download or load reports, and the engine pointer stays the same.
    EXPECT_FALSE(second.has(Kind::downloadingModel));
    EXPECT_FALSE(second.has(Kind::loadingModel));
    ASSERT_FALSE(second.phases().empty());
    EXPECT_EQ(second.phases().front(), TranscriptionPhase::extractingAudio());
    EXPECT_EQ(service.parlet(), engine);
    // Across both runs the provider received exactly one request.
    EXPECT_EQ(*provider.requested, std::vector<ModelChoice>{WhisperModel::small});
}

// Switching models loads a new engine and frees the old one, while a failed load leaves the
// service as it was, either empty or holding its earlier engine.
TEST_F(TranscriptionServiceTest, AnotherModelReplacesTheEngineAndAFailedLoadKeepsIt) {
    FolderProvider provider{*model};
    TranscriptionService service(provider.provider(), realEngines());
    const auto clip = media->ffmpeg("clip.wav", "-f lavfi -i sine=frequency=500:duration=3");
    service.transcribe(clip, WhisperModel::small, "en", PhaseLog().handler(), {});
    // A weak pointer does not keep the first engine alive, so expired() below shows that the
    // service dropped it.
    const std::weak_ptr<parlet::Parlet> first = service.parlet();

    PhaseLog other;
    // The provider serves the same generated folder for every model, so largeV3Turbo loads the
    // same files under another choice.
    service.transcribe(clip, WhisperModel::largeV3Turbo, std::nullopt, other.handler(), {});
    EXPECT_TRUE(other.has(Kind::downloadingModel));
    EXPECT_EQ(other.fractions(Kind::loadingModel).back(), 1.0);
    EXPECT_EQ(service.loadedModel(), ModelChoice(WhisperModel::largeV3Turbo));
    EXPECT_TRUE(first.expired()) << "the earlier engine is released";
    const std::shared_ptr<parlet::Parlet> loaded = service.parlet();

    // A model whose folder lacks its decoder fails to load; the loaded engine stays.
    const fs::path broken = media->path() / "broken";
    // A copy without TextDecoder.mlmodelc, whose load throws a WhisperError.
    fs::copy(*model, broken, fs::copy_options::recursive);
    fs::remove_all(broken / "TextDecoder.mlmodelc");
    TranscriptionService failing(FolderProvider{broken}.provider(), realEngines());
    PhaseLog failed;
    EXPECT_THROW(failing.transcribe(clip, WhisperModel::small, "en", failed.handler(), {}),
                 parlet::WhisperError);
    // A failing first load leaves no engine and no model, its last loading fraction stays below 1,
    // and no audio is extracted.
    EXPECT_FALSE(failing.parlet());
    EXPECT_FALSE(failing.loadedModel());
    ASSERT_TRUE(failed.has(Kind::loadingModel));
    EXPECT_LT(failed.fractions(Kind::loadingModel).back(), 1.0);
    EXPECT_FALSE(failed.has(Kind::extractingAudio));

    TranscriptionService replacing(
        [&](const ModelChoice& requested, const ProvisioningObserver&,
            const korvan::CancellationToken&) {
            // small gets the working folder and every other model the broken copy, so a successful
            // first run can be followed by a failed load.
            return requested == ModelChoice(WhisperModel::small) ? *model : broken;
        },
        realEngines());
    replacing.transcribe(clip, WhisperModel::small, "en", PhaseLog().handler(), {});
    const std::shared_ptr<parlet::Parlet> kept = replacing.parlet();
    EXPECT_THROW(replacing.transcribe(clip, WhisperModel::largeV3, "en", PhaseLog().handler(), {}),
                 parlet::WhisperError);
    // The failed largeV3 load keeps the small engine and its model choice.
    EXPECT_EQ(replacing.parlet(), kept);
    EXPECT_EQ(replacing.loadedModel(), ModelChoice(WhisperModel::small));
    // The first service is unaffected by the other services' failures.
    EXPECT_EQ(service.parlet(), loaded);
}

// The factory sleeps 3.6 s before returning a ScriptedEngine, and the service ticks loading
// progress while it waits. The ticks rise but stop at 0.92, and after the final 1.0 no further
// loading report arrives.
TEST_F(TranscriptionServiceTest, ASlowLoadHoldsAtTheCeilingUntilItEnds) {
    const auto clip = media->ffmpeg("slow.wav", "-f lavfi -i sine=frequency=500:duration=1");
    // The small model's usual loading time is 3 s; this load takes longer.
    TranscriptionService service(FolderProvider{*model}.provider(),
                                 [](const parlet::ParletConfig&, const korvan::CancellationToken&) {
                                     std::this_thread::sleep_for(std::chrono::milliseconds(3600));
                                     return std::make_shared<ScriptedEngine>(
                                         parlet::TranscriptionResults());
                                 });
    PhaseLog log;
    service.transcribe(clip, WhisperModel::small, "cs", log.handler(), {});
    const std::vector<double> loading = log.fractions(Kind::loadingModel);
    // At least 0.0, three ticks and the final 1.0.
    ASSERT_GE(loading.size(), 5u);
    EXPECT_EQ(loading.front(), 0.0);
    EXPECT_EQ(loading.back(), 1.0);
    const std::vector<double> ticks(loading.begin() + 1, loading.end() - 1);
    EXPECT_TRUE(std::is_sorted(ticks.begin(), ticks.end()));
    // The load outlasts the ticker's span, so the last tick has reached the 0.92 ceiling and no
    // tick goes past it.
    EXPECT_DOUBLE_EQ(ticks.back(), 0.92);
    EXPECT_LE(*std::max_element(ticks.begin(), ticks.end()), 0.92);
    // Nothing of the ticker arrives once the load is done.
    const std::vector<TranscriptionPhase> phases = log.phases();
    // Counting from the 1.0 report, which counts itself, exactly one loading report remains.
    const auto done = std::find(phases.begin(), phases.end(), TranscriptionPhase::loadingModel(1));
    EXPECT_EQ(
        std::count_if(done, phases.end(),
                      [](const TranscriptionPhase& p) { return p.kind == Kind::loadingModel; }),
        1);
}

// Checks the config and options the service hands the engine, and how the engine's results become
// words.
TEST_F(TranscriptionServiceTest, RunsTheEngineWithWordTimestampsAndChunkingAtPauses) {
    auto engine = std::make_shared<ScriptedEngine>(parlet::TranscriptionResults{
        resultOf({segment(0.5f, 1.5f, " Ahoj světe",
                          std::vector{word(" Ahoj", 0.5f, 0.9f), word(" světe", 1.0f, 1.5f)})})});
    TranscriptionService service(
        FolderProvider{*model}.provider(),
        [engine](const parlet::ParletConfig& config, const korvan::CancellationToken&) {
            // The provider's folder reaches the engine as its model folder.
            EXPECT_EQ(config.modelFolder, model->string());
            return engine;
        });
    PhaseLog log;
    const auto clip = media->ffmpeg("options.wav", "-f lavfi -i sine=duration=1");
    const std::vector<WordToken> words =
        service.transcribe(clip, WhisperModel::small, "de", log.handler(), {});
    // Leading spaces are trimmed from the word timings, and the segment text is not used when
    // words exist.
    EXPECT_EQ(words, (std::vector<WordToken>{{"Ahoj", 0.5, 0.9f}, {"světe", 1.0, 1.5}}));
    ASSERT_TRUE(engine->receivedOptions);
    // The language "de" reaches the engine through transcriptionDecodingOptions.
    EXPECT_EQ(*engine->receivedOptions, transcriptionDecodingOptions("de"));
    // The engine's partial text travels with its progress.
    EXPECT_EQ(log.phases().back(), TranscriptionPhase::transcribing(0.25, " partial"));

    parlet::DecodingOptions expected;
    expected.wordTimestamps = true;
    expected.chunkingStrategy = parlet::ChunkingStrategy::vad;
    // Without a language, the options only turn on word timestamps and VAD chunking; a language
    // adds just that field.
    EXPECT_EQ(transcriptionDecodingOptions(std::nullopt), expected);
    expected.language = "cs";
    EXPECT_EQ(transcriptionDecodingOptions("cs"), expected);

    parlet::ParletConfig config = transcriptionEngineConfig("/models/x");
    EXPECT_EQ(config.modelFolder, "/models/x");
    // load is an optional holding true; download, verbose and info logging are on, and model,
    // repository, tokenizer folder and prewarm stay unset.
    EXPECT_TRUE(config.load.value_or(false));
    EXPECT_TRUE(config.download);
    EXPECT_TRUE(config.verbose);
    EXPECT_EQ(config.logLevel, korvan::LogLevel::info);
    EXPECT_FALSE(config.model || config.modelRepo || config.tokenizerFolder || config.prewarm);
}

// wordsFromResults walks results and segments in order and skips null results. Segments with word
// timings give one trimmed token per word; the others give one token for the whole trimmed text.
TEST(TranscriptionWords, SegmentsBecomeTrimmedWordsInResultAndSegmentOrder) {
    const parlet::TranscriptionResults results = {
        resultOf({
            segment(0.0f, 2.0f, " ignored when words exist",
                    std::vector{word(" \tAhoj", 0.25f, 0.75f),
                                word("světe\u00A0\u3000", 0.75f, 1.5f), word("  ", 1.5f, 1.75f),
                                word(" dva\nřádky\n", 1.75f, 2.0f)}),
            segment(2.0f, 3.5f, "  Bez časů slov. ", std::vector<parlet::WordTiming>{}),
            segment(3.5f, 4.0f, " \t \u2009", std::nullopt),
            segment(4.0f, 5.0f, "\nZalomení\n", std::nullopt),
            // Special tokens rendered into a text are no subtitle; a lone "<|" stays.
            segment(5.0f, 6.0f, "<|startoftranscript|><|cs|><|transcribe|><|0.00|><|endoftext|>",
                    std::nullopt),
            segment(6.0f, 7.0f, "<|6.00|> a <| b<|7.00|>", std::nullopt),
        }),
        resultOf({segment(30.0f, 31.0f, " Druhý", std::vector{word(" Druhý", 30.1f, 30.9f)})}),
        nullptr,
    };
    // Trimming removes spaces, tabs, no-break, ideographic and thin spaces, but not newlines.
    // Tokens left empty are dropped, an empty word list falls back to the segment text, and <|…|>
    // tokens are removed while a lone <| stays.
    const std::vector<WordToken> expected = {
        {"Ahoj", 0.25, 0.75},
        {"světe", 0.75, 1.5},
        {"dva\nřádky\n", 1.75, 2.0},
        {"Bez časů slov.", 2.0, 3.5},
        {"\nZalomení\n", 4.0, 5.0},
        {"a <| b", 6.0, 7.0},
        {"Druhý", static_cast<double>(30.1f), static_cast<double>(30.9f)},
    };
    // The times come from floats widened to double, so the expected 30.1f and 30.9f are cast the
    // same way; an empty list of results gives no words.
    EXPECT_EQ(wordsFromResults(results), expected);
    EXPECT_TRUE(wordsFromResults({}).empty());
}

// Each case cancels at a different point. It expects a CancellationError, a last logged phase of
// the given kind, and a given count of the engine's " partial" reports.
TEST_F(TranscriptionServiceTest, CancellingAtAnyStepEndsWithTheCancellationErrorAndNoWords) {
    const auto clip = media->ffmpeg("cancel.wav", "-f lavfi -i sine=duration=2");
    struct Case {
        const char* what;
        // Cancels the token when this phase comes; nullptr: the engine cancels just before
        // returning its results.
        std::function<bool(const TranscriptionPhase&)> cancelAt;
        Kind lastPhase;
        // 0 when the cancel came before the engine ran, including at the service's own
        // transcribing report; 1 when it came only as the engine returned.
        int engineReports;
    };
    const Case cases[] = {
        {"during the download",
         [](const TranscriptionPhase& p) { return p.kind == Kind::downloadingModel; },
         Kind::downloadingModel, 0},
        {"during extraction",
         [](const TranscriptionPhase& p) { return p.kind == Kind::extractingAudio; },
         Kind::extractingAudio, 0},
        {"during transcription",
         [](const TranscriptionPhase& p) { return p == TranscriptionPhase::transcribing(0, ""); },
         Kind::transcribing, 0},
        {"right after transcription", nullptr, Kind::transcribing, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        korvan::CancellationToken token;
        // A fresh engine and service for each case, so no loaded state carries over between cases.
        auto engine = std::make_shared<ScriptedEngine>(
            parlet::TranscriptionResults{resultOf({segment(0, 1, " slovo", std::nullopt)})});
        std::atomic<int> engineCallbacks{0};
        // Only the case without cancelAt cancels here, after the engine has sent its partial
        // report.
        engine->beforeReturning = [&] {
            if (!c.cancelAt) {
                token.cancel();
            }
        };
        TranscriptionService service(FolderProvider{*model}.provider(),
                                     [engine](const parlet::ParletConfig&,
                                              const korvan::CancellationToken&) { return engine; });
        PhaseLog log;
        log.onPhase = [&](const TranscriptionPhase& phase) {
            // Cancels from inside the phase handler at the first report of the chosen phase.
            if (c.cancelAt && c.cancelAt(phase)) {
                token.cancel();
            }
            if (phase.kind == Kind::transcribing && phase.text == " partial") {
                ++engineCallbacks;
            }
        };
        EXPECT_THROW(service.transcribe(clip, WhisperModel::small, "cs", log.handler(), token),
                     korvan::CancellationError);
        EXPECT_EQ(log.phases().back().kind, c.lastPhase);
        EXPECT_EQ(engineCallbacks, c.engineReports);
    }
}

// Cancelling inside the real engine's first decoding step ends the run with a CancellationError.
// The engine stays loaded, so a following run reports no loading.
TEST_F(TranscriptionServiceTest, CancellingTheRealEngineEndsItsWindowsEarly) {
    FolderProvider provider{*model};
    korvan::CancellationToken token;
    // Cancels from inside the first decoding step, while every window is still to finish.
    TranscriptionService service(
        provider.provider(),
        realEnginesObservingSteps([token](std::span<const int>) { token.cancel(); }));
    PhaseLog log;
    EXPECT_THROW(service.transcribe(*tones, WhisperModel::small, "en", log.handler(), token),
                 korvan::CancellationError);
    // The engine stays loaded and usable.
    EXPECT_EQ(service.loadedModel(), ModelChoice(WhisperModel::small));
    PhaseLog again;
    // A run without cancellation on a fresh 2 s clip, with nothing left to load.
    service.transcribe(media->ffmpeg("after.wav", "-f lavfi -i sine=duration=2"),
                       WhisperModel::small, "en", again.handler(), {});
    EXPECT_FALSE(again.has(Kind::loadingModel));
}

class ModelStoreTest : public ::testing::Test {
protected:
    MediaFolder folder_;
    // Points the documents folder at a per-test temporary folder, so ModelStore paths fall under
    // it and each test starts with no models.
    testing::ScopedEnvironment documents_{"XDG_DOCUMENTS_DIR",
                                          (folder_.path() / "Dokumenty").string()};
};

TEST_F(ModelStoreTest, FoldersLieBelowTheDocumentsFolderByRawValue) {
    // The documents folder, then a fixed repository path, then the model's raw value as the folder
    // name.
    EXPECT_EQ(ModelStore::folder(WhisperModel::largeV3Turbo),
              folder_.path() / "Dokumenty/huggingface/models/korvaninc/parlet-coreml/"
                               "openai_whisper-large-v3-v20240930_turbo");
    EXPECT_EQ(ModelStore::folder(WhisperModel::small).filename(), "openai_whisper-small");
}

TEST_F(ModelStoreTest, SizeCountsAllocatedBytesAndIsAbsentForAModelNeverDownloaded) {
    // No folder gives nullopt, while an existing empty folder counts as 0 bytes.
    EXPECT_EQ(ModelStore::sizeOnDisk(WhisperModel::small), std::nullopt);
    const fs::path model = ModelStore::folder(WhisperModel::small);
    fs::create_directories(model);
    EXPECT_EQ(ModelStore::sizeOnDisk(WhisperModel::small), 0);

    // A sparse file of 64 MiB occupies almost nothing; a file of 100 kB occupies at least that.
    fs::create_directories(model / "TextDecoder.mlmodelc");
    std::ofstream(model / "TextDecoder.mlmodelc" / "model.safetensors");
    // Resizing an empty file to 64 << 20, that is 64 MiB, leaves it sparse.
    fs::resize_file(model / "TextDecoder.mlmodelc" / "model.safetensors", 64 << 20);
    std::ofstream(model / "config.json", std::ios::binary) << std::string(100000, 'x');
    const std::optional<int64_t> size = ModelStore::sizeOnDisk(WhisperModel::small);
    ASSERT_TRUE(size);
    // Allocated bytes, not lengths: at least the 100000 bytes written, under 1 MiB despite the 64
    // MiB length, and a multiple of 512.
    EXPECT_GE(*size, 100000);
    EXPECT_LT(*size, 1 << 20);
    EXPECT_EQ(*size % 512, 0);
    // The folder of the other model was never created.
    EXPECT_EQ(ModelStore::sizeOnDisk(WhisperModel::largeV3), std::nullopt);
}

TEST_F(ModelStoreTest, DeletingRemovesTheFolderAndFailsForAModelNeverDownloaded) {
    // Deleting a folder that does not exist throws a filesystem_error, both before any download
    // and after a deletion.
    EXPECT_THROW(ModelStore::deleteModel(WhisperModel::largeV3), fs::filesystem_error);
    const fs::path model = ModelStore::folder(WhisperModel::largeV3);
    fs::create_directories(model / "AudioEncoder.mlmodelc");
    std::ofstream(model / "AudioEncoder.mlmodelc" / "model.safetensors") << "weights";
    const fs::path other = ModelStore::folder(WhisperModel::small);
    fs::create_directories(other);
    // Only the largeV3 folder goes; the small model's folder stays.
    ModelStore::deleteModel(WhisperModel::largeV3);
    EXPECT_FALSE(fs::exists(model));
    EXPECT_TRUE(fs::exists(other));
    EXPECT_THROW(ModelStore::deleteModel(WhisperModel::largeV3), fs::filesystem_error);
}

} // namespace
} // namespace vendra

#endif
