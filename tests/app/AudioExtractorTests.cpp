/*
 * Checks AudioExtractor::extractSamples against media files that ffmpeg generates into one
 * MediaFolder shared by the whole suite. The first test checks the sample count and the pitch for
 * several containers, sample rates and channel layouts. The second checks the exact message and
 * the exception type for each kind of bad input. The last checks that a token cancelled in advance
 * stops extraction.
 */
#include "MediaFiles.h"
#include "app/AudioExtractor.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace vendra;
using media_files::frequency;
using media_files::MediaFolder;

namespace {

class AudioExtractorTest : public ::testing::Test {
protected:
    // The folder is created before the suite's first test and deleted after its last, so files
    // generated by ffmpeg are not rebuilt for each test.
    static void SetUpTestSuite() { folder = new MediaFolder(); }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }
    static inline MediaFolder* folder = nullptr;
};

// Every case is a 400 Hz tone, and the count must be seconds × 16000 within 160 samples (10 ms): 3
// s gives 48000 ± 160.
TEST_F(AudioExtractorTest, GivesSixteenThousandMonoSamplesPerSecondOfTheFirstTrack) {
    struct Case {
        const char* name;
        const char* arguments;
        double seconds;
    };
    // In two-tracks.mkv the first track is 2 s at 400 Hz and the second 4 s at 1200 Hz, so
    // expecting 2 s and 400 Hz shows that only the first track is read. The 5.1 case copies one
    // channel into all six, so the downmix still holds a clean 400 Hz.
    const Case cases[] = {
        {"stereo44.mp4",
         "-f lavfi -i sine=frequency=400:duration=3:sample_rate=44100 -f lavfi "
         "-i testsrc=size=64x48:rate=10:duration=3 -ac 2 -c:a aac -c:v libx264 -shortest",
         3},
        {"8k.wav", "-f lavfi -i sine=frequency=400:duration=2:sample_rate=8000", 2},
        {"48k.mkv", "-f lavfi -i sine=frequency=400:duration=2:sample_rate=48000 -c:a flac", 2},
        {"six.m4a",
         "-f lavfi -i sine=frequency=400:duration=2:sample_rate=48000 "
         "-af 'pan=5.1|c0=c0|c1=c0|c2=c0|c3=c0|c4=c0|c5=c0' -c:a aac",
         2},
        {"two-tracks.mkv",
         "-f lavfi -i sine=frequency=400:duration=2 -f lavfi -i sine=frequency=1200:duration=4 "
         "-map 0 -map 1 -c:a flac",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> samples =
            AudioExtractor::extractSamples(folder->ffmpeg(c.name, c.arguments));
        EXPECT_NEAR(static_cast<double>(samples.size()), c.seconds * 16000, 160);
        // The bounds 800 and size − 800 leave 800 samples (50 ms at 16 kHz) out at each end before
        // the pitch is measured; it must land within 4 Hz.
        EXPECT_NEAR(frequency(samples, 800, samples.size() - 800), 400, 4);
    }
}

TEST_F(AudioExtractorTest, EveryBadInputHasItsOwnCzechMessage) {
    const auto video = folder->ffmpeg("full.mp4", "-f lavfi -i sine=duration=5 -f lavfi "
                                                  "-i testsrc=size=64x48:rate=10:duration=5 "
                                                  "-c:a aac -c:v libx264 -shortest");
    const auto faststart =
        folder->ffmpeg("faststart.mp4", "-f lavfi -i sine=duration=5 -f lavfi "
                                        "-i testsrc=size=64x48:rate=10:duration=5 -c:a aac "
                                        "-c:v libx264 -movflags +faststart -shortest");
    // Copies a good file, then cuts the copy to half its size, giving a file whose second half is
    // gone.
    const auto cut = [&](const std::filesystem::path& file, const char* name) {
        const auto target = folder->path() / name;
        std::filesystem::copy_file(file, target, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::resize_file(target, std::filesystem::file_size(file) / 2);
        return target;
    };
    const auto text = folder->path() / "text.mp4";
    std::ofstream(text) << "Tohle je obyčejný text.\n";
    const auto empty = folder->path() / "empty.mp4";
    // The braces make a temporary stream that creates an empty file; with parentheses the line
    // would declare a variable named empty instead.
    std::ofstream{empty};
    const auto directory = folder->path() / "folder.mp4";
    std::filesystem::create_directories(directory);
    const auto missing = folder->path() / "missing.mp4";
    // Halving a file written without faststart loses the index at its end. The faststart file
    // keeps its index at the front, so its header reads and only the audio ends early, which gives
    // a different message.
    const auto noIndex = cut(video, "no-index.mp4");
    const auto truncated = cut(faststart, "truncated.mp4");
    const auto silentVideo = folder->ffmpeg(
        "silent.mp4", "-f lavfi -i testsrc=size=64x48:rate=10:duration=1 -c:v libx264");
    // 0.05 s of sound, half the 0.1 s named in the expected message.
    const auto tooShort =
        folder->ffmpeg("short.wav", "-f lavfi -i sine=duration=0.05:sample_rate=16000");

    const std::pair<std::filesystem::path, std::string> cases[] = {
        {missing, "Soubor neexistuje: " + missing.string()},
        {directory, "Cesta nevede k souboru, ale ke složce: " + directory.string()},
        {empty, "Soubor je prázdný: " + empty.string()},
        {text, "Soubor není video ani zvuk v žádném známém formátu: " + text.string()},
        {noIndex,
         "Soubor MP4 je neúplný, nejspíš nebyl celý zkopírován nebo stažen: " + noIndex.string()},
        {truncated,
         "Čtení zvuku selhalo: soubor je neúplný nebo poškozený, zvuk v něm předčasně končí"},
        {silentVideo, "Video neobsahuje zvukovou stopu."},
        {tooShort, "Čtení zvuku selhalo: zvuková stopa je kratší než 0,1 s"},
    };
    // Catching std::runtime_error compares the message whatever subclass is thrown; the checks
    // after the loop pin down the types.
    for (const auto& [file, message] : cases) {
        SCOPED_TRACE(file.filename().string());
        try {
            AudioExtractor::extractSamples(file);
            ADD_FAILURE() << "extracted without error";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), message);
        }
    }
    EXPECT_THROW(AudioExtractor::extractSamples(silentVideo), AudioExtractorError);
    EXPECT_THROW(AudioExtractor::extractSamples(missing), MediaFileError);
    try {
        AudioExtractor::extractSamples(silentVideo);
    } catch (const AudioExtractorError& error) {
        // The silent video must carry the noAudioTrack case as well as its message.
        EXPECT_EQ(error.errorCase(), AudioExtractorError::Case::noAudioTrack);
    }
}

TEST_F(AudioExtractorTest, ACancelledRunStopsWithTheCancellationError) {
    const auto file = folder->ffmpeg("speechless.m4a", "-f lavfi -i sine=duration=10 -c:a aac");
    korvan::CancellationToken token;
    // Cancelled before the call, so extraction must throw the cancellation error rather than
    // return samples or a media error.
    token.cancel();
    EXPECT_THROW(AudioExtractor::extractSamples(file, token), korvan::CancellationError);
}

} // namespace
