/*
 * Tests project files and subtitle files through the app state. It covers saving and reopening a
 * project, opening one whose video is gone or that is not a project at all, and saving with and
 * without a known file. It also covers exporting and importing SRT and WebVTT, and opening a video
 * on its own. The harness's fake user answers file panels and alerts from queued answers, taken in
 * order, and records every request. So each test queues its answers before the call that uses
 * them, then checks what was asked. A failure ends in a failed phase whose message is a readable
 * sentence, with the technical detail kept apart.
 */
#include "StateTest.h"
#include "files/Exporters.h"
#include "files/WebVTT.h"
#include "files/ZipArchive.h"

namespace vendra {
namespace {

using testing::StateTest;

// Reads the whole file as bytes, for comparison with exporter output or for decoding as a project.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ProjectFiles : public StateTest {};

TEST_F(ProjectFiles, ASavedProjectOpensWithItsWordsCuesRulesModelAndVideo) {
    // A chosen model, custom rules and an edited cue give the project every part that must survive
    // a save and reopen.
    const auto video = writeFile("media/clip.mp4");
    state->setSelectedModel(WhisperModel::largeV3TurboCompact);
    transcribe(video, sentence());
    SegmentationSettings rules;
    rules.maxCPS = 15;
    rules.minGap = 0.1;
    state->setSettings(rules);
    state->updateCueText(state->cues()[0].id, "Upravený titulek");

    const auto projectFile = path("projects/clip.vendra");
    std::filesystem::create_directories(projectFile.parent_path());
    user.saveAnswers.push_back(projectFile);
    // The save panel offers the video's name with the project extension and starts in the video's
    // folder.
    state->saveProjectAs();
    ASSERT_EQ(user.saveRequests.size(), 1u);
    EXPECT_EQ(user.saveRequests[0].kind, FileKind::project);
    EXPECT_EQ(user.saveRequests[0].defaultName, "clip.vendra");
    EXPECT_EQ(user.saveRequests[0].startFolder, video.parent_path());
    EXPECT_EQ(state->projectURL(), projectFile);
    EXPECT_FALSE(state->hasUnsavedChanges());

    // Decodes the written bytes directly to check how the video is referred to.
    const Project saved = Project::decode([&] {
        const std::string bytes = readFile(projectFile);
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    }());
    // The video is stored relative to the project's folder, with no absolute path.
    EXPECT_EQ(saved.videoRelativePath, "../media/clip.mp4");
    EXPECT_EQ(saved.videoPath, std::nullopt);

    // A second state opened from the file must match the first in words, cues, rules, model and
    // video. It must also make a player for the video and have no unsaved changes.
    auto reopened = makeState();
    reopened->openProjectFile(projectFile);
    EXPECT_EQ(reopened->words(), state->words());
    EXPECT_EQ(reopened->cues(), state->cues());
    EXPECT_EQ(reopened->settings(), rules);
    EXPECT_EQ(reopened->selectedModel(), WhisperModel::largeV3TurboCompact);
    EXPECT_EQ(reopened->videoURL(), video);
    ASSERT_NE(reopened->player(), nullptr);
    EXPECT_FALSE(reopened->missingVideo());
    EXPECT_EQ(reopened->projectURL(), projectFile);
    EXPECT_EQ(reopened->phase(), TranscriptionPhase::done());
    EXPECT_FALSE(reopened->hasUnsavedChanges());

    // Changing a rule of a loaded project re-segments its words.
    rules.pauseBreak = 5;
    // With a pause break of 5 the sentence comes back as one cue, and the re-segmentation counts
    // as an unsaved change.
    reopened->setSettings(rules);
    EXPECT_EQ(reopened->cues().size(), 1u);
    EXPECT_TRUE(reopened->hasUnsavedChanges());
}

TEST_F(ProjectFiles, AProjectWhoseVideoIsGoneOpensWithoutPreview) {
    const auto video = writeFile("clip.mp4");
    transcribe(video, sentence());
    user.saveAnswers.push_back(path("clip.vendra"));
    state->saveProjectAs();
    // Deleting the video after the save leaves the project naming a file that is gone.
    std::filesystem::remove(video);

    auto reopened = makeState();
    reopened->openProjectFile(path("clip.vendra"));
    // The cues still load, the video is reported missing, and no player is made.
    EXPECT_TRUE(reopened->missingVideo());
    EXPECT_EQ(reopened->videoURL(), std::nullopt);
    EXPECT_EQ(reopened->player(), nullptr);
    EXPECT_EQ(reopened->cues(), state->cues());

    // A project that names no video misses none.
    Project withoutVideo;
    withoutVideo.cues = reopened->cues();
    // load takes a Project in memory together with its file path, without reading any file.
    reopened->load(withoutVideo, path("plain.vendra"));
    EXPECT_FALSE(reopened->missingVideo());
}

TEST_F(ProjectFiles, FilesThatAreNoProjectLeaveTheWorkAsItWas) {
    const auto video = writeFile("clip.mp4");
    transcribe(video, sentence());
    const std::vector<SubtitleCue> cues = state->cues();
    // A valid archive whose only entry is a manifest.
    const std::vector<std::uint8_t> onlyManifest =
        ZipArchive::archive({{.name = "manifest.json", .data = {'{', '}'}}});

    struct Case {
        std::filesystem::path file;
        std::string description;
    };
    const std::string notAProject = "This file is not a Vendra project, or it is damaged.";
    // Plain text, an archive holding only a manifest, a file of a few bytes, and a bare JSON text
    // all give the same not-a-project sentence. A missing path and a folder each give their own
    // sentence.
    const Case cases[] = {
        {writeFile("text.vendra", "hello, not a project"), notAProject},
        {writeFile("manifest.vendra", std::string(onlyManifest.begin(), onlyManifest.end())),
         notAProject},
        {writeFile("truncated.vendra", "PK\x03\x04\x14"), notAProject},
        {writeFile("missing-key.vendra", R"({"version": 1, "words": [], "cues": []})"),
         notAProject},
        {path("nothing-here.vendra"),
         "The file or folder no longer exists. It may have been moved or deleted."},
        {folder.path().toStdString(), "A folder was chosen where a file is needed. Choose a file."},
    };
    for (const Case& c : cases) {
        state->openProjectFile(c.file);
        ASSERT_EQ(state->phase().kind, TranscriptionPhase::Kind::failed) << c.file;
        EXPECT_EQ(state->phase().message, "Opening the project failed: " + c.description);
        // The technical detail stays behind the sentence.
        EXPECT_FALSE(state->failureDetail().empty());
        // A failed open leaves the current work as it was: cues, words, video, and still no
        // project file.
        EXPECT_EQ(state->cues(), cues);
        EXPECT_EQ(state->words(), sentence());
        EXPECT_EQ(state->videoURL(), video);
        EXPECT_EQ(state->projectURL(), std::nullopt);
    }
}

TEST_F(ProjectFiles, SaveWritesTheProjectFileOrSaysWhyItCouldNot) {
    state->saveProject(); // no cues: nothing, not even a panel
    EXPECT_TRUE(user.saveRequests.empty());

    // The seeded work belongs to seed.vendra, as the read below shows, so saving writes there
    // without a panel.
    seed({cue(1, 2, "a")});
    // Adding a cue makes an unsaved change, so there is something to save.
    state->addCue();
    state->saveProject(); // to the opened project's file
    EXPECT_TRUE(user.saveRequests.empty());
    EXPECT_FALSE(state->hasUnsavedChanges());
    EXPECT_EQ(Project::decode([&] {
                  const std::string bytes = readFile(path("seed.vendra"));
                  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
              }())
                  .cues,
              state->cues());

    // Loading under a path whose folders do not exist makes the next save fail.
    const auto missingFolder = path("gone/inner/p.vendra");
    Project project;
    project.cues = state->cues();
    state->load(project, missingFolder);
    state->addCue();
    state->saveProject();
    EXPECT_EQ(state->phase(),
              TranscriptionPhase::failed("Saving the project failed: The file or folder no longer "
                                         "exists. It may have been moved or deleted."));
    // A failed save keeps the unsaved flag.
    EXPECT_TRUE(state->hasUnsavedChanges());
}

TEST_F(ProjectFiles, ExportWritesSrtBesideTheVideoUnlessAFolderIsSet) {
    seed({cue(1, 2.5, "Ahoj"), cue(3, 4, "světe")});
    user.saveAnswers.push_back(path("out.srt"));
    state->exportSRT();
    ASSERT_EQ(user.saveRequests.size(), 1u);
    EXPECT_EQ(user.saveRequests[0].defaultName, "titulky.srt");
    // With no video and no export folder set, the panel gets no start folder.
    EXPECT_EQ(user.saveRequests[0].startFolder, std::nullopt);
    // The written file equals the exporter's output byte for byte.
    EXPECT_EQ(readFile(path("out.srt")), SRTExporter::exportCues(state->cues()));
    EXPECT_EQ(state->phase(), TranscriptionPhase::done());

    state->setExportDirectory(path("exports"));
    user.saveAnswers.push_back(path("no-such-folder/out.srt"));
    state->exportSRT();
    // Once an export folder is set, the panel starts there.
    EXPECT_EQ(user.saveRequests[1].startFolder, path("exports"));
    EXPECT_EQ(state->phase(),
              TranscriptionPhase::failed("Export failed: The file or folder no longer exists. It "
                                         "may have been moved or deleted."));

    user.saveAnswers.push_back(std::nullopt); // cancelled: nothing happens
    state->exportSRT();
    // The cancelled panel still counts as a recorded request.
    EXPECT_EQ(user.saveRequests.size(), 3u);
}

TEST_F(ProjectFiles, ImportReadsSrtInAnyEncodingAndReplacesTheCues) {
    transcribe(writeFile("clip.mp4"), sentence());
    // The edit leaves one undo step and unsaved changes, so the import below first asks about
    // giving them up.
    state->updateCueText(state->cues()[0].id, "x");
    ASSERT_EQ(undo.count(), 1);

    const auto utf8 = writeFile("a.srt", "1\n00:00:01,000 --> 00:00:02,000\nŽluťoučký kůň\n");
    user.openAnswers.push_back(utf8);
    user.alertAnswers.push_back(1); // the unsaved edit is given up
    state->importSRT();
    EXPECT_EQ(user.openRequests.back().kind, FileKind::srt);
    EXPECT_EQ(firstLines(), std::vector<std::string>{"Žluťoučký kůň"});
    // Import replaces the cues wholesale: the words are dropped and the undo history is cleared,
    // while the video stays open.
    EXPECT_TRUE(state->words().empty());
    EXPECT_EQ(undo.count(), 0);
    EXPECT_EQ(state->phase(), TranscriptionPhase::done());
    EXPECT_TRUE(state->hasUnsavedChanges());
    EXPECT_TRUE(state->videoURL().has_value());

    // Bytes that are valid in no common encoding still import, nothing lost around them.
    const auto unknown =
        writeFile("b.srt", "1\n00:00:03,000 --> 00:00:04,000\n\x81\x8d\x8f\x90\x98 ok\n");
    user.openAnswers.push_back(unknown);
    user.alertAnswers.push_back(1);
    state->importSRT();
    ASSERT_EQ(state->cues().size(), 1u);
    EXPECT_EQ(state->cues()[0].start, 3.0);
    // The cue's time is kept, and the readable text after those bytes survives.
    EXPECT_NE(state->cues()[0].lines[0].find("ok"), std::string::npos);

    // A folder in place of a file fails with the folder sentence and keeps the cues from the
    // previous import.
    user.openAnswers.push_back(folder.path().toStdString());
    user.alertAnswers.push_back(1);
    state->importSRT();
    EXPECT_EQ(state->phase(), TranscriptionPhase::failed("SRT import failed: A folder was "
                                                         "chosen where a file is needed. Choose "
                                                         "a file."));
    EXPECT_EQ(state->cues().size(), 1u);
}

TEST_F(ProjectFiles, WebVTTGoesOutAndComesInThroughItsOwnPanelsAndRefusesOtherFiles) {
    seed({cue(1, 2.5, "Ahoj"), cue(3, 4, "světe")});
    user.saveAnswers.push_back(path("out.vtt"));
    state->exportWebVTT();
    ASSERT_EQ(user.saveRequests.size(), 1u);
    EXPECT_EQ(user.saveRequests[0].kind, FileKind::webVTT);
    EXPECT_EQ(user.saveRequests[0].defaultName, "titulky.vtt");
    EXPECT_EQ(readFile(path("out.vtt")), WebVTTExporter::exportCues(state->cues()));

    // The cue settings after the timing line and the italic tags are dropped on import, leaving
    // plain text.
    const auto file = writeFile("in.vtt", "WEBVTT\n\n00:05.000 --> 00:06.000 align:start\n"
                                          "<i>Žluťoučký</i> kůň\n");
    user.openAnswers.push_back(file);
    user.alertAnswers.push_back(1); // the unsaved cues are given up
    state->importWebVTT();
    EXPECT_EQ(user.openRequests.back().kind, FileKind::webVTT);
    ASSERT_EQ(state->cues().size(), 1u);
    EXPECT_EQ(state->cues()[0].start, 5.0);
    EXPECT_EQ(firstLines(), std::vector<std::string>{"Žluťoučký kůň"});
    EXPECT_EQ(state->phase(), TranscriptionPhase::done());
    EXPECT_TRUE(state->hasUnsavedChanges());

    // An SRT file under the WebVTT name: refused, the line at fault in the detail, cues kept.
    const auto wrong = writeFile("wrong.vtt", "1\n00:00:01,000 --> 00:00:02,000\nx\n");
    user.openAnswers.push_back(wrong);
    user.alertAnswers.push_back(1);
    state->importWebVTT();
    EXPECT_EQ(state->phase(),
              TranscriptionPhase::failed("WebVTT import failed: This file does not hold WebVTT "
                                         "subtitles in UTF-8, or it is damaged. The details name "
                                         "the line."));
    // The detail names the first line and what it holds.
    EXPECT_EQ(state->failureDetail(),
              "WebVTT line 1: a WebVTT file begins with the line WEBVTT, this one with \"1\"");
    EXPECT_EQ(firstLines(), std::vector<std::string>{"Žluťoučký kůň"});
}

TEST_F(ProjectFiles, SavingForQuitAsksForAFileOnlyWhenNeeded) {
    // With no cues there is nothing to save, so saving for quit succeeds without a panel.
    EXPECT_TRUE(state->saveProjectModally()); // no cues
    EXPECT_TRUE(user.saveRequests.empty());

    state->addCue();
    user.saveAnswers.push_back(std::nullopt);
    // False is returned both when the panel is cancelled and when the file cannot be written; only
    // the failed write raises a warning alert.
    EXPECT_FALSE(state->saveProjectModally()); // panel cancelled
    user.saveAnswers.push_back(path("missing/q.vendra"));
    EXPECT_FALSE(state->saveProjectModally()); // cannot be written
    ASSERT_EQ(user.alerts.size(), 1u);
    EXPECT_EQ(user.alerts[0].style, AlertStyle::warning);
    EXPECT_EQ(user.alerts[0].title, "Saving the project failed: The file or folder no longer "
                                    "exists. It may have been moved or deleted.");
    // A failed write does not take on the chosen path.
    EXPECT_EQ(state->projectURL(), std::nullopt);

    user.saveAnswers.push_back(path("q.vendra"));
    EXPECT_TRUE(state->saveProjectModally());
    EXPECT_EQ(state->projectURL(), path("q.vendra"));
    EXPECT_FALSE(state->hasUnsavedChanges());
    EXPECT_TRUE(std::filesystem::exists(path("q.vendra")));
    // Each attempt asked for a file, since no project file was known until the last one succeeded.
    EXPECT_EQ(user.saveRequests.size(), 3u);
}

TEST_F(ProjectFiles, OpeningAVideoWithoutTranscriptionAsksAboutExistingCues) {
    seed({cue(1, 2, "a")});
    const auto video = writeFile("clip.mp4");
    // The open panel starts in the stored open folder.
    state->setOpenDirectory(path("videos"));

    user.openAnswers.push_back(video);
    // Cancel changes nothing: no video is opened and no unsaved change appears.
    user.alertAnswers.push_back(2); // Cancel
    state->openVideoWithoutTranscription();
    EXPECT_EQ(user.openRequests.back().kind, FileKind::media);
    EXPECT_EQ(user.openRequests.back().startFolder, path("videos"));
    EXPECT_EQ(user.alerts.back().buttons,
              (QStringList{"Keep Subtitles", "Delete Subtitles", "Cancel"}));
    EXPECT_EQ(state->videoURL(), std::nullopt);
    EXPECT_FALSE(state->hasUnsavedChanges());

    user.openAnswers.push_back(video);
    user.alertAnswers.push_back(0); // Keep
    // Keeping the cues opens the video beside them, marks the work unsaved, and keeps the project
    // file.
    state->openVideoWithoutTranscription();
    EXPECT_EQ(firstLines(), std::vector<std::string>{"a"});
    EXPECT_EQ(state->videoURL(), video);
    EXPECT_TRUE(state->hasUnsavedChanges());
    EXPECT_EQ(state->projectURL(), path("seed.vendra"));

    // A cue is selected so the test can see that deleting the cues clears the selection too.
    state->setSelectedCueID(state->cues()[0].id);
    user.openAnswers.push_back(video);
    user.alertAnswers.push_back(1); // Delete
    state->openVideoWithoutTranscription();
    EXPECT_TRUE(state->cues().empty());
    EXPECT_EQ(state->selectedCueID(), std::nullopt);
    EXPECT_EQ(state->phase(), TranscriptionPhase::done());
    // Each of the three opens asked about the existing cues.
    EXPECT_EQ(user.alerts.size(), 3u);
}

} // namespace
} // namespace vendra
