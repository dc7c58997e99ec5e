#pragma once

// Reads a video or audio file as the samples the speech engine expects: one channel of 32-bit
// floats at 16 000 Hz, the whole first audio track in one list.

#include "engine/audio/AudioFileDecoder.h"
#include "engine/core/Cancellation.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace vendra {

// The extraction's own failures. Their texts are Czech in every interface language.
class AudioExtractorError : public std::runtime_error {
public:
    enum class Case { readFailed, noAudioTrack };

    // "Čtení zvuku selhalo: " + reason.
    static AudioExtractorError readFailed(const std::string& reason);
    // "Video neobsahuje zvukovou stopu."
    static AudioExtractorError noAudioTrack();

    Case errorCase() const { return case_; }

private:
    AudioExtractorError(Case errorCase, const std::string& description)
        : std::runtime_error(description), case_(errorCase) {}

    Case case_;
};

// A file that cannot be opened as a recording at all (missing, a folder, unreadable, empty, in
// no known format, cut short before its index), described in Czech.
class MediaFileError : public std::runtime_error {
public:
    MediaFileError(parlet::AudioFileError::Kind kind, const std::filesystem::path& path);

    parlet::AudioFileError::Kind kind() const { return kind_; }

private:
    parlet::AudioFileError::Kind kind_;
};

struct AudioExtractor {
    // Recordings shorter than this hold nothing to recognise; they fail with readFailed.
    static constexpr std::size_t minimumSampleCount = 1600; // 0.1 s

    // Opens the file as extraction would and finds its audio track, without decoding it, so a
    // missing, unreadable or soundless file is told before any lengthy work. Throws
    // MediaFileError or AudioExtractorError (noAudioTrack) as extractSamples does.
    static void checkFile(const std::filesystem::path& path);

    // The mono 16 kHz samples of the file's first audio track (further tracks are ignored),
    // from its beginning to its end. Cancellation is checked once per decoded buffer. Throws
    // MediaFileError, AudioExtractorError or korvan::CancellationError. Memory holds the samples
    // plus one decoded buffer.
    static std::vector<float> extractSamples(const std::filesystem::path& from,
                                             const korvan::CancellationToken& cancellation = {});
};

} // namespace vendra
