/*
 * Checks that probeMediaDuration reads the length a media file declares, and gives nothing for a
 * file that is not media or does not exist. The audio is generated with the ffmpeg command-line
 * tool, so the test needs ffmpeg installed.
 */
#include "app/state/MediaDuration.h"

#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace vendra {
namespace {

TEST(MediaDuration, ReadsTheDurationAFileDeclares) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::filesystem::path dir = folder.path().toStdString();
    const std::filesystem::path audio = dir / "tone.m4a";
    const std::string command =
        "ffmpeg -loglevel error -y -f lavfi -i sine=frequency=440:duration=3.5 "
        "-c:a aac '" +
        audio.string() + "'";
    // A non-zero exit status stops the test before probing.
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::optional<double> seconds = probeMediaDuration(audio);
    ASSERT_TRUE(seconds);
    // The tolerance lets the encoded length differ slightly from the 3.5 s asked for.
    EXPECT_NEAR(*seconds, 3.5, 0.05);

    std::ofstream(dir / "notes.mp4") << "not a video at all";
    EXPECT_EQ(probeMediaDuration(dir / "notes.mp4"), std::nullopt);
    EXPECT_EQ(probeMediaDuration(dir / "missing.mp4"), std::nullopt);
}

} // namespace
} // namespace vendra
