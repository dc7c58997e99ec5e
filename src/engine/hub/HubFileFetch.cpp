/*
 * Downloads one repository file into its cache location, resuming a partial download when one is
 * left and verifying the result before it is published. FileSink receives one HTTP answer and
 * writes its body to "{target}.incomplete", keeping the answer's entity tag in
 * "{target}.incomplete.etag". fetchFile runs up to requestAttempts attempts. Each attempt sends a
 * GET, ranged when a part exists, and sorts the outcome into a throw, a retry after a wait, an
 * immediate retry, or verification. Once the part has the listed size, matchesListing checks it
 * and the part is renamed onto the target. The part and its tag are kept or removed together.
 */
#include "engine/hub/HubFileFetch.h"

#include "engine/hub/FileDigest.h"
#include "engine/hub/HubRetry.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace parlet::hub {

namespace fs = std::filesystem;

namespace {

// Both suffixes are appended rather than replacing an extension: "model.bin" gives
// "model.bin.incomplete" and "model.bin.incomplete.etag".
constexpr std::string_view incompleteSuffix = ".incomplete";
constexpr std::string_view tagSuffix = ".etag";

// A missing or unreadable file counts as 0 bytes, which fetchFile reads as "nothing to resume".
int64_t fileSizeOrZero(const fs::path& path) {
    std::error_code error;
    uintmax_t size = fs::file_size(path, error);
    return error ? 0 : static_cast<int64_t>(size);
}

// Reads the tag file whole as raw bytes. An absent, unreadable or empty file gives nothing, so the
// part counts as untagged.
std::optional<std::string> readTag(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string tag{std::istreambuf_iterator<char>(in), {}};
    if (tag.empty()) {
        return std::nullopt;
    }
    return tag;
}

// The part's entity tag; a part whose tag cannot be kept cannot be resumed safely, so the part
// goes with it.
void keepTag(const fs::path& tagPath, const fs::path& part, const std::string& tag) {
    std::error_code error;
    // An answer without an ETag leaves the part untagged by removing any older tag, so the next
    // call discards that part instead of resuming it.
    if (tag.empty()) {
        fs::remove(tagPath, error);
        return;
    }
    std::ofstream out(tagPath, std::ios::binary | std::ios::trunc);
    out << tag;
    if (!out.flush()) {
        fs::remove(tagPath, error);
        fs::remove(part, error);
    }
}

// Errors are ignored, so removing files that do not exist is not a failure.
void removePart(const fs::path& part, const fs::path& tagPath) {
    std::error_code error;
    fs::remove(part, error);
    fs::remove(tagPath, error);
}

// A failed rename becomes a fileSystem HubError that carries the system's error code.
void moveIntoPlace(const fs::path& temporary, const fs::path& target) {
    std::error_code error;
    fs::rename(temporary, target, error);
    if (error) {
        throw HubError("Cannot move " + temporary.string() + " to " + target.string() + ": " +
                           error.message(),
                       error);
    }
}

// Writes one file's body to its temporary name. A 206 answer appends to the part already there
// (after checking that the range starts where the part ends); a 200 answer starts afresh, so a
// server that ignores ranges, or whose file changed (If-Range), still gives a whole file. The
// part's entity tag is kept beside it for the next resumption.
class FileSink : public HttpResponseSink {
public:
    // onBytesOnDisk is held by reference, so the function passed in must outlive the sink; in
    // fetchFile each sink lives for only one attempt.
    FileSink(fs::path temporary, fs::path tagPath, int64_t resumeOffset, int64_t expectedSize,
             const std::function<void(int64_t)>& onBytesOnDisk)
        : temporary_(std::move(temporary)), tagPath_(std::move(tagPath)),
          resumeOffset_(resumeOffset), expectedSize_(expectedSize), onBytesOnDisk_(onBytesOnDisk) {}
    // fetchFile calls close itself to learn its result; the second close here then finds no open
    // file and returns at once.
    ~FileSink() override { close(); }

    bool begin(long status, const std::map<std::string, std::string>& headers) override {
        status_ = status;
        headers_ = headers;
        begun_ = true;
        // A 206 is accepted only when this sink asked for a range and Content-Range starts exactly
        // where the part ends. For example, a 1024-byte part needs "bytes 1024-…". Otherwise the
        // sink flags rangeMismatch_ and writes nothing to the part.
        if (status == 206) {
            auto range = headers.find("content-range");
            if (resumeOffset_ == 0 || range == headers.end() ||
                rangeStart(range->second) != resumeOffset_) {
                rangeMismatch_ = true;
                return false;
            }
            onDisk_ = resumeOffset_;
            return open("ab");
        }
        // A 200 truncates the part ("wb") and stores the fresh tag. restarted_ records that a
        // range was asked for but the whole file came.
        if (status == 200) {
            onDisk_ = 0;
            restarted_ = resumeOffset_ > 0;
            if (!open("wb")) {
                return false;
            }
            const auto tag = headers.find("etag");
            keepTag(tagPath_, temporary_, tag == headers.end() ? std::string() : tag->second);
            return true;
        }
        // Any other status opens no file, so an error body is never written; fetchFile decides
        // from status().
        return false;
    }

    bool write(const char* data, size_t size) override {
        // A chunk that would carry the part past its listed size is refused whole. For example,
        // listed 100, 90 on disk and a 20-byte chunk set tooLong_. onDisk_ includes the resumed
        // prefix, while received_ counts only this answer's bytes.
        if (onDisk_ + static_cast<int64_t>(size) > expectedSize_) {
            tooLong_ = true;
            return false;
        }
        if (std::fwrite(data, 1, size, file_) != size) {
            fail("Cannot write " + temporary_.string(),
                 std::error_code(errno, std::generic_category()));
            return false;
        }
        onDisk_ += static_cast<int64_t>(size);
        received_ += static_cast<int64_t>(size);
        onBytesOnDisk_(onDisk_);
        return true;
    }

    // Flushes the file to disk; false (with `writeError`) when that fails.
    bool close() {
        if (!file_) {
            return writeError_.empty();
        }
        // fsync makes the bytes durable before any later rename. errno is captured straight away
        // because fclose may overwrite it. The reported cause is the flush error when flushing
        // failed, else the close error. Only the first failure is kept.
        bool flushed = std::fflush(file_) == 0 && fsync(fileno(file_)) == 0;
        int flushError = errno;
        bool closed = std::fclose(file_) == 0;
        file_ = nullptr;
        if ((!flushed || !closed) && writeError_.empty()) {
            const std::error_code cause(flushed ? errno : flushError, std::generic_category());
            fail("Cannot write " + temporary_.string(), cause);
        }
        return writeError_.empty();
    }

    bool begun() const { return begun_; }
    long status() const { return status_; }
    const std::map<std::string, std::string>& headers() const { return headers_; }
    bool rangeMismatch() const { return rangeMismatch_; }
    bool tooLong() const { return tooLong_; }
    // Whether a resumption got the whole file instead (the server's file changed, or it ignores
    // ranges).
    bool restarted() const { return restarted_; }
    const std::string& writeError() const { return writeError_; }
    std::error_code writeErrorCode() const { return writeErrorCode_; }
    int64_t received() const { return received_; }

private:
    // For example, "bytes 1024-2047/2048" gives 1024. A value of any other shape gives -1, which
    // never equals the positive offset a resumption asks for.
    static int64_t rangeStart(const std::string& contentRange) {
        // "bytes START-END/TOTAL"
        if (contentRange.rfind("bytes ", 0) != 0) {
            return -1;
        }
        char* end = nullptr;
        long long start = std::strtoll(contentRange.c_str() + 6, &end, 10);
        return end && *end == '-' ? start : -1;
    }

    // Creates the parent folders first, since a nested path such as "a/b/c.bin" may not exist yet.
    // It reports onDisk_ at once, so progress shows a resumed prefix, or drops to 0 on a restart.
    bool open(const char* mode) {
        std::error_code error;
        fs::create_directories(temporary_.parent_path(), error);
        if (error) {
            fail("Cannot create " + temporary_.parent_path().string(), error);
            return false;
        }
        file_ = std::fopen(temporary_.c_str(), mode);
        if (!file_) {
            fail("Cannot write " + temporary_.string(),
                 std::error_code(errno, std::generic_category()));
            return false;
        }
        onBytesOnDisk_(onDisk_);
        return true;
    }

    // fetchFile throws this message and cause as a fileSystem HubError.
    void fail(const std::string& what, std::error_code code) {
        writeError_ = what + ": " + code.message();
        writeErrorCode_ = code;
    }

    fs::path temporary_;
    fs::path tagPath_;
    int64_t resumeOffset_;
    int64_t expectedSize_;
    const std::function<void(int64_t)>& onBytesOnDisk_;
    std::FILE* file_ = nullptr;
    bool begun_ = false;
    long status_ = 0;
    std::map<std::string, std::string> headers_;
    int64_t onDisk_ = 0;
    int64_t received_ = 0;
    bool rangeMismatch_ = false;
    bool tooLong_ = false;
    bool restarted_ = false;
    std::string writeError_;
    std::error_code writeErrorCode_;
};

// Nothing is sent without an observer. Every notice sent states requestAttempts as its total.
void notify(const FetchContext& context, HubRetryNotice notice) {
    if (context.onRetry) {
        notice.attempts = requestAttempts;
        context.onRetry(notice);
    }
}

} // namespace

bool matchesListing(const RepoFile& file, const fs::path& path) {
    std::error_code error;
    // A file matches only when it is a regular file of exactly the listed size. Its content is
    // then checked against the SHA-256 when one is listed, else the git blob id, else the size
    // alone decides. The error check after file_size catches a size read that failed.
    if (!fs::is_regular_file(path, error) ||
        fs::file_size(path, error) != static_cast<uintmax_t>(file.size) || error) {
        return false;
    }
    if (!file.sha256.empty()) {
        return sha256OfFile(path) == file.sha256;
    }
    if (!file.blobId.empty()) {
        return gitBlobIdOfFile(path) == file.blobId;
    }
    return true;
}

// Returns the bytes received over the network across all attempts, not the file's size. For
// example, resuming at 600 of 1000 bytes returns 400.
int64_t fetchFile(const RepoFile& file, const fs::path& target, const HttpRequest& base,
                  const FetchContext& context, const std::function<void(int64_t)>& onBytesOnDisk) {
    fs::path temporary = target;
    temporary += std::string(incompleteSuffix);
    fs::path tagPath = temporary;
    tagPath += std::string(tagSuffix);
    int64_t offset = fileSizeOrZero(temporary);
    std::optional<std::string> tag = readTag(tagPath);
    // A part longer than the listing cannot be a prefix of this file either.
    if ((offset > 0 && !tag) || offset > file.size) {
        // Without the tag it came with, a part may belong to another version of the file.
        removePart(temporary, tagPath);
        offset = 0;
    }

    int64_t received = 0;
    bool startedAgainAfterMismatch = false;
    std::optional<HubError> lastError;
    for (int attempt = 1; attempt <= requestAttempts; ++attempt) {
        // A part already at the listed size, for example from a call interrupted before its
        // rename, skips the request and goes straight to verification.
        const bool awaitingRename = offset > 0 && offset == file.size;
        const bool resuming = offset > 0 && offset < file.size;
        bool restarted = false;
        if (!awaitingRename) {
            HttpRequest request = base;
            if (resuming) {
                request.rangeStart = offset;
                request.ifRange = tag;
            }
            // The resume offset is 0 when not resuming, so an unasked-for 206 counts as a range
            // mismatch.
            FileSink sink(temporary, tagPath, resuming ? offset : 0, file.size, onBytesOnDisk);
            const HttpOutcome outcome =
                performGet(request, sink, context.limits, context.cancellation);
            // The sink is closed before the outcome is judged, so disk errors surface first.
            // offset and tag are then re-read from disk, so the next attempt resumes from what
            // actually landed.
            const bool flushed = sink.close();
            received += sink.received();
            offset = fileSizeOrZero(temporary);
            tag = readTag(tagPath);
            restarted = sink.restarted();
            const std::string kept = offset > 0 ? "; the " + std::to_string(offset) +
                                                      " bytes received are kept and resumed next "
                                                      "time"
                                                : std::string();
            // Cancellation keeps the part and its tag for a later resumption.
            if (outcome.result == HttpOutcome::Result::cancelled) {
                throw korvan::CancellationError();
            }
            if (!sink.writeError().empty() || !flushed) {
                throw HubError(sink.writeError(), sink.writeErrorCode());
            }
            std::optional<std::chrono::milliseconds> wait;
            HubRetryNotice notice;
            notice.subject = file.path;
            notice.attempt = attempt + 1;
            const bool brokeOff = outcome.result == HttpOutcome::Result::cutShort ||
                                  outcome.result == HttpOutcome::Result::stalled ||
                                  outcome.result == HttpOutcome::Result::failed;
            // Without any answer the server was never reached, so this throws without retrying.
            if (brokeOff && !sink.begun()) {
                // No answer at all: the server cannot be reached, which waiting does not mend.
                throw HubError(HubError::Kind::network, "Could not download " + file.path +
                                                            " from " + request.url + ": " +
                                                            outcome.errorText + kept);
            }
            if (brokeOff) {
                notice.cause = HubRetryNotice::Cause::brokeOff;
                notice.reason = "the transfer broke off after " + std::to_string(offset) + " of " +
                                std::to_string(file.size) + " bytes (" + outcome.errorText + ")";
                lastError = HubError(HubError::Kind::network,
                                     "The transfer of " + file.path + " from " + request.url +
                                         " broke off: " + outcome.errorText + kept);
                // A broken-off transfer keeps its part; the next attempt resumes from the re-read
                // offset.
                wait = backoff(attempt + 1, context.limits.firstRetryWait);
            } else if (sink.rangeMismatch() || (sink.status() == 416 && resuming)) {
                removePart(temporary, tagPath);
                offset = 0;
                lastError = HubError(HubError::Kind::invalidResponse,
                                     "The server did not send " + file.path + " from " +
                                         request.url + " as asked, even without a range");
                continue;
            } else if (sink.tooLong()) {
                // Bytes beyond the listing mean this is not the listed file, so the part is
                // deleted.
                removePart(temporary, tagPath);
                throw HubError(HubError::Kind::sizeMismatch,
                               "The server sent more than the " + std::to_string(file.size) +
                                   " bytes listed for " + file.path + " at " + request.url);
            } else if (isTransientStatus(sink.status())) {
                const auto asked = retryAfter(sink.headers());
                notice.cause = HubRetryNotice::Cause::transientStatus;
                notice.httpStatus = sink.status();
                notice.reason = statusText(sink.status());
                lastError = HubError(HubError::Kind::httpStatus,
                                     "Downloading " + file.path + " failed: " + notice.reason +
                                         " from " + request.url,
                                     sink.status(), context.tokenSent);
                // A Retry-After longer than longestRetryAfter ends the call instead of blocking on
                // it.
                if (asked && *asked > longestRetryAfter) {
                    throw HubError(HubError::Kind::httpStatus,
                                   std::string(lastError->what()) +
                                       ", and the server asks to "
                                       "wait " +
                                       std::to_string(asked->count()) + " s",
                                   sink.status(), context.tokenSent);
                }
                // A wait the server names is preferred over the doubling backoff.
                wait = asked ? std::chrono::milliseconds(*asked)
                             : backoff(attempt + 1, context.limits.firstRetryWait);
            } else if (sink.status() != 200 && sink.status() != 206) {
                throw HubError(HubError::Kind::httpStatus,
                               "Downloading " + file.path +
                                   " failed: " + statusText(sink.status()) + " from " + request.url,
                               sink.status(), context.tokenSent);
            } else if (offset != file.size) {
                throw HubError(HubError::Kind::sizeMismatch,
                               "The transfer of " + file.path + " from " + request.url + " gave " +
                                   std::to_string(offset) + " of " + std::to_string(file.size) +
                                   " bytes" + kept);
            }
            if (wait) {
                // After the last attempt there is neither a wait nor a notice; the loop ends and
                // the final error is thrown.
                if (attempt < requestAttempts) {
                    notice.wait = *wait;
                    notify(context, notice);
                    waitCancellably(*wait, context.cancellation);
                }
                continue;
            }
        }
        if (!matchesListing(file, temporary)) {
            // The content is spliced when part of it came from an earlier part. A spliced mismatch
            // earns one whole fresh download per call. A mismatch in a file that came whole throws
            // at once.
            const bool spliced = (resuming && !restarted) || awaitingRename;
            removePart(temporary, tagPath);
            offset = 0;
            const std::string what = "The content of " + file.path + " from " + base.url +
                                     " does not match the checksum the repository states";
            if (spliced && !startedAgainAfterMismatch) {
                // The part kept from before was damaged; the whole file may still be good.
                startedAgainAfterMismatch = true;
                lastError = HubError(HubError::Kind::checksumMismatch, what);
                notify(context, {.cause = HubRetryNotice::Cause::checksumMismatch,
                                 .httpStatus = 0,
                                 .subject = file.path,
                                 .attempt = attempt + 1,
                                 .attempts = requestAttempts,
                                 .wait = std::chrono::milliseconds(0),
                                 .reason = "the resumed file did not match its checksum"});
                continue;
            }
            throw HubError(HubError::Kind::checksumMismatch, what + "; the file was deleted");
        }
        std::error_code ignored;
        // The tag is removed first, so none is left beside the target once the part is renamed.
        fs::remove(tagPath, ignored);
        moveIntoPlace(temporary, target);
        return received;
    }
    // Every path that goes on to another attempt sets lastError first, so it is present here. It
    // is rethrown with the attempt count appended, for example "… (N attempts)", keeping its kind
    // and status.
    throw HubError(lastError->kind(),
                   std::string(lastError->what()) + " (" + std::to_string(requestAttempts) +
                       " attempts)",
                   lastError->httpStatus(), lastError->tokenSent());
}

} // namespace parlet::hub
