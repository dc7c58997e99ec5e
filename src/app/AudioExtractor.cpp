/*
 * Turns the decoder library's failures into this program's exceptions with Czech texts, and drives
 * that decoder to check or extract a recording. checkFile and extractSamples open the file with
 * the same output request, so a bad file raises the same error in both. rethrowFor chooses the
 * exception type. noAudioTrack becomes AudioExtractorError, failures to open the file as a
 * recording become MediaFileError, and every other kind becomes a readFailed AudioExtractorError.
 */
#include "app/AudioExtractor.h"

#include <cstdint>
#include <limits>

namespace vendra {
namespace {

using Kind = parlet::AudioFileError::Kind;

std::string mediaFileText(Kind kind, const std::filesystem::path& path) {
    const std::string file = path.string();
    switch (kind) {
    case Kind::fileNotFound:
        return "Soubor neexistuje: " + file;
    case Kind::notAFile:
        return "Cesta nevede k souboru, ale ke složce: " + file;
    case Kind::unreadable:
        return "Soubor nelze otevřít, chybí oprávnění ke čtení: " + file;
    case Kind::emptyFile:
        return "Soubor je prázdný: " + file;
    case Kind::incompleteFile:
        return "Soubor MP4 je neúplný, nejspíš nebyl celý zkopírován nebo stažen: " + file;
    // From rethrowFor, only unrecognizedFormat arrives here, because it is the one opening failure
    // without its own case above.
    default:
        return "Soubor není video ani zvuk v žádném známém formátu: " + file;
    }
}

// Failures while reading, with the reason in Czech (FFmpeg's own words in brackets).
AudioExtractorError readFailure(const parlet::AudioFileError& failure) {
    switch (failure.kind()) {
    case Kind::truncated:
        return AudioExtractorError::readFailed(
            "soubor je neúplný nebo poškozený, zvuk v něm předčasně končí");
    case Kind::unsupportedCodec:
        return AudioExtractorError::readFailed("kodek zvukové stopy není podporován (" +
                                               failure.detail() + ")");
    // Every kind not named above, including plain decoding errors, gets the general decoding text.
    default:
        return AudioExtractorError::readFailed("dekódování zvuku selhalo (" + failure.detail() +
                                               ")");
    }
}

[[noreturn]] void rethrowFor(const parlet::AudioFileError& failure) {
    switch (failure.kind()) {
    case Kind::noAudioTrack:
        throw AudioExtractorError::noAudioTrack();
    case Kind::fileNotFound:
    case Kind::notAFile:
    case Kind::unreadable:
    case Kind::emptyFile:
    case Kind::unrecognizedFormat:
    case Kind::incompleteFile:
        // The path comes from the failure itself, so the message names the file the decoder
        // actually tried.
        throw MediaFileError(failure.kind(), failure.path());
    default:
        throw readFailure(failure);
    }
}

} // namespace

AudioExtractorError AudioExtractorError::readFailed(const std::string& reason) {
    return {Case::readFailed, "Čtení zvuku selhalo: " + reason};
}

AudioExtractorError AudioExtractorError::noAudioTrack() {
    return {Case::noAudioTrack, "Video neobsahuje zvukovou stopu."};
}

MediaFileError::MediaFileError(parlet::AudioFileError::Kind kind, const std::filesystem::path& path)
    : std::runtime_error(mediaFileText(kind, path)), kind_(kind) {}

void AudioExtractor::checkFile(const std::filesystem::path& path) {
    try {
        // The decoder is built and at once destroyed. Its constructor alone opens the file and
        // finds the audio track, which is all the check needs.
        parlet::AudioFileDecoder decoder(path, parlet::AudioDecoderOutput{16000, true});
    } catch (const parlet::AudioFileError& failure) {
        rethrowFor(failure);
    }
}

std::vector<float> AudioExtractor::extractSamples(const std::filesystem::path& from,
                                                  const korvan::CancellationToken& cancellation) {
    parlet::PlanarSamples samples(1);
    try {
        parlet::AudioFileDecoder decoder(from, parlet::AudioDecoderOutput{16000, true});
        // Reserving the whole length up front spares the copies of a growing list, which would
        // briefly need twice the memory of a long recording.
        if (const auto expected = decoder.estimatedFrameLength()) {
            samples[0].reserve(static_cast<std::size_t>(*expected) + 1);
        }
        // Asking for the largest int64_t frame count reads until the track ends. The catch
        // translates only parlet::AudioFileError, so other exceptions pass on unchanged.
        decoder.read(samples, std::numeric_limits<int64_t>::max(), cancellation);
    } catch (const parlet::AudioFileError& failure) {
        rethrowFor(failure);
    }
    // At 16 000 samples per second, 1600 samples is 0.1 s. An empty or shorter track fails here
    // instead of reaching recognition.
    if (samples[0].size() < minimumSampleCount) {
        throw AudioExtractorError::readFailed("zvuková stopa je kratší než 0,1 s");
    }
    // Moving out the single channel's vector hands over its buffer without copying the samples.
    return std::move(samples[0]);
}

} // namespace vendra
