/*
 * Tests that AudioWaveform computes the peaks of a WAV file in the background and reports them
 * through Qt signals: in pieces while the event loop turns, with a later load replacing an
 * unfinished one, and ending as failed on a file without sound. Each test writes its files into a
 * temporary folder that lives as long as the test, and waitUntil waits for a condition up to a
 * time limit.
 */
#include "QtTesting.h"
#include "WaveFiles.h"
#include "app/state/AudioWaveform.h"

#include <QTemporaryDir>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace vendra {
namespace {

using testing::SignalCounter;
using testing::waitUntil;

// Sample rate of every written file: a second of sound is 16000 samples.
constexpr int rate = 16000;

class AudioWaveformTest : public ::testing::Test {
protected:
    std::filesystem::path path(const std::string& name) const {
        return std::filesystem::path(folder.path().toStdString()) / name;
    }

    // Seconds of alternating tone and silence, a second each.
    std::filesystem::path writeBeeps(const std::string& name, int seconds) {
        const std::filesystem::path file = path(name);
        std::ofstream out(file, std::ios::binary);
        // The header's sample count matches what the loop writes: 4 s give 64000 samples.
        wave_files::writeHeader(out, rate, uint32_t(seconds * rate));
        for (int second = 0; second < seconds; ++second) {
            // Even seconds are a tone at 0.5, odd ones silence, so 4 s give tone, silence, tone,
            // silence.
            wave_files::writeSamples(out, wave_files::tone(rate, 1, second % 2 == 0 ? 0.5f : 0));
        }
        return file;
    }

    QTemporaryDir folder;
};

// The sound arrives through a pipe whose writer holds back the second half until the main
// thread has drawn from the first: the computation cannot have ended while the event loop
// delivered its first peaks.
TEST_F(AudioWaveformTest, PeaksArriveInPiecesWhileTheEventLoopTurns) {
    const std::filesystem::path pipe = path("sound.wav");
    // A named pipe lets the test decide how much sound the reader can see; mkfifo fails if the
    // file already exists.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    constexpr int seconds = 240;
    std::promise<void> released;
    // The future is taken before the thread starts and moved into the lambda, so set_value on the
    // main thread releases exactly this wait.
    std::thread writer([&, held = released.get_future()] {
        std::ofstream out(pipe, std::ios::binary);
        wave_files::writeHeader(out, rate, seconds * rate);
        const std::vector<float> minute = wave_files::tone(rate, 60, 0.5f);
        for (int part = 0; part < seconds / 60; ++part) {
            // With 240 s the writer sends minutes 0 and 1, flushes so they reach the reader, then
            // blocks before minute 2 until released.
            if (part == seconds / 120) {
                out.flush();
                held.wait();
            }
            wave_files::writeSamples(out, minute);
        }
    });

    AudioWaveform waveform;
    SignalCounter updates(&waveform, &AudioWaveform::peaksChanged);
    waveform.load(pipe);
    const bool partShown =
        waitUntil([&] { return waveform.peaks().coveredSeconds() >= 10; }, std::chrono::minutes(2));
    EXPECT_TRUE(partShown);
    EXPECT_FALSE(waveform.isComplete());
    // At most the first half can have been read: 120 s of 240.
    EXPECT_LE(waveform.peaks().coveredSeconds(), seconds / 2);
    // Releasing only after the checks guarantees they saw an unfinished computation.
    released.set_value();

    EXPECT_TRUE(waitUntil([&] { return waveform.isComplete(); }, std::chrono::minutes(2)));
    // A std::thread still joinable when destroyed terminates the program, so the writer must be
    // joined before the test returns.
    writer.join();
    EXPECT_DOUBLE_EQ(waveform.peaks().coveredSeconds(), seconds);
    // More than three peaksChanged signals show the peaks came in several deliveries rather than
    // once at the end.
    EXPECT_GT(updates.count(), 3) << "delivered in pieces";
    EXPECT_FALSE(waveform.hasFailed());
}

TEST_F(AudioWaveformTest, AnotherRecordingReplacesTheOneBeingComputed) {
    const std::filesystem::path longer = writeBeeps("long.wav", 600);
    const std::filesystem::path shorter = writeBeeps("short.wav", 4);
    AudioWaveform waveform;
    SignalCounter finishes(&waveform, &AudioWaveform::finished);
    waveform.load(longer);
    // The second load comes long before ten minutes of sound can be computed, so the first
    // computation must be abandoned.
    waveform.load(shorter);
    ASSERT_TRUE(waitUntil([&] { return waveform.isComplete(); }, std::chrono::minutes(2)));
    EXPECT_EQ(waveform.file(), shorter);
    EXPECT_DOUBLE_EQ(waveform.peaks().coveredSeconds(), 4);
    // Tone, silence, tone, silence: speech begins and ends on the whole seconds.
    EXPECT_EQ(waveform.speechEdges(), (std::vector<double>{1, 2, 3}));
    // Only the short file's finish counts; the abandoned computation emits no finished signal.
    EXPECT_EQ(finishes.count(), 1) << "the replaced computation reports nothing";

    waveform.clear();
    EXPECT_FALSE(waveform.file());
    EXPECT_DOUBLE_EQ(waveform.peaks().coveredSeconds(), 0);
    EXPECT_TRUE(waveform.speechEdges().empty());
}

TEST_F(AudioWaveformTest, AFileWithoutSoundEndsAsFailed) {
    const std::filesystem::path text = path("notes.wav");
    // A text file with a .wav name tests the content rather than the extension.
    std::ofstream(text) << "not a recording";
    AudioWaveform waveform;
    waveform.load(text);
    ASSERT_TRUE(waitUntil([&] { return waveform.hasFailed(); }, std::chrono::minutes(1)));
    EXPECT_FALSE(waveform.isComplete());
    EXPECT_DOUBLE_EQ(waveform.peaks().coveredSeconds(), 0);
}

} // namespace
} // namespace vendra
