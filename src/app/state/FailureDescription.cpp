/*
 * Turns a caught exception into text for the user and the log. describeFailure gives only the
 * technical message. explainFailure pairs that detail with a translated sentence chosen by
 * classify, which rethrows the failure and maps its type to a text key through the helpers for
 * system, media and hub errors.
 */
#include "app/state/FailureDescription.h"

#include "app/AudioExtractor.h"
#include "engine/conversion/CheckpointError.h"
#include "engine/hub/HubApi.h"
#include "engine/records/DiskSpace.h"
#include "engine/records/WhisperError.h"
#include "files/WebVTT.h"
#include "files/ZipArchive.h"
#include "subtitles/Models.h"

#include <cerrno>
#include <new>
#include <stdexcept>
#include <system_error>

namespace vendra {
namespace {

using AudioKind = parlet::AudioFileError::Kind;

// A disk or file failure by the system's cause.
TextKey systemFailure(std::error_code code) {
    // Only generic and system codes hold errno values, so the switch below would misread a code of
    // any other category.
    if (code.category() != std::generic_category() && code.category() != std::system_category()) {
        return TextKey::errUnexpected;
    }
    switch (code.value()) {
    case ENOSPC:
    case EDQUOT:
        return TextKey::errDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
        return TextKey::errNoPermission;
    case ENOENT:
    case ENOTDIR:
        return TextKey::errFileMissing;
    case EISDIR:
        return TextKey::errIsFolder;
    default:
        return TextKey::errUnexpected;
    }
}

TextKey mediaFailure(AudioKind kind) {
    switch (kind) {
    case AudioKind::fileNotFound:
        return TextKey::errMediaMissing;
    case AudioKind::unreadable:
        return TextKey::errNoPermission;
    case AudioKind::noAudioTrack:
        return TextKey::errNoAudio;
    default:
        return TextKey::errMediaUnreadable;
    }
}

TextKey hubFailure(const parlet::HubError& error) {
    using Kind = parlet::HubError::Kind;
    switch (error.kind()) {
    case Kind::network:
        return TextKey::errNoConnection;
    case Kind::httpStatus:
        return TextKey::errServerStatusFmt;
    case Kind::fileSystem:
        // A hub file-system error without a system code counts as unexpected.
        return error.systemError() ? systemFailure(error.systemError()) : TextKey::errUnexpected;
    default:
        return TextKey::errDownloadDamaged;
    }
}

// The text key of a failure, with the HTTP status where the text names one.
std::pair<TextKey, long> classify(std::exception_ptr failure) {
    // Catch clauses are tried in order, so an exception matching several takes the first. The
    // status comes only from a hub error, and explainFailure reads it only for errServerStatusFmt.
    try {
        std::rethrow_exception(failure);
    } catch (const parlet::HubError& error) {
        return {hubFailure(error), error.httpStatus()};
    } catch (const parlet::DiskSpaceError&) {
        // A lack of disk space becomes ENOSPC, so it gets the same errDiskFull text as a full disk
        // reported by the system.
        return {systemFailure(std::make_error_code(std::errc::no_space_on_device)), 0};
    } catch (const parlet::CheckpointError&) {
        return {TextKey::errModelDamaged, 0};
    } catch (const MediaFileError& error) {
        return {mediaFailure(error.kind()), 0};
    } catch (const parlet::AudioFileError& error) {
        return {mediaFailure(error.kind()), 0};
    } catch (const AudioExtractorError& error) {
        return {error.errorCase() == AudioExtractorError::Case::noAudioTrack
                    ? TextKey::errNoAudio
                    : TextKey::errMediaUnreadable,
                0};
    } catch (const std::system_error& error) {
        return {systemFailure(error.code()), 0};
    } catch (const ZipArchive::ZipError&) {
        return {TextKey::errNotAProject, 0};
    } catch (const JsonFormatError&) {
        return {TextKey::errNotAProject, 0};
    } catch (const WebVTTFormatError&) {
        return {TextKey::errNotWebVTT, 0};
    } catch (const std::bad_alloc&) {
        return {TextKey::errOutOfMemory, 0};
    } catch (const parlet::WhisperError&) {
        return {TextKey::errRecognition, 0};
    } catch (...) {
        return {TextKey::errUnexpected, 0};
    }
}

} // namespace

std::string describeFailure(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::system_error& error) {
        return error.code().message();
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "Unknown error";
    }
}

FailureExplanation explainFailure(std::exception_ptr failure, const Strings& strings) {
    std::string detail;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        // Unlike describeFailure, the detail here is what() for system errors too, including any
        // text given with the code.
        detail = error.what();
    } catch (...) {
        detail = "Unknown error";
    }
    const auto [key, status] = classify(failure);
    // Only the server-status sentence takes a number; for example, a hub error with status 503
    // gives that sentence formatted with 503.
    const QString sentence = key == TextKey::errServerStatusFmt
                                 ? strings.format(key, {static_cast<long long>(status)})
                                 : strings.text(key);
    return {sentence, detail};
}

} // namespace vendra
