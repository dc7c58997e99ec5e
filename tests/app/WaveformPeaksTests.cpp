/*
 * Checks the multi-level waveform peaks built through WaveformReader. A three-second file of loud
 * tone, silence and soft tone is read piece by piece. Each piece's base peaks are appended to a
 * WaveformPeaks and its speech flags collected, then finish builds out the levels. The tests check
 * that the levels resolve each part's amplitude, that coarser pairs combine finer ones, that piece
 * length leaves the result unchanged, which level a view picks, and that a soundless file is
 * refused.
 */
#include "MediaFiles.h"
#include "WaveFiles.h"
#include "app/WaveformPeaks.h"
#include "app/WaveformReader.h"

#include <fstream>
#include <gtest/gtest.h>

namespace vendra {
namespace {

constexpr int rate = WaveformReader::sampleRate;

// One second of a loud tone, one of silence, one of a softer tone.
std::filesystem::path writeToneSilenceTone(const media_files::MediaFolder& folder) {
    const std::filesystem::path file = folder.path() / "tone-silence-tone.wav";
    std::ofstream out(file, std::ios::binary);
    // The header declares all 3 s of samples up front; the three writes below fill them in order.
    wave_files::writeHeader(out, rate, 3 * rate);
    wave_files::writeSamples(out, wave_files::tone(rate, 1, 0.5f));
    wave_files::writeSamples(out, wave_files::tone(rate, 1, 0));
    wave_files::writeSamples(out, wave_files::tone(rate, 1, 0.25f));
    return file;
}

struct ReadWaveform {
    WaveformPeaks peaks = WaveformReader::emptyPeaks();
    std::vector<bool> speech;
};

ReadWaveform readAll(const std::filesystem::path& file, double pieceSeconds) {
    ReadWaveform result;
    WaveformReader reader(file);
    while (true) {
        const WaveformPiece piece = reader.read(pieceSeconds);
        // A piece with no base peaks marks the end of the file.
        if (piece.basePeaks.empty()) {
            break;
        }
        result.peaks.appendBasePeaks(piece.basePeaks);
        result.speech.insert(result.speech.end(), piece.speechFrames.begin(),
                             piece.speechFrames.end());
    }
    // Called once after the last piece, before any level is examined.
    result.peaks.finish();
    return result;
}

TEST(WaveformPeaks, ToneAndSilenceShowAtEveryLevelThatResolvesThem) {
    media_files::MediaFolder folder;
    const ReadWaveform read = readAll(writeToneSilenceTone(folder), 0.5);
    const WaveformPeaks& peaks = read.peaks;
    // 3 s at 10 ms per base peak gives 300 pairs.
    ASSERT_EQ(peaks.level(0).size(), 300u); // 10 ms each
    EXPECT_DOUBLE_EQ(peaks.coveredSeconds(), 3.0);

    struct Span {
        const char* what;
        double from;
        double to;
        float amplitude;
    };
    const Span spans[] = {
        {"loud tone", 0.0, 1.0, 0.5f},
        {"silence", 1.0, 2.0, 0.0f},
        {"soft tone", 2.0, 3.0, 0.25f},
    };
    for (int level = 0; level < peaks.levelCount(); ++level) {
        // Only levels whose stretches fit inside a second can tell the parts apart.
        if (peaks.secondsPerPeak(level) > 0.25) {
            continue;
        }
        for (const Span& span : spans) {
            // Trimming one stretch from each end keeps peaks that straddle a part boundary out of
            // range; at level 2, 0.16 s per peak, the loud tone is checked from 0.16 to 0.84 s.
            const double margin = peaks.secondsPerPeak(level);
            const std::optional<PeakPair> pair =
                peaks.extremes(level, span.from + margin, span.to - margin);
            ASSERT_TRUE(pair) << span.what << " at level " << level;
            EXPECT_NEAR(pair->high, span.amplitude, 0.01) << span.what << " at level " << level;
            EXPECT_NEAR(pair->low, -span.amplitude, 0.01) << span.what << " at level " << level;
        }
    }

    // The detector hears the tones and not the silence, a flag per tenth of a second.
    ASSERT_EQ(read.speech.size(), 30u);
    for (size_t frame = 0; frame < read.speech.size(); ++frame) {
        EXPECT_EQ(read.speech[frame], frame < 10 || frame >= 20) << "frame " << frame;
    }
}

TEST(WaveformPeaks, EveryCoarserPairCombinesTheFinerPairsOfItsStretch) {
    media_files::MediaFolder folder;
    const WaveformPeaks peaks = readAll(writeToneSilenceTone(folder), 0.5).peaks;
    for (int level = 1; level < peaks.levelCount(); ++level) {
        const std::vector<PeakPair>& finer = peaks.level(level - 1);
        const std::vector<PeakPair>& coarser = peaks.level(level);
        const size_t factor = WaveformPeaks::levelFactor;
        // The finer size divided by the factor and rounded up: 300 base pairs with a factor of 4
        // give 75, then 19, then 5.
        ASSERT_EQ(coarser.size(), (finer.size() + factor - 1) / factor) << "level " << level;
        for (size_t index = 0; index < coarser.size(); ++index) {
            PeakPair combined = finer[index * factor];
            // The last coarse pair may cover fewer finer pairs, as when 75 pairs leave only
            // indices 72 to 74 for pair 18.
            for (size_t part = index * factor + 1;
                 part < std::min(finer.size(), (index + 1) * factor); ++part) {
                combined.include(finer[part]);
            }
            EXPECT_EQ(coarser[index], combined) << "level " << level << " pair " << index;
        }
    }
}

TEST(WaveformPeaks, PiecesOfAnyLengthGiveTheSamePeaks) {
    media_files::MediaFolder folder;
    const std::filesystem::path file = writeToneSilenceTone(folder);
    // A 10 s piece takes the whole 3 s file in one read, as the reference for the shorter pieces.
    const ReadWaveform whole = readAll(file, 10);
    // 0.35 s pieces do not split the file at whole seconds, yet peaks and speech flags are
    // expected to match the single read exactly.
    for (double pieceSeconds : {0.1, 0.35, 1.0}) {
        const ReadWaveform pieces = readAll(file, pieceSeconds);
        for (int level = 0; level < whole.peaks.levelCount(); ++level) {
            EXPECT_EQ(pieces.peaks.level(level), whole.peaks.level(level))
                << pieceSeconds << " s pieces, level " << level;
        }
        EXPECT_EQ(pieces.speech, whole.speech) << pieceSeconds << " s pieces";
    }
}

TEST(WaveformPeaks, TheViewTakesTheCoarsestLevelNotLongerThanAPixel) {
    const WaveformPeaks peaks = WaveformReader::emptyPeaks(); // 10 ms, then ×4 per level
    const std::pair<double, int> cases[] = {
        {0.001, 0}, {0.01, 0}, {0.039, 0}, {0.04, 1}, {0.5, 2}, {0.64, 3}, {7.2, 4}, {60, 5},
    };
    for (const auto& [secondsPerPixel, level] : cases) {
        EXPECT_EQ(peaks.levelFor(secondsPerPixel), level) << secondsPerPixel << " s per pixel";
    }
    EXPECT_FALSE(peaks.extremes(0, 0, 1)) << "nothing computed yet";
}

TEST(WaveformPeaks, ASoundlessFileIsRefused) {
    media_files::MediaFolder folder;
    const std::filesystem::path video =
        folder.ffmpeg("silent.mp4", "-f lavfi -i color=c=black:s=32x32:d=1 -an");
    EXPECT_THROW(WaveformReader{video}, parlet::AudioFileError);
}

} // namespace
} // namespace vendra
