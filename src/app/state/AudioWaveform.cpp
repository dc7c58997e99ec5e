/*
 * Reads a recording's waveform on a single worker thread, in pieces of growing length, and hands
 * each piece to the main thread as a queued call. The main thread appends the pieces' peaks and
 * turns their speech frames into speech edges. Each load or clear bumps generation_ and replaces
 * the cancellation token. Every report carries the generation it was started with, and reports
 * from an older computation are dropped. The pool has one thread, so a new computation starts only
 * after the cancelled one has returned.
 */
#include "app/state/AudioWaveform.h"

#include "app/WaveformReader.h"

#include <algorithm>

namespace vendra {
namespace {

// The first piece is short so that something shows at once; later ones are longer so that a
// long recording is not handed over in thousands of small steps.
constexpr double firstPieceSeconds = 2;
constexpr double longestPieceSeconds = 30;

} // namespace

AudioWaveform::AudioWaveform(QObject* parent)
    : QObject(parent), peaks_(WaveformReader::emptyPeaks()) {
    // One thread makes computations run one after another, so two never read at once and the
    // destructor's wait covers at most the running one.
    worker_.setMaxThreadCount(1);
}

AudioWaveform::~AudioWaveform() {
    stop();
    worker_.waitForDone();
}

void AudioWaveform::stop() {
    cancel_.cancel();
    // The old token stays cancelled for the computation that holds it, while the next load gets a
    // fresh one.
    cancel_ = korvan::CancellationToken();
    ++generation_;
}

void AudioWaveform::clear() {
    stop();
    file_.reset();
    peaks_ = WaveformReader::emptyPeaks();
    declaredSeconds_.reset();
    complete_ = false;
    failed_ = false;
    lastFrameSpeech_ = false;
    speechFrameCount_ = 0;
    speechEdges_.clear();
    emit peaksChanged();
}

void AudioWaveform::load(const std::filesystem::path& file) {
    clear();
    file_ = file;
    // Captures the generation and token current at this moment, so they identify this computation.
    worker_.start([this, file, generation = generation_, cancel = cancel_] {
        compute(file, generation, cancel);
    });
}

double AudioWaveform::expectedSeconds() const {
    return std::max(declaredSeconds_.value_or(0.0), peaks_.coveredSeconds());
}

void AudioWaveform::compute(std::filesystem::path file, int generation,
                            korvan::CancellationToken cancel) {
    // Runs on the worker thread; everything it finds is handed to the main thread.
    bool failed = false;
    try {
        WaveformReader reader(file);
        QMetaObject::invokeMethod(
            this,
            [this, generation, length = reader.declaredSeconds()] {
                takeDeclaredLength(generation, length);
            },
            Qt::QueuedConnection);
        double pieceSeconds = firstPieceSeconds;
        while (true) {
            // Shared so the queued call carries a pointer instead of copying the peaks. An empty
            // piece means the end of the recording.
            auto piece = std::make_shared<WaveformPiece>(reader.read(pieceSeconds, cancel));
            if (piece->basePeaks.empty()) {
                break;
            }
            QMetaObject::invokeMethod(
                this, [this, generation, piece] { takePiece(generation, *piece); },
                Qt::QueuedConnection);
            // Piece lengths run 2, 4, 8, 16, 30, 30, … seconds.
            pieceSeconds = std::min(pieceSeconds * 2, longestPieceSeconds);
        }
    } catch (const korvan::CancellationError&) {
        // A cancelled computation sends no finish, since a newer load or clear has already reset
        // the state.
        return;
    } catch (const std::exception&) {
        failed = true;
    }
    QMetaObject::invokeMethod(
        this, [this, generation, failed] { finish(generation, failed); }, Qt::QueuedConnection);
}

void AudioWaveform::takeDeclaredLength(int generation, std::optional<double> seconds) {
    if (generation == generation_) {
        declaredSeconds_ = seconds;
    }
}

void AudioWaveform::takePiece(int generation, const WaveformPiece& piece) {
    if (generation != generation_) {
        return;
    }
    peaks_.appendBasePeaks(piece.basePeaks);
    for (bool speech : piece.speechFrames) {
        // An edge is recorded wherever a frame differs from the one before it, so the first frame
        // never makes one. The frame count runs on across pieces, so edges stay at the right times
        // at piece boundaries.
        if (speechFrameCount_ > 0 && speech != lastFrameSpeech_) {
            speechEdges_.push_back(
                double(speechFrameCount_ * WaveformReader::samplesPerSpeechFrame) /
                WaveformReader::sampleRate);
        }
        lastFrameSpeech_ = speech;
        ++speechFrameCount_;
    }
    emit peaksChanged();
}

void AudioWaveform::finish(int generation, bool failed) {
    if (generation != generation_) {
        return;
    }
    peaks_.finish();
    // A failed read keeps the peaks gathered so far but is not complete.
    complete_ = !failed;
    failed_ = failed;
    emit peaksChanged();
    emit finished();
}

} // namespace vendra
