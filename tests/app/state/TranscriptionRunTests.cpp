/*
 * Drives whole transcription runs and model downloads through the state against the scripted
 * FakeTranscriber. The tests cover phase order, what happens to the cues on success, on an empty
 * result, on failure and on cancellation, the one-job-at-a-time rule, the long-recording question
 * and the user texts given for download errors. Runs and downloads finish off the test thread, so
 * the tests poll isTranscribing or downloadingModel with waitUntil before asserting. Held runs
 * keep the fake waiting, which lets a test act while a run is still in progress. Alerts without a
 * queued answer get button 1.
 */
#include "StateTest.h"
#include "app/AudioExtractor.h"
#include "engine/conversion/CheckpointError.h"
#include "engine/records/DiskSpace.h"
#include "engine/hub/HubApi.h"
#include "subtitles/SubtitleSegmenter.h"

#include <limits>

namespace vendra {
namespace {

using testing::FakeTranscriber;
using testing::StateTest;
using testing::waitUntil;

class TranscriptionRun : public StateTest {
protected:
    // Runs replace unsaved cues here without saving them.
    void SetUp() override {
        StateTest::SetUp();
        // transcribe() queues no alert answers, so an unsaved-changes question that comes up
        // mid-test is answered with button 1 instead of stopping the run.
        user.unansweredAlert = 1;
    }

    // Starts a run that reports these phases, then waits to be released or cancelled.
    void startHeld(const std::filesystem::path& video, std::vector<TranscriptionPhase> phases,
                   std::vector<TranscriptionPhase> latePhases = {}) {
        // With hold set, the fake reports the phases and then blocks until release() or
        // cancellation. The late phases are reported only after the hold ends.
        transcriber->setScript({.phases = std::move(phases),
                                .words = sentence(),
                                .failure = std::nullopt,
                                .hold = true,
                                .latePhases = std::move(latePhases)});
        state->start(video);
        // Waiting for isWaiting guarantees the early phases have been reported. Processing events
        // then lets the state take them in before startHeld returns, so callers can assert the
        // current phase straight away.
        ASSERT_TRUE(waitUntil([&] { return transcriber->isWaiting(); }));
        QCoreApplication::processEvents();
    }

    std::vector<TranscriptionPhase> seenPhases;
    void recordPhases() {
        // Every phaseChanged emission is recorded from the moment this is called, so phases from
        // earlier in the test are not included.
        QObject::connect(state.get(), &AppState::phaseChanged,
                         [this] { seenPhases.push_back(state->phase()); });
    }
};

TEST_F(TranscriptionRun, PhasesArriveInOrderAndASuccessReplacesTheCues) {
    const auto video = writeFile("clip.mp4");
    state->setSelectedModel(WhisperModel::small);
    state->setAudioLanguageCode("cs");
    // addCue makes the cue list unsaved and adds one undo step, which is what makes start() ask
    // its question.
    state->addCue();
    ASSERT_EQ(undo.count(), 1);
    recordPhases();
    const std::vector<TranscriptionPhase> phases = {
        TranscriptionPhase::downloadingModel(0.5), TranscriptionPhase::loadingModel(1.0),
        TranscriptionPhase::extractingAudio(), TranscriptionPhase::transcribing(0.4, "Dobrý den")};
    transcriber->setScript({phases, sentence(), std::nullopt, false, {}});
    user.alertAnswers.push_back(1); // the unsaved cue is given up
    state->start(video);
    EXPECT_EQ(user.alerts.size(), 1u);
    // The old cues are gone as soon as start returns, while the run is still going.
    EXPECT_TRUE(state->cues().empty()); // a new video drops the old cues at once
    EXPECT_TRUE(state->isTranscribing());
    ASSERT_TRUE(waitUntil([&] { return !state->isTranscribing(); }));

    std::vector<TranscriptionPhase> expected = phases;
    // The phases seen are the scripted ones in order, followed by done.
    expected.push_back(TranscriptionPhase::done());
    EXPECT_EQ(seenPhases, expected);
    EXPECT_EQ(state->words(), sentence());
    std::vector<std::vector<std::string>> lines, expectedLines;
    for (const SubtitleCue& cue : state->cues()) {
        lines.push_back(cue.lines);
    }
    // The resulting cues match what SubtitleSegmenter makes from the same words.
    for (const SubtitleCue& cue : SubtitleSegmenter().segment(sentence())) {
        expectedLines.push_back(cue.lines);
    }
    EXPECT_EQ(lines, expectedLines);
    EXPECT_TRUE(state->hasUnsavedChanges());
    // The result of a run is not an undo step, and the earlier addCue step is no longer on the
    // stack either.
    EXPECT_EQ(undo.count(), 0);
    ASSERT_EQ(transcriber->calls().size(), 1u);
    EXPECT_EQ(transcriber->calls()[0].video, video);
    EXPECT_EQ(transcriber->calls()[0].model, WhisperModel::small);
    EXPECT_EQ(transcriber->calls()[0].language, "cs");
    EXPECT_EQ(state->videoURL(), video);
    ASSERT_NE(state->player(), nullptr);
    EXPECT_EQ(state->player()->file(), video);
}

TEST_F(TranscriptionRun, AnEmptyResultKeepsTheCuesAndAnEmptyCodeLetsTheEngineDetect) {
    const auto video = writeFile("clip.mp4");
    transcribe(video, sentence());
    const std::vector<SubtitleCue> cues = state->cues();
    // An empty language code reaches the transcriber as no language at all.
    state->setAudioLanguageCode("");
    transcribe(video, {});
    // An empty word list leaves the earlier cues in place but clears the words, and the run still
    // ends done.
    EXPECT_EQ(state->cues(), cues);
    EXPECT_TRUE(state->words().empty());
    EXPECT_EQ(state->phase(), TranscriptionPhase::done());
    EXPECT_EQ(transcriber->calls().back().language, std::nullopt);
}

TEST_F(TranscriptionRun, AFailureShowsTheErrorAndKeepsWhatWasThere) {
    const auto first = writeFile("first.mp4");
    transcribe(first, sentence());
    const std::vector<SubtitleCue> cues = state->cues();

    // The user reads what happened and what to do; the engine's own words are the detail.
    transcriber->setScript({.phases = {TranscriptionPhase::extractingAudio()},
                            .words = {},
                            .failure = std::nullopt,
                            .hold = false,
                            .latePhases = {}});
    // runError is thrown in place of the script's words or failure, so this run fails with the
    // audio extractor's error type.
    transcriber->runError = std::make_exception_ptr(AudioExtractorError::noAudioTrack());
    state->start(first); // the same video again: its cues stay
    ASSERT_TRUE(waitUntil([&] { return !state->isTranscribing(); }));
    EXPECT_EQ(state->phase(), TranscriptionPhase::failed("This video has no sound track, so "
                                                         "there is nothing to transcribe."));
    // The phase holds a sentence chosen for this error type; the raw what() text is kept as the
    // detail.
    EXPECT_EQ(state->failureDetail(), AudioExtractorError::noAudioTrack().what());
    EXPECT_EQ(state->cues(), cues);

    transcriber->runError = nullptr;
    transcriber->setScript({{}, {}, "broken", false, {}});
    state->start(writeFile("second.mp4")); // a new video: its cleared cues stay cleared
    ASSERT_TRUE(waitUntil([&] { return !state->isTranscribing(); }));
    // A plain runtime_error gets the general text, and its message becomes the detail.
    EXPECT_EQ(state->phase(), TranscriptionPhase::failed("Something unexpected went wrong. Try "
                                                         "again; the details say what happened."));
    EXPECT_EQ(state->failureDetail(), "broken");
    EXPECT_TRUE(state->cues().empty());
    state->setPhase(TranscriptionPhase::idle());
    // Moving back to idle clears the detail.
    EXPECT_EQ(state->failureDetail(), "");
}

TEST_F(TranscriptionRun, CancellingDropsLaterReportsAndEndsDoneWithCuesIdleWithout) {
    const auto video = writeFile("clip.mp4");
    transcribe(video, sentence());
    const std::vector<SubtitleCue> cues = state->cues();

    // The same video again: cancelling keeps the old cues and shows done.
    startHeld(video, {TranscriptionPhase::transcribing(0.3, "")},
              {TranscriptionPhase::transcribing(0.9, "late")});
    // The held run reports transcribing at 0.3 and keeps the earlier cues of the same video.
    EXPECT_EQ(state->phase(), TranscriptionPhase::transcribing(0.3, ""));
    EXPECT_EQ(state->cues(), cues);
    recordPhases();
    state->cancelTranscription();
    ASSERT_TRUE(waitUntil([&] { return !state->isTranscribing(); }));
    // Only done is seen after cancelling. The late transcribing(0.9) report from the cancelled run
    // never becomes a phase.
    EXPECT_EQ(seenPhases, std::vector<TranscriptionPhase>{TranscriptionPhase::done()});
    EXPECT_EQ(state->cues(), cues);

    // A new video: its cues are gone at once, so cancelling shows idle.
    seenPhases.clear();
    startHeld(writeFile("other.mp4"), {TranscriptionPhase::extractingAudio()});
    EXPECT_TRUE(state->cues().empty());
    state->cancelTranscription();
    ASSERT_TRUE(waitUntil([&] { return !state->isTranscribing(); }));
    // The new video's cues were cleared at start, so there is nothing to show done for, and the
    // cancelled run ends idle.
    EXPECT_EQ(state->phase(), TranscriptionPhase::idle());
}

TEST_F(TranscriptionRun, OnlyOneRunAtATimeAndNoneWhileAModelDownloads) {
    const auto video = writeFile("clip.mp4");
    startHeld(video, {TranscriptionPhase::loadingModel(0.5)});
    // While a run is held, neither a second start nor a download begins.
    state->start(writeFile("other.mp4"));
    state->downloadModel(WhisperModel::small);
    EXPECT_EQ(state->videoURL(), video);
    EXPECT_EQ(state->downloadingModel(), std::nullopt);
    state->openProjectFile(path("any.vendra")); // ignored while busy: no failure shown
    EXPECT_EQ(state->phase(), TranscriptionPhase::loadingModel(0.5));
    transcriber->release();
    ASSERT_TRUE(waitUntil([&] { return !state->isTranscribing(); }));
    // After the release only one transcriber call has been made, so the ignored start did not run
    // later.
    EXPECT_EQ(transcriber->calls().size(), 1u);

    // With no fractions and no hold, the download reports nothing.
    transcriber->downloadFractions = {};
    state->downloadModel(WhisperModel::largeV3);
    EXPECT_EQ(state->downloadingModel(), WhisperModel::largeV3);
    state->start(video);
    // While a download is in progress, start is refused at once.
    EXPECT_FALSE(state->isTranscribing());
    ASSERT_TRUE(waitUntil([&] { return !state->downloadingModel(); }));
}

TEST_F(TranscriptionRun, RecordingsOverTwoHoursAreConfirmedFirst) {
    const auto video = writeFile("clip.mp4");

    // Exactly 7200 s does not trigger the question, so the limit is "more than two hours".
    duration = 7200; // exactly two hours: no question
    transcribe(video, sentence());
    EXPECT_TRUE(user.alerts.empty());
    EXPECT_EQ(transcriber->calls().size(), 1u);

    duration = 7201;
    user.alertAnswers = {1, 1}; // Don't Save the transcribed cues, then Cancel
    transcribe(video, sentence());
    // Two alerts come up: the unsaved-cues question (button 1) and the long-recording question
    // (button 1, Cancel). 7201 s is shown as 120 minutes.
    ASSERT_EQ(user.alerts.size(), 2u);
    const AlertRequest& alert = user.alerts[1];
    EXPECT_EQ(alert.title, "Very Long Recording");
    EXPECT_EQ(alert.message,
              QString::fromUtf8("This recording is 120 minutes long. Transcription keeps all audio "
                                "in memory — it may use over 1.4 GB of RAM and take a while. "
                                "Continue?"));
    EXPECT_EQ(alert.buttons, (QStringList{"Continue", "Cancel"}));
    EXPECT_EQ(transcriber->calls().size(), 1u);            // stopped as a cancellation
    // A cancelled question on the same video leaves the phase at done, because its cues are still
    // there.
    EXPECT_EQ(state->phase(), TranscriptionPhase::done()); // the earlier cues are there

    user.alertAnswers = {1, std::nullopt}; // closed otherwise: also a cancellation
    // new.mp4 gets one alert for the unsaved cues and one for the long recording, which is closed
    // with no button. No call is made, and with the cues cleared the phase is idle.
    transcribe(writeFile("new.mp4"), sentence());
    EXPECT_EQ(transcriber->calls().size(), 1u);
    EXPECT_EQ(state->phase(), TranscriptionPhase::idle());

    duration = std::numeric_limits<double>::infinity(); // not finite: no question
    transcribe(video, sentence());
    // An infinite duration asks nothing, and with no unsaved cues there is no other alert either,
    // so the count stays at 4.
    EXPECT_EQ(user.alerts.size(), 4u);
    EXPECT_EQ(transcriber->calls().size(), 2u);
    user.alertAnswers = {1, 0}; // Don't Save, Continue
    duration = 3 * 3600.0;
    transcribe(video, sentence());
    // Two more alerts: Don't Save, then Continue (button 0). The run goes ahead, making the third
    // call.
    EXPECT_EQ(user.alerts.size(), 6u);
    EXPECT_EQ(transcriber->calls().size(), 3u);
    EXPECT_EQ(state->phase(), TranscriptionPhase::done());
}

TEST_F(TranscriptionRun, ADownloadReportsItsProgressAndItsFailure) {
    std::vector<double> progress;
    QObject::connect(state.get(), &AppState::downloadProgressChanged,
                     [&] { progress.push_back(state->downloadProgress()); });
    state->downloadModel(WhisperModel::small);
    ASSERT_TRUE(waitUntil([&] { return !state->downloadingModel(); }));
    // Progress is forwarded in the order reported, and a successful download leaves the phase
    // idle.
    EXPECT_EQ(progress, (std::vector<double>{0.25, 0.5, 1.0}));
    EXPECT_EQ(state->phase(), TranscriptionPhase::idle());

    // Failures are told by their type in the interface language, the raw text kept as detail.
    const std::string unreachable = "Could not list the files of openai/whisper-large-v3-turbo "
                                    "at https://example.org: Could not resolve host";
    struct Case {
        std::exception_ptr error;
        AppLanguage language;
        std::string message;
    };
    // Each error is turned into a message by its type, in the language set for that case. The
    // disk-space error and a hub error carrying no_space_on_device give the same text.
    const Case cases[] = {
        {std::make_exception_ptr(parlet::HubError(parlet::HubError::Kind::network, unreachable)),
         AppLanguage::czech,
         "Stažení modelu selhalo: Vendra se nespojila se serverem, ze kterého se stahuje model. "
         "Zkontrolujte připojení k internetu a zkuste to znovu."},
        {std::make_exception_ptr(
             parlet::HubError(parlet::HubError::Kind::httpStatus, "HTTP 503 for tree", 503)),
         AppLanguage::english,
         "Model download failed: The model server refused the download (error 503). Try again "
         "later."},
        {std::make_exception_ptr(
             parlet::HubError("Cannot write model.safetensors",
                              std::make_error_code(std::errc::no_space_on_device))),
         AppLanguage::english,
         "Model download failed: There is not enough free space on the disk. Free some space and "
         "try again."},
        {std::make_exception_ptr(parlet::CheckpointError("model.safetensors lacks proj_out")),
         AppLanguage::english,
         "Model download failed: The model on disk cannot be used. Delete it under Settings › "
         "Models and download it again."},
        {std::make_exception_ptr(
             parlet::DiskSpaceError("the checkpoint", "/models", 1'000'000'000, 10'000)),
         AppLanguage::english,
         "Model download failed: There is not enough free space on the disk. Free some space and "
         "try again."},
    };
    for (const Case& c : cases) {
        state->setLanguage(c.language);
        // downloadError is thrown after the fractions are reported, so each download in the loop
        // fails with its case's error.
        transcriber->downloadError = c.error;
        state->downloadModel(WhisperModel::small);
        ASSERT_TRUE(waitUntil([&] { return !state->downloadingModel(); }));
        EXPECT_EQ(state->phase(), TranscriptionPhase::failed(c.message));
        EXPECT_FALSE(state->failureDetail().empty());
    }
    // Six downloads: the successful one plus the five failing cases.
    EXPECT_EQ(transcriber->downloads, 6);
}

TEST_F(TranscriptionRun, ACancelledDownloadEndsWithoutAFailure) {
    // The fake keeps looping after its fractions until the download is cancelled, so
    // downloadingModel stays set until then.
    transcriber->holdDownloadUntilCancelled = true;
    state->downloadModel(WhisperModel::small);
    EXPECT_EQ(state->downloadingModel(), WhisperModel::small);
    state->cancelModelDownload();
    ASSERT_TRUE(waitUntil([&] { return !state->downloadingModel(); }));
    // A cancelled download ends idle, with no failure shown.
    EXPECT_EQ(state->phase(), TranscriptionPhase::idle());
    state->cancelModelDownload(); // nothing running: nothing happens
    EXPECT_EQ(state->phase(), TranscriptionPhase::idle());
}

} // namespace
} // namespace vendra
