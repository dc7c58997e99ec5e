// The open work is never lost: replacing it asks first, and unsaved work survives a crash.
#include "StateTest.h"
#include "app/state/RecoveryStore.h"

#include <functional>

namespace vendra {
namespace {

using testing::StateTest;

// Fixture with two helpers over StateTest: one leaves the open work edited and unsaved, the other
// opens the recovery copy kept under the current stateFolder.
class WorkSafety : public StateTest {
protected:
    // One edited cue, not saved.
    void editSeededCue() {
        // The Save case later reads the edit back from seed.vendra, so the seeded work is expected
        // to belong to that project file.
        seed({cue(1, 2, "původní")});
        state->updateCueText(state->cues()[0].id, "upravený");
        // A fatal assertion inside a void helper only returns from the helper, so the calling test
        // keeps running after it fails here.
        ASSERT_TRUE(state->hasUnsavedChanges());
    }

    // Built anew on each call, so it follows any stateFolder a test sets before makeState.
    RecoveryStore recovery() const { return RecoveryStore(stateFolder); }
};

// Every road that replaces the open work asks Save / Don't Save / Cancel while cues are unsaved:
// Cancel keeps the work with its undo history, Don't Save replaces it, Save saves it first.
TEST_F(WorkSafety, EveryActionThatReplacesUnsavedWorkAsksFirst) {
    Project other;
    other.cues = {cue(5, 6, "jiný projekt")};
    // The other project goes to disk as its encoded bytes, so opening it must show its single cue.
    const std::vector<std::uint8_t> bytes = other.encoded();
    const auto otherProject =
        writeFile("other.vendra",
                  std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // One SRT cue from 5 to 6 seconds, whose text the import road expects afterwards.
    const auto srt = writeFile("other.srt", "1\n00:00:05,000 --> 00:00:06,000\nz SRT\n");
    const auto video = writeFile("new.mp4");

    // One way of replacing the open work, with the first line the work is expected to show once it
    // has been replaced.
    struct Road {
        const char* name;
        std::function<void()> act;
        std::string replacedBy;
    };
    const Road roads[] = {
        {"import SRT",
         [&] {
             // Queued answer for the file panel that importSRT shows.
             user.openAnswers.push_back(srt);
             state->importSRT();
         },
         "z SRT"},
        {"open a project", [&] { state->openProjectFile(otherProject); }, "jiný projekt"},
        {"open a project in the panel",
         [&] {
             user.openAnswers.push_back(otherProject);
             state->openProject();
         },
         "jiný projekt"},
        {"transcribe another video",
         [&] {
             // Scripted to return a single word with no phases, no failure and no hold, so the run
             // ends by itself and its one cue carries that word.
             transcriber->setScript({.phases = {},
                                     .words = {{"nová", 0, 1}},
                                     .failure = std::nullopt,
                                     .hold = false,
                                     .latePhases = {}});
             state->start(video);
             // start runs asynchronously, so the replaced cues are checked only after
             // transcription ends.
             ASSERT_TRUE(testing::waitUntil([&] { return !state->isTranscribing(); }));
         },
         "nová"},
    };
    // Each road is run three times, once per answer. The answers index the buttons in the order
    // checked below: 0 Save, 1 Don't Save, 2 Cancel.
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        editSeededCue();
        // Cleared so that the count below holds only this road's question.
        user.alerts.clear();
        user.alertAnswers = {2}; // Cancel
        road.act();
        ASSERT_EQ(user.alerts.size(), 1u);
        EXPECT_EQ(user.alerts[0].title, "Save the changes to the current subtitles?");
        EXPECT_EQ(user.alerts[0].buttons, (QStringList{"Save", "Don't Save", "Cancel"}));
        EXPECT_EQ(firstLines(), std::vector<std::string>{"upravený"});
        EXPECT_TRUE(state->hasUnsavedChanges());
        // Cancel must leave the undo stack as it was, holding just the one edit.
        EXPECT_EQ(undo.count(), 1); // the edit can still be undone

        // This second run starts from the same unsaved edit, because Cancel kept it.
        user.alertAnswers = {1}; // Don't Save
        road.act();
        EXPECT_EQ(firstLines(), std::vector<std::string>{road.replacedBy});

        // Don't Save left nothing unsaved, so the work is edited again to give Save something to
        // write.
        editSeededCue();
        user.alertAnswers = {0}; // Save: to the project file it came from, then replaced
        road.act();
        EXPECT_EQ(firstLines(), std::vector<std::string>{road.replacedBy});
        // A second state reads seed.vendra back, which proves the edit reached the disk before the
        // work was replaced.
        auto saved = makeState();
        saved->openProjectFile(path("seed.vendra"));
        EXPECT_EQ(saved->cues()[0].lines, std::vector<std::string>{"upravený"});
        // The next road begins with a new state object.
        state = makeState();
    }

    // Saved work is replaced without a question.
    seed({cue(1, 2, "uloženo")});
    // With no unsaved change, the import must replace the work without any alert.
    user.alerts.clear();
    user.openAnswers.push_back(srt);
    state->importSRT();
    EXPECT_TRUE(user.alerts.empty());
    EXPECT_EQ(firstLines(), std::vector<std::string>{"z SRT"});
}

// Opening a video while cues exist asks first. Answer 1 picks Delete, and the emptied cue list
// must come back with a single undo.
TEST_F(WorkSafety, DeletingCuesForANewVideoCanBeUndone) {
    seed({cue(1, 2, "a")});
    user.openAnswers.push_back(writeFile("clip.mp4"));
    user.alertAnswers.push_back(1); // Delete
    state->openVideoWithoutTranscription();
    EXPECT_TRUE(state->cues().empty());
    undo.undo();
    EXPECT_EQ(firstLines(), std::vector<std::string>{"a"});
}

// stateFolder and the 20 ms interval are set before makeState so that the new state uses them.
TEST_F(WorkSafety, UnsavedWorkIsCopiedAfterTheIntervalAndGoesWhenSavedOrClosed) {
    stateFolder = path("state/vendra");
    autosaveInterval = std::chrono::milliseconds(20);
    state = makeState();
    state->setLanguage(AppLanguage::english);
    const auto video = writeFile("clip.mp4");
    user.openAnswers.push_back(video);
    state->openVideoWithoutTranscription();
    state->addCue();
    state->updateCueText(state->cues()[0].id, "první\ndruhý");
    // Polls until the periodic copy appears after the interval.
    ASSERT_TRUE(testing::waitUntil([&] { return recovery().read().has_value(); }));
    std::optional<RecoveredWork> copy = recovery().read();
    EXPECT_EQ(copy->project.cues, state->cues());
    EXPECT_EQ(copy->video, video);
    // The work was never saved to a project file, so the copy records none.
    EXPECT_EQ(copy->projectFile, std::nullopt);

    // A later change is copied too.
    state->addCue();
    // Dereferences the copy without checking, relying on it still existing after the first write.
    ASSERT_TRUE(testing::waitUntil([&] { return recovery().read()->project.cues.size() == 2; }));

    // Saving removes the copy; the user's project file is never the copy.
    user.saveAnswers.push_back(path("work.vendra"));
    // saveProjectAs takes its target from saveAnswers.
    state->saveProjectAs();
    EXPECT_FALSE(std::filesystem::exists(recovery().file()));
    state->addCue();
    ASSERT_TRUE(testing::waitUntil([&] { return recovery().read().has_value(); }));
    // After the next edit the copy again exists on its own and only records the project file's
    // path.
    EXPECT_EQ(recovery().read()->projectFile, path("work.vendra"));
    // A clean close removes the copy, so nothing is offered at the next start.
    state->closeCleanly();
    EXPECT_FALSE(std::filesystem::exists(recovery().file()));
}

// With a one-hour interval, the copy read straight after transcribe can only come from a write
// made as the result arrived.
TEST_F(WorkSafety, ATranscriptionResultIsCopiedAtOnce) {
    stateFolder = path("state");
    autosaveInterval = std::chrono::hours(1);
    state = makeState();
    transcribe(writeFile("clip.mp4"), sentence());
    const std::optional<RecoveredWork> copy = recovery().read();
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(copy->project.words, sentence());
    EXPECT_EQ(copy->project.cues, state->cues());
}

// The copy is written through RecoveryStore before any state exists, as a crash would leave it.
TEST_F(WorkSafety, ACopyLeftByACrashIsOfferedAtTheNextStart) {
    stateFolder = path("state");
    const auto video = writeFile("clip.mp4");
    RecoveredWork left;
    left.project.cues = {cue(1, 2, "zachráněno")};
    left.project.words = {{"zachráněno", 1, 2}};
    left.project.modelRawValue = std::string(rawValue(WhisperModel::small));
    left.video = video;
    left.projectFile = path("mine.vendra");
    left.savedAt = "2026-03-01T10:15:00";
    recovery().write(left);

    // answer is the alert result, where nullopt means no button was chosen; restored and copyKept
    // are the outcomes expected for it.
    struct Case {
        std::optional<int> answer;
        bool restored;
        bool copyKept;
    };
    // Dismissing keeps the copy and restores nothing, Discard (1) deletes the copy, and Restore
    // (0) restores the work and keeps the copy.
    for (const Case c :
         {Case{std::nullopt, false, true}, Case{1, false, false}, Case{0, true, true}}) {
        // Rewritten on each pass because Discard deletes it.
        recovery().write(left);
        state = makeState();
        state->setLanguage(AppLanguage::english);
        user.alerts.clear();
        user.alertAnswers = {c.answer};
        state->offerRecovery();
        ASSERT_EQ(user.alerts.size(), 1u);
        EXPECT_EQ(user.alerts[0].title, "Restore unsaved work?");
        EXPECT_EQ(user.alerts[0].buttons, (QStringList{"Restore", "Discard"}));
        // left holds one cue, so the message must count one unsaved item.
        EXPECT_TRUE(user.alerts[0].message.contains("1 unsaved"))
            << user.alerts[0].message.toStdString();
        EXPECT_EQ(!state->cues().empty(), c.restored);
        EXPECT_EQ(std::filesystem::exists(recovery().file()), c.copyKept);
    }
    // After the loop the state is the one from the Restore case, so it must carry every field of
    // left.
    EXPECT_EQ(state->cues(), left.project.cues);
    EXPECT_EQ(state->words(), left.project.words);
    EXPECT_EQ(state->videoURL(), video);
    EXPECT_NE(state->player(), nullptr);
    EXPECT_EQ(state->projectURL(), path("mine.vendra"));
    EXPECT_EQ(state->selectedModel(), WhisperModel::small);
    // Restored work still counts as unsaved until it is saved.
    EXPECT_TRUE(state->hasUnsavedChanges());

    // Nothing left: nothing asked.
    std::filesystem::remove(recovery().file());
    // With no copy on disk, a new state must offer nothing.
    state = makeState();
    user.alerts.clear();
    state->offerRecovery();
    EXPECT_TRUE(user.alerts.empty());
}

TEST_F(WorkSafety, LargeDownloadsAreConfirmedOnceAndShowConnectingMeanwhile) {
    bool onDisk = false;
    // Captures onDisk by reference, so flipping it later changes what the state sees.
    modelOnDisk = [&](WhisperModel) { return onDisk; };
    state = makeState();
    state->setLanguage(AppLanguage::english);
    state->setSelectedModel(WhisperModel::largeV3TurboCompact);
    const auto video = writeFile("clip.mp4");

    // Answer 1 declines the download question.
    user.alertAnswers = {1}; // Cancel
    state->start(video);
    ASSERT_TRUE(testing::waitUntil([&] { return !state->isTranscribing(); }));
    ASSERT_EQ(user.alerts.size(), 1u);
    EXPECT_EQ(user.alerts[0].message.toStdString(),
              "Large v3 Turbo compact is not on this computer yet. Vendra will download 1.6 GB "
              "and keep 822 MB on the disk.");
    // Declining means the transcriber is never called and the phase stays idle.
    EXPECT_TRUE(transcriber->calls().empty());
    EXPECT_EQ(state->phase(), TranscriptionPhase::idle());

    // hold makes the fake transcriber wait until release, so the download phase can be seen
    // mid-run.
    transcriber->setScript(
        {.phases = {}, .words = {}, .failure = std::nullopt, .hold = true, .latePhases = {}});
    user.alertAnswers = {0}; // Download
    testing::SignalCounter phases(state.get(), &AppState::phaseChanged);
    state->start(video);
    ASSERT_TRUE(testing::waitUntil([&] { return transcriber->isWaiting(); }));
    // Progress 0 is the first phase reported once the download is agreed.
    EXPECT_EQ(state->phase(), TranscriptionPhase::downloadingModel(0));
    transcriber->release();
    ASSERT_TRUE(testing::waitUntil([&] { return !state->isTranscribing(); }));

    // Agreed once: the next run and the settings' download do not ask again.
    state->start(video);
    ASSERT_TRUE(testing::waitUntil([&] { return !state->isTranscribing(); }));
    state->downloadModel(WhisperModel::largeV3TurboCompact);
    ASSERT_TRUE(testing::waitUntil([&] { return !state->downloadingModel(); }));
    // The two alerts are the declined question and the agreed one, so neither later run asked
    // again.
    EXPECT_EQ(user.alerts.size(), 2u);
    EXPECT_EQ(transcriber->downloads, 1);

    // A model on the disk downloads nothing and asks nothing.
    onDisk = true;
    // With onDisk true the selected model needs no download and therefore no question.
    state->setSelectedModel(WhisperModel::largeV3);
    state->start(video);
    ASSERT_TRUE(testing::waitUntil([&] { return !state->isTranscribing(); }));
    EXPECT_EQ(user.alerts.size(), 2u);
}

// The folder of the last file picked in any open panel becomes the start folder of the next panel,
// even in a new state.
TEST_F(WorkSafety, OpenPanelsStartInTheLastFolderUsedUnlessAFolderIsChosen) {
    const auto srt = writeFile("subtitles/a.srt", "1\n00:00:01,000 --> 00:00:02,000\na\n");
    user.openAnswers.push_back(srt);
    state->importSRT();
    // nullopt cancels the panel; only the folder the request started in is checked.
    user.openAnswers.push_back(std::nullopt);
    state->openProject();
    EXPECT_EQ(user.openRequests.back().startFolder, srt.parent_path());

    // Remembered for the next start.
    auto later = makeState();
    user.openAnswers.push_back(std::nullopt);
    later->pickVideo();
    EXPECT_EQ(user.openRequests.back().startFolder, srt.parent_path());

    // A chosen folder takes precedence over the remembered one.
    later->setOpenDirectory(path("chosen"));
    user.openAnswers.push_back(std::nullopt);
    later->pickVideo();
    EXPECT_EQ(user.openRequests.back().startFolder, path("chosen"));
}

} // namespace
} // namespace vendra
