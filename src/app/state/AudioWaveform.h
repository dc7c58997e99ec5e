#pragma once

#include "app/WaveformPeaks.h"
#include "engine/core/Cancellation.h"

#include <QObject>
#include <QThreadPool>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace vendra {

struct WaveformPiece;

// The waveform of the opened recording, computed once on a worker thread and kept in memory.
// Pieces arrive in order while the computation runs, so the timeline draws what is ready;
// opening another recording cancels the running computation. Lives on the main thread.
class AudioWaveform : public QObject {
    Q_OBJECT

public:
    explicit AudioWaveform(QObject* parent = nullptr);
    // Cancels a running computation and waits for its thread.
    ~AudioWaveform() override;

    // Starts over with this recording's sound.
    void load(const std::filesystem::path& file);
    // Drops the waveform (no recording).
    void clear();

    const std::optional<std::filesystem::path>& file() const { return file_; }
    const WaveformPeaks& peaks() const { return peaks_; }
    // The recording's length as its file declares it, else as far as the peaks reach.
    double expectedSeconds() const;
    bool isComplete() const { return complete_; }
    // The sound could not be read (no audio track, unreadable file); the peaks stay as far as
    // they came.
    bool hasFailed() const { return failed_; }
    // Times at which the voice-activity detector's speech begins or ends, ascending.
    const std::vector<double>& speechEdges() const { return speechEdges_; }

signals:
    // More peaks (or none, after clear or load) are ready.
    void peaksChanged();
    // The whole recording has been read, or reading it failed.
    void finished();

private:
    void compute(std::filesystem::path file, int generation, korvan::CancellationToken cancel);
    void takeDeclaredLength(int generation, std::optional<double> seconds);
    void takePiece(int generation, const WaveformPiece& piece);
    void finish(int generation, bool failed);
    void stop();

    std::optional<std::filesystem::path> file_;
    WaveformPeaks peaks_;
    std::optional<double> declaredSeconds_;
    bool complete_ = false;
    bool failed_ = false;
    bool lastFrameSpeech_ = false;
    int64_t speechFrameCount_ = 0;
    std::vector<double> speechEdges_;
    // Reports of an earlier computation that arrive after a new one started are dropped.
    int generation_ = 0;
    korvan::CancellationToken cancel_;
    QThreadPool worker_;
};

} // namespace vendra
