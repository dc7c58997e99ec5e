/*
 * Decodes the file as 16 kHz mono. Each read rounds its request up to whole detector frames, feeds
 * the samples to the peak accumulator and the energy detector, and returns the new peaks and
 * speech flags. ended_ latches once the decoder yields nothing. The last piece then flushes the
 * leftover peak, and later reads return empty pieces.
 */
#include "app/WaveformReader.h"

#include <algorithm>
#include <cmath>

namespace vendra {

WaveformReader::WaveformReader(const std::filesystem::path& file)
    : decoder_(file, parlet::AudioDecoderOutput{.sampleRate = sampleRate, .mono = true}),
      detector_(sampleRate, samplesPerSpeechFrame) {}

std::optional<double> WaveformReader::declaredSeconds() const {
    const std::optional<int64_t> frames = decoder_.frameLength();
    if (!frames) {
        return std::nullopt;
    }
    return double(*frames) / sampleRate;
}

WaveformPiece WaveformReader::read(double seconds, const korvan::CancellationToken& cancellation) {
    WaveformPiece piece;
    if (ended_) {
        return piece;
    }
    // 0.25 s is 4000 samples, or 2.5 frames, which rounds up to 3 frames of 4800 samples. Zero or
    // negative seconds still ask for one frame.
    const int64_t frames =
        std::max<int64_t>(1, int64_t(std::ceil(seconds * sampleRate / samplesPerSpeechFrame))) *
        samplesPerSpeechFrame;
    // The decoder hands out a buffer at a time; whole detector frames keep the speech flags
    // of consecutive pieces aligned.
    buffer_.assign(1, {});
    // The loop relies on each read growing buffer_[0]. A read returning 0 ends the track, even
    // with fewer samples than asked.
    while (int64_t(buffer_[0].size()) < frames) {
        if (decoder_.read(buffer_, frames - int64_t(buffer_[0].size()), cancellation) == 0) {
            ended_ = true;
            break;
        }
    }
    const std::vector<float>& samples = buffer_[0];
    accumulator_.add(samples, piece.basePeaks);
    if (ended_) {
        if (const std::optional<PeakPair> last = accumulator_.flush()) {
            piece.basePeaks.push_back(*last);
        }
    }
    // The last piece may be shorter than a whole frame or empty; the detector runs only on samples
    // actually read.
    if (!samples.empty()) {
        piece.speechFrames = detector_.voiceActivity(samples);
    }
    return piece;
}

WaveformPeaks WaveformReader::emptyPeaks() {
    return WaveformPeaks(sampleRate, samplesPerBasePeak, levelCount);
}

} // namespace vendra
