// Whole-run timing of the timeline's waveform on a long recording: how long after opening the
// first peaks can be drawn, how long until the whole waveform is there, and the peak resident
// memory of the process. Without a file, makes a video of the given length (a tone broken by
// silences, tiny picture, low bit rate) with ffmpeg in a temporary folder.
//
//     bench-waveform [FILE] [--minutes 120]

#include "app/state/AudioWaveform.h"
#include "engine/core/FoundationExtensions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool makeRecording(const std::string& file, int minutes) {
    const int seconds = minutes * 60;
    const std::string command =
        "ffmpeg -nostdin -v error -y -f lavfi -i color=c=gray:s=32x32:r=1:d=" +
        std::to_string(seconds) +
        " -f lavfi -i \"aevalsrc=0.4*sin(2*PI*220*t)*lt(mod(t\\,10)\\,7):"
        "s=16000:d=" +
        std::to_string(seconds) +
        "\" -c:v libx264 -preset ultrafast -c:a aac -b:a 32k -ac 1 -shortest '" + file + "'";
    return std::system(command.c_str()) == 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::string file;
    int minutes = 120;
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument == "--minutes" && index + 1 < argc) {
            minutes = std::atoi(argv[++index]);
        } else {
            file = argument;
        }
    }
    QTemporaryDir folder;
    if (file.empty()) {
        file = folder.filePath(QStringLiteral("long.mp4")).toStdString();
        std::fprintf(stderr, "making a %d-minute video in %s\n", minutes, file.c_str());
        if (!makeRecording(file, minutes)) {
            std::fprintf(stderr, "ffmpeg failed\n");
            return 1;
        }
    }

    vendra::AudioWaveform waveform;
    QElapsedTimer clock;
    double firstPeaks = -1;
    QObject::connect(&waveform, &vendra::AudioWaveform::peaksChanged, [&] {
        if (firstPeaks < 0 && waveform.peaks().coveredSeconds() > 0) {
            firstPeaks = clock.nsecsElapsed() / 1e9;
        }
    });
    QObject::connect(&waveform, &vendra::AudioWaveform::finished, &app, &QCoreApplication::quit);
    clock.start();
    waveform.load(file);
    app.exec();
    const double whole = clock.nsecsElapsed() / 1e9;

    if (waveform.hasFailed()) {
        std::fprintf(stderr, "the sound of %s could not be read\n", file.c_str());
        return 1;
    }
    std::printf("recording: %.0f s\n", waveform.peaks().coveredSeconds());
    std::printf("first waveform: %.3f s\n", firstPeaks);
    std::printf("whole waveform: %.3f s (%.0f× real time)\n", whole,
                waveform.peaks().coveredSeconds() / whole);
    std::printf("peaks in memory: %.1f MiB\n",
                double(waveform.peaks().memoryBytes()) / (1024 * 1024));
    std::printf("peak resident memory: %ld MiB\n",
                long(korvan::peakResidentMemoryBytes().value_or(0) >> 20));
    return 0;
}
