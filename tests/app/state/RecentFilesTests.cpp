#include "StateTest.h"

namespace vendra {
namespace {

using testing::StateTest;
using testing::waitUntil;
namespace fs = std::filesystem;

std::vector<fs::path> files(const std::vector<RecentFiles::Entry>& entries) {
    std::vector<fs::path> paths;
    for (const RecentFiles::Entry& entry : entries) {
        paths.push_back(entry.file);
    }
    return paths;
}

TEST(RecentFiles, KeepsTheLatestTenMostRecentFirstEachOnce) {
    RecentFiles recent;
    for (int i = 0; i < 12; ++i) {
        recent.add("/v/clip" + std::to_string(i) + ".mp4");
    }
    ASSERT_EQ(recent.files().size(), RecentFiles::limit);
    EXPECT_EQ(recent.files().front(), "/v/clip11.mp4");
    EXPECT_EQ(recent.files().back(), "/v/clip2.mp4");

    recent.add("/v/other/../clip5.mp4"); // the same file, written another way
    ASSERT_EQ(recent.files().size(), RecentFiles::limit);
    EXPECT_EQ(recent.files()[0], "/v/clip5.mp4");
    EXPECT_EQ(recent.files()[1], "/v/clip11.mp4");
    EXPECT_EQ(std::count(recent.files().begin(), recent.files().end(), "/v/clip5.mp4"), 1);

    // Read back as stored; what a hand-edited file adds is dropped.
    QStringList stored = recent.stored();
    stored.insert(1, QString());
    stored.insert(2, QStringLiteral("relative.mp4"));
    stored.insert(3, QStringLiteral("/v/clip5.mp4"));
    stored.append(QStringLiteral("/v/one-too-many.mp4"));
    EXPECT_EQ(RecentFiles(stored).files(), recent.files());
}

class RecentFilesOfTheState : public StateTest {};

TEST_F(RecentFilesOfTheState, VideosAndProjectsAreRememberedAcrossStartsAndMissingOnesMarked) {
    const auto first = writeFile("first.mp4");
    transcribe(first, sentence());
    const auto second = writeFile("second.mp4");
    user.openAnswers.push_back(second);
    user.alertAnswers.push_back(0); // keep the cues
    state->openVideoWithoutTranscription();
    const auto project = path("work.vendra");
    user.saveAnswers.push_back(project);
    state->saveProjectAs();
    EXPECT_EQ(files(state->recentFiles()), (std::vector<fs::path>{project, second, first}));

    // Opening the first again moves it up; a new start reads the same list.
    transcribe(first, sentence());
    EXPECT_TRUE(user.alertAnswers.empty());
    const std::vector<fs::path> expected{first, project, second};
    EXPECT_EQ(files(state->recentFiles()), expected);
    fs::remove(second);
    auto restarted = makeState();
    const auto entries = restarted->recentFiles();
    EXPECT_EQ(files(entries), expected);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_TRUE(entries[0].present);
    EXPECT_TRUE(entries[1].present);
    EXPECT_FALSE(entries[2].present);

    // A project of the list opens as a project, a video as one to transcribe.
    restarted->openRecentFile(project);
    EXPECT_EQ(restarted->projectURL(), project);
    EXPECT_TRUE(restarted->missingVideo()); // its video is the one that went
    restarted->openRecentFile(first);
    EXPECT_EQ(restarted->videoURL(), first);
    ASSERT_TRUE(waitUntil([&] { return !restarted->isTranscribing(); }));
    restarted->clearRecentFiles();
    EXPECT_TRUE(restarted->recentFiles().empty());
    EXPECT_TRUE(makeState()->recentFiles().empty());
}

} // namespace
} // namespace vendra
