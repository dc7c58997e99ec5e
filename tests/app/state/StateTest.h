#pragma once

#include "QtTesting.h"
#include "StateFakes.h"
#include "app/state/AppState.h"

#include <QTemporaryDir>
#include <QUndoStack>
#include <fstream>
#include <gtest/gtest.h>

namespace vendra::testing {

// An application state on fakes: a scripted transcriber, players whose position the test
// moves, a scripted user, a window undo stack, empty preferences and English texts (which later
// states made by the test read back from the preferences).
class StateTest : public ::testing::Test {
protected:
    void SetUp() override {
        clearPreferences();
        ASSERT_TRUE(folder.isValid());
        state = makeState();
        state->setLanguage(AppLanguage::english);
    }

    void TearDown() override {
        if (state) {
            state->setUserInteraction(nullptr);
        }
    }

    std::unique_ptr<AppState> makeState() {
        auto fakeTranscriber = std::make_unique<FakeTranscriber>();
        transcriber = fakeTranscriber.get();
        AppStateServices services;
        services.transcriber = std::move(fakeTranscriber);
        services.makePlayer = fakePlayers();
        services.mediaDuration = [this](const std::filesystem::path&) { return duration; };
        services.currentVersion = currentVersion;
        services.changelog = changelog;
        services.modelOnDisk = modelOnDisk;
        services.stateFolder = stateFolder;
        services.autosaveInterval = autosaveInterval;
        auto made = std::make_unique<AppState>(std::move(services));
        made->setUndoStack(&undo);
        made->setUserInteraction(&user);
        return made;
    }

    std::filesystem::path path(const std::string& name) const {
        return std::filesystem::path(folder.path().toStdString()) / name;
    }

    // A file with these bytes; media files need only exist for the fakes.
    std::filesystem::path writeFile(const std::string& name, std::string_view bytes = "media") {
        const std::filesystem::path file = path(name);
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

    static SubtitleCue cue(double start, double end, std::string text) {
        SubtitleCue made;
        made.start = start;
        made.end = end;
        made.lines = {std::move(text)};
        return made;
    }

    // Puts these cues (and words) into the state as an opened project without a video.
    void seed(std::vector<SubtitleCue> cues, std::vector<WordToken> words = {}) {
        Project project;
        project.cues = std::move(cues);
        project.words = std::move(words);
        state->load(project, path("seed.vendra"));
        undo.clear();
    }

    // Transcribes the video to the end with these words.
    void transcribe(const std::filesystem::path& video, std::vector<WordToken> words) {
        transcriber->setScript({.phases = {TranscriptionPhase::extractingAudio()},
                                .words = std::move(words),
                                .failure = std::nullopt,
                                .hold = false,
                                .latePhases = {}});
        state->start(video);
        ASSERT_TRUE(waitUntil([&] { return !state->isTranscribing(); }));
    }

    static std::vector<WordToken> sentence() {
        return {{"Dobrý", 0.0, 0.4}, {"den,", 0.4, 0.8},    {"vítejte", 0.9, 1.5},
                {"Dnes", 3.0, 3.3},  {"se", 3.3, 3.4},      {"podíváme", 3.4, 3.9},
                {"na", 3.9, 4.0},    {"titulky.", 4.0, 4.6}};
    }

    std::vector<std::string> firstLines() const {
        std::vector<std::string> lines;
        for (const SubtitleCue& cue : state->cues()) {
            lines.push_back(cue.lines.empty() ? std::string() : cue.lines.front());
        }
        return lines;
    }

    QTemporaryDir folder;
    QUndoStack undo;
    ScriptedUser user;
    FakeTranscriber* transcriber = nullptr;
    std::optional<double> duration = 60;
    std::string currentVersion = "1.3";
    std::vector<ChangelogEntry> changelog;
    std::function<bool(WhisperModel)> modelOnDisk;
    std::filesystem::path stateFolder; // none: no copy of unsaved work, no log
    std::chrono::milliseconds autosaveInterval{30000};
    std::unique_ptr<AppState> state;
};

} // namespace vendra::testing
