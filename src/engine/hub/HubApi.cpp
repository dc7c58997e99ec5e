#include "engine/hub/HubApi.h"

#include "engine/core/FoundationExtensions.h"
#include "engine/core/Logging.h"
#include "engine/hub/HubTransfer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fnmatch.h>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <unistd.h>

namespace parlet {

namespace fs = std::filesystem;

namespace Constants {
std::string defaultRemoteEndpoint() {
    const char* fromEnvironment = std::getenv("HF_ENDPOINT");
    if (fromEnvironment && *fromEnvironment) {
        return fromEnvironment;
    }
    return "https://huggingface.co";
}
} // namespace Constants

HubTransferLimits HubTransferLimits::fromEnvironment() {
    HubTransferLimits limits;
    if (const char* text = std::getenv("HF_HUB_DOWNLOAD_TIMEOUT")) {
        char* end = nullptr;
        double seconds = std::strtod(text, &end);
        if (end != text && *end == '\0' && std::isfinite(seconds) && seconds > 0 &&
            seconds < 86400) {
            limits.lowSpeedTime = std::chrono::seconds(static_cast<int64_t>(std::ceil(seconds)));
        }
    }
    return limits;
}

namespace {

constexpr std::string_view incompleteSuffix = ".incomplete";
// A listing page is a few hundred bytes per file; more than this is not a listing.
constexpr size_t maxListingPageBytes = size_t(64) << 20;

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string withoutTrailingSlashes(std::string text) {
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

bool isRepoNameComponent(std::string_view name) {
    if (name.empty() || name.front() == '.' || name.front() == '-' ||
        name.find("..") != std::string_view::npos) {
        return false;
    }
    for (unsigned char c : name) {
        if (!std::isalnum(c) && c != '.' && c != '-' && c != '_') {
            return false;
        }
    }
    return true;
}

// "owner/name" of plain characters: it becomes both a URL path and two folder names.
void checkRepoId(std::string_view repo) {
    size_t slash = repo.find('/');
    if (slash == std::string_view::npos || !isRepoNameComponent(repo.substr(0, slash)) ||
        !isRepoNameComponent(repo.substr(slash + 1))) {
        throw HubError(HubError::Kind::invalidPath,
                       "Invalid repository id \"" + std::string(repo) + "\"");
    }
}

void checkRevision(std::string_view revision) {
    bool valid = !revision.empty();
    for (unsigned char c : revision) {
        valid = valid && c >= 0x20 && c != 0x7F;
    }
    if (!valid) {
        throw HubError(HubError::Kind::invalidPath,
                       "Invalid repository revision \"" + std::string(revision) + "\"");
    }
}

std::string statusText(long status) {
    static const std::pair<long, const char*> reasons[] = {
        {400, "Bad Request"},
        {401, "Unauthorized"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {416, "Range Not Satisfiable"},
        {429, "Too Many Requests"},
        {500, "Internal Server Error"},
        {502, "Bad Gateway"},
        {503, "Service Unavailable"},
        {504, "Gateway Timeout"},
    };
    std::string text = "HTTP " + std::to_string(status);
    for (const auto& [code, reason] : reasons) {
        if (code == status) {
            text += std::string(" (") + reason + ")";
        }
    }
    return text;
}

bool matchesAny(const std::string& path, const std::vector<std::string>& globs) {
    for (const std::string& glob : globs) {
        if (fnmatch(glob.c_str(), path.c_str(), 0) == 0) {
            return true;
        }
    }
    return false;
}

std::vector<RepoFile> selectMatching(const std::vector<RepoFile>& files,
                                     const std::vector<std::string>& globs) {
    std::vector<RepoFile> selected;
    for (const RepoFile& file : files) {
        if (matchesAny(file.path, globs)) {
            selected.push_back(file);
        }
    }
    return selected;
}

bool isCompleteOnDisk(const fs::path& target, int64_t size) {
    std::error_code error;
    return fs::is_regular_file(target, error) &&
           fs::file_size(target, error) == static_cast<uintmax_t>(size) && !error;
}

// Collects a body of bounded size, for listing pages.
class BodyCollector : public hub::HttpResponseSink {
public:
    bool begin(long status, const std::map<std::string, std::string>& headers) override {
        status_ = status;
        headers_ = headers;
        return true;
    }
    bool write(const char* data, size_t size) override {
        if (body_.size() + size > maxListingPageBytes) {
            return false;
        }
        body_.append(data, size);
        return true;
    }

    long status() const { return status_; }
    const std::string& body() const { return body_; }
    std::string header(const std::string& name) const {
        auto it = headers_.find(name);
        return it == headers_.end() ? std::string() : it->second;
    }

private:
    long status_ = 0;
    std::map<std::string, std::string> headers_;
    std::string body_;
};

// Writes one file's body to its temporary name. A 206 answer appends to the part already there
// (after checking that the range starts where the part ends); a 200 answer starts afresh, so a
// server that ignores ranges still gives a whole file.
class FileSink : public hub::HttpResponseSink {
public:
    FileSink(fs::path temporary, int64_t resumeOffset, int64_t expectedSize,
             std::function<void(int64_t)> onBytesOnDisk)
        : temporary_(std::move(temporary)), resumeOffset_(resumeOffset),
          expectedSize_(expectedSize), onBytesOnDisk_(std::move(onBytesOnDisk)) {}
    ~FileSink() override { close(); }

    bool begin(long status, const std::map<std::string, std::string>& headers) override {
        status_ = status;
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
        if (status == 200) {
            onDisk_ = 0;
            return open("wb");
        }
        return false;
    }

    bool write(const char* data, size_t size) override {
        if (onDisk_ + static_cast<int64_t>(size) > expectedSize_) {
            tooLong_ = true;
            return false;
        }
        if (std::fwrite(data, 1, size, file_) != size) {
            const std::error_code cause(errno, std::generic_category());
            fail("Cannot write " + temporary_.string(), cause);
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

    long status() const { return status_; }
    bool rangeMismatch() const { return rangeMismatch_; }
    bool tooLong() const { return tooLong_; }
    const std::string& writeError() const { return writeError_; }
    std::error_code writeErrorCode() const { return writeErrorCode_; }
    int64_t received() const { return received_; }

private:
    static int64_t rangeStart(const std::string& contentRange) {
        // "bytes START-END/TOTAL"
        if (contentRange.rfind("bytes ", 0) != 0) {
            return -1;
        }
        char* end = nullptr;
        long long start = std::strtoll(contentRange.c_str() + 6, &end, 10);
        return end && *end == '-' ? start : -1;
    }

    bool open(const char* mode) {
        std::error_code error;
        fs::create_directories(temporary_.parent_path(), error);
        if (error) {
            fail("Cannot create " + temporary_.parent_path().string(), error);
            return false;
        }
        file_ = std::fopen(temporary_.c_str(), mode);
        if (!file_) {
            const std::error_code cause(errno, std::generic_category());
            fail("Cannot write " + temporary_.string(), cause);
            return false;
        }
        onBytesOnDisk_(onDisk_);
        return true;
    }

    fs::path temporary_;
    int64_t resumeOffset_;
    int64_t expectedSize_;
    std::function<void(int64_t)> onBytesOnDisk_;
    std::FILE* file_ = nullptr;
    long status_ = 0;
    int64_t onDisk_ = 0;
    int64_t received_ = 0;
    bool rangeMismatch_ = false;
    bool tooLong_ = false;
    void fail(const std::string& what, std::error_code code) {
        writeError_ = what + ": " + code.message();
        writeErrorCode_ = code;
    }

    std::string writeError_;
    std::error_code writeErrorCode_;
};

// Reports a completed unit count to the handler, at most about a thousand times per run.
class ProgressReporter {
public:
    ProgressReporter(int64_t totalBytes, const HubProgressHandler& handler)
        : progress_(std::max<int64_t>(totalBytes, 1)), handler_(handler) {}

    void update(int64_t completedBytes, bool force = false) {
        int64_t total = progress_.totalUnitCount();
        completedBytes = std::clamp<int64_t>(completedBytes, 0, total);
        if (!force && reported_ >= 0 && (completedBytes - reported_) * 1000 < total) {
            return;
        }
        progress_.setCompletedUnitCount(completedBytes);
        reported_ = completedBytes;
        if (handler_) {
            handler_(progress_);
        }
    }
    void finish() { update(progress_.totalUnitCount(), true); }

private:
    korvan::Progress progress_;
    const HubProgressHandler& handler_;
    int64_t reported_ = -1;
};

int64_t fileSizeOrZero(const fs::path& path) {
    std::error_code error;
    uintmax_t size = fs::file_size(path, error);
    return error ? 0 : static_cast<int64_t>(size);
}

void moveIntoPlace(const fs::path& temporary, const fs::path& target) {
    std::error_code error;
    fs::rename(temporary, target, error);
    if (error) {
        throw HubError("Cannot move " + temporary.string() + " to " + target.string() + ": " +
                           error.message(),
                       error);
    }
}

// Transfers one file to `target` through its temporary name, resuming a part left by an
// earlier attempt; returns the bytes received. Partial data is kept on every failure except
// when the server sends more than listed, which makes the part worthless.
int64_t fetchFile(const RepoFile& file, const fs::path& target, hub::HttpRequest request,
                  const HubTransferLimits& limits, const korvan::CancellationToken& cancellation,
                  const std::function<void(int64_t)>& onBytesOnDisk) {
    fs::path temporary = target;
    temporary += std::string(incompleteSuffix);
    std::error_code error;
    int64_t offset = fileSizeOrZero(temporary);
    if (offset == file.size && offset > 0) {
        // A whole part whose rename was interrupted.
        moveIntoPlace(temporary, target);
        return 0;
    }
    if (offset > file.size) {
        fs::remove(temporary, error);
        offset = 0;
    }
    int64_t received = 0;
    // The second attempt starts from nothing, after the server refused to resume.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt > 0) {
            fs::remove(temporary, error);
            offset = 0;
        }
        request.rangeStart = offset > 0 ? std::optional<int64_t>(offset) : std::nullopt;
        FileSink sink(temporary, offset, file.size, onBytesOnDisk);
        hub::HttpOutcome outcome = hub::performGet(request, sink, limits, cancellation);
        bool flushed = sink.close();
        received += sink.received();
        int64_t onDisk = fileSizeOrZero(temporary);
        std::string kept = onDisk > 0 ? "; the " + std::to_string(onDisk) +
                                            " bytes received are kept and resumed next time"
                                      : std::string();
        switch (outcome.result) {
        case hub::HttpOutcome::Result::cancelled:
            throw korvan::CancellationError();
        case hub::HttpOutcome::Result::failed:
            throw HubError(HubError::Kind::network, "Could not download " + file.path + " from " +
                                                        request.url + ": " + outcome.errorText +
                                                        kept);
        case hub::HttpOutcome::Result::cutShort:
            throw HubError(HubError::Kind::sizeMismatch,
                           "The transfer of " + file.path + " from " + request.url +
                               " ended early: " + outcome.errorText + kept);
        case hub::HttpOutcome::Result::abandonedBySink:
        case hub::HttpOutcome::Result::completed:
            break;
        }
        if (!sink.writeError().empty() || !flushed) {
            throw HubError(sink.writeError(), sink.writeErrorCode());
        }
        if (sink.rangeMismatch() || (sink.status() == 416 && offset > 0)) {
            continue;
        }
        if (sink.tooLong()) {
            fs::remove(temporary, error);
            throw HubError(HubError::Kind::sizeMismatch,
                           "The server sent more than the " + std::to_string(file.size) +
                               " bytes listed for " + file.path + " at " + request.url);
        }
        if (sink.status() != 200 && sink.status() != 206) {
            throw HubError(HubError::Kind::httpStatus,
                           "Downloading " + file.path + " failed: " + statusText(sink.status()) +
                               " from " + request.url,
                           sink.status());
        }
        if (onDisk != file.size) {
            throw HubError(HubError::Kind::sizeMismatch,
                           "The transfer of " + file.path + " from " + request.url + " gave " +
                               std::to_string(onDisk) + " of " + std::to_string(file.size) +
                               " bytes" + kept);
        }
        moveIntoPlace(temporary, target);
        return received;
    }
    throw HubError(HubError::Kind::invalidResponse, "The server did not send " + file.path +
                                                        " from " + request.url +
                                                        " as asked, even without a range");
}

} // namespace

HubApi::HubApi(std::optional<fs::path> downloadBase, std::optional<std::string> token,
               std::optional<std::string> endpoint, bool /*useBackgroundSession*/,
               HubTransferLimits limits)
    : limits_(limits) {
    downloadBase_ = downloadBase ? *downloadBase : korvan::documentsDirectory() / "huggingface";
    if (token && !token->empty()) {
        token_ = *token;
    } else if (std::string fromEnvironment = environmentValue("HF_TOKEN");
               !fromEnvironment.empty()) {
        token_ = fromEnvironment;
    }
    endpoint_ = withoutTrailingSlashes(
        endpoint && !endpoint->empty() ? *endpoint : Constants::defaultRemoteEndpoint());
}

fs::path HubApi::localRepoLocation(std::string_view repo) const {
    checkRepoId(repo);
    return downloadBase_ / "models" / std::string(repo);
}

std::vector<RepoFile> HubApi::listFiles(std::string_view repo, std::string_view revision,
                                        const korvan::CancellationToken& cancellation) const {
    checkRepoId(repo);
    checkRevision(revision);
    std::optional<std::string> origin = hub::urlOrigin(endpoint_);
    if (!origin) {
        throw HubError(HubError::Kind::invalidPath,
                       "Invalid repository endpoint \"" + endpoint_ + "\"");
    }
    std::string url = endpoint_ + "/api/models/" + std::string(repo) + "/tree/" +
                      hub::percentEncode(revision, false) + "?recursive=true";
    std::vector<RepoFile> files;
    std::set<std::string> visited;
    while (true) {
        if (!visited.insert(url).second) {
            throw HubError(HubError::Kind::invalidResponse, "The file listing of " +
                                                                std::string(repo) +
                                                                " pages in a circle at " + url);
        }
        BodyCollector page;
        std::optional<std::string> authorization;
        if (token_) {
            authorization = "Bearer " + *token_;
        }
        hub::HttpOutcome outcome =
            hub::performGet({url, authorization, std::nullopt}, page, limits_, cancellation);
        switch (outcome.result) {
        case hub::HttpOutcome::Result::cancelled:
            throw korvan::CancellationError();
        case hub::HttpOutcome::Result::abandonedBySink:
            throw HubError(HubError::Kind::invalidResponse, "The file listing of " +
                                                                std::string(repo) + " from " + url +
                                                                " is larger than a listing can be");
        case hub::HttpOutcome::Result::failed:
        case hub::HttpOutcome::Result::cutShort:
            throw HubError(HubError::Kind::network, "Could not list the files of " +
                                                        std::string(repo) + " at " + url + ": " +
                                                        outcome.errorText);
        case hub::HttpOutcome::Result::completed:
            break;
        }
        if (page.status() != 200) {
            throw HubError(HubError::Kind::httpStatus,
                           "Listing the files of " + std::string(repo) +
                               " failed: " + statusText(page.status()) + " from " + url,
                           page.status());
        }
        std::vector<RepoFile> pageFiles = parseTreeListing(page.body());
        files.insert(files.end(), pageFiles.begin(), pageFiles.end());

        std::optional<std::string> next = nextPageLink(page.header("link"));
        if (!next) {
            return files;
        }
        std::optional<std::string> resolved = hub::resolveUrl(url, *next);
        // The token goes with every page, so pages may only come from the endpoint itself.
        if (!resolved || hub::urlOrigin(*resolved) != origin) {
            throw HubError(HubError::Kind::invalidResponse,
                           "Refusing the next page of the file listing of " + std::string(repo) +
                               " at \"" + *next + "\": not on " + endpoint_);
        }
        url = *resolved;
    }
}

std::vector<std::string> HubApi::getFilenames(std::string_view repo,
                                              const std::vector<std::string>& globs,
                                              std::string_view revision,
                                              const korvan::CancellationToken& cancellation) const {
    std::vector<RepoFile> files;
    try {
        files = listFiles(repo, revision, cancellation);
    } catch (const HubError& error) {
        std::optional<std::vector<RepoFile>> recorded;
        if (error.kind() == HubError::Kind::network) {
            recorded = recordedListing(repo, revision);
        }
        if (!recorded) {
            throw;
        }
        korvan::Logging::debug("Using the file listing recorded for", repo, "after:", error.what());
        files = std::move(*recorded);
    }
    std::vector<std::string> names;
    for (const RepoFile& file : selectMatching(files, globs)) {
        names.push_back(file.path);
    }
    return names;
}

fs::path HubApi::snapshot(std::string_view repo, const std::vector<std::string>& globs,
                          const HubProgressHandler& progress, std::string_view revision,
                          const korvan::CancellationToken& cancellation) const {
    fs::path folder = localRepoLocation(repo);
    std::vector<RepoFile> files;
    try {
        files = listFiles(repo, revision, cancellation);
    } catch (const HubError& error) {
        if (error.kind() != HubError::Kind::network) {
            throw;
        }
        std::optional<std::vector<RepoFile>> recorded = recordedListing(repo, revision);
        if (!recorded) {
            throw;
        }
        std::vector<RepoFile> selected = selectMatching(*recorded, globs);
        for (const RepoFile& file : selected) {
            if (!isSafeRepoPath(file.path) || !isCompleteOnDisk(folder / file.path, file.size)) {
                throw HubError(HubError::Kind::network,
                               std::string(error.what()) + "; the copy of " + std::string(repo) +
                                   " in " + folder.string() + " lacks " + file.path);
            }
        }
        korvan::Logging::debug("Using the copy of", repo, "in", folder.string(),
                               "as it is after:", error.what());
        int64_t total = 0;
        for (const RepoFile& file : selected) {
            total += file.size;
        }
        ProgressReporter(total, progress).finish();
        return folder;
    }
    downloadFiles(repo, selectMatching(files, globs), folder, progress, revision, cancellation);
    recordListing(repo, revision, files);
    return folder;
}

HubDownloadReport HubApi::downloadFiles(std::string_view repo, const std::vector<RepoFile>& files,
                                        const fs::path& destination,
                                        const HubProgressHandler& progress,
                                        std::string_view revision,
                                        const korvan::CancellationToken& cancellation) const {
    checkRepoId(repo);
    checkRevision(revision);
    HubDownloadReport report;
    for (const RepoFile& file : files) {
        if (!isSafeRepoPath(file.path)) {
            throw HubError(HubError::Kind::invalidPath,
                           "Refusing the path \"" + file.path + "\" of " + std::string(repo) +
                               ": it would be stored outside " + destination.string());
        }
        if (file.size < 0) {
            throw HubError(HubError::Kind::invalidResponse,
                           "The file " + file.path + " has a negative size");
        }
        report.totalBytes += file.size;
    }

    int64_t completedBefore = 0;
    std::vector<const RepoFile*> pending;
    for (const RepoFile& file : files) {
        if (isCompleteOnDisk(destination / file.path, file.size)) {
            completedBefore += file.size;
        } else {
            pending.push_back(&file);
        }
    }
    ProgressReporter reporter(report.totalBytes, progress);
    reporter.update(completedBefore, true);

    std::optional<std::string> authorization;
    if (token_) {
        authorization = "Bearer " + *token_;
    }
    for (const RepoFile* file : pending) {
        std::string url = endpoint_ + "/" + std::string(repo) + "/resolve/" +
                          hub::percentEncode(revision, false) + "/" +
                          hub::percentEncode(file->path, true);
        auto onBytesOnDisk = [&](int64_t bytes) { reporter.update(completedBefore + bytes); };
        report.bytesFetched += fetchFile(*file, destination / file->path, {url, authorization, {}},
                                         limits_, cancellation, onBytesOnDisk);
        completedBefore += file->size;
        report.fetchedFiles.push_back(file->path);
        reporter.update(completedBefore);
    }
    reporter.finish();
    return report;
}

fs::path HubApi::listingRecordPath(std::string_view repo, std::string_view revision) const {
    checkRepoId(repo);
    return downloadBase_ / ".listings" / std::string(repo) /
           (hub::percentEncode(revision, false) + ".json");
}

// Remembers a listing, so that a later offline run can tell whether a snapshot is complete. A
// failure only costs that ability, so it is logged and passed over.
void HubApi::recordListing(std::string_view repo, std::string_view revision,
                           const std::vector<RepoFile>& files) const {
    nlohmann::json entries = nlohmann::json::array();
    for (const RepoFile& file : files) {
        entries.push_back({{"type", "file"}, {"path", file.path}, {"size", file.size}});
    }
    fs::path record = listingRecordPath(repo, revision);
    fs::path temporary = record;
    temporary += std::string(incompleteSuffix);
    std::error_code error;
    fs::create_directories(record.parent_path(), error);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << entries.dump();
        if (!out.flush()) {
            error = std::make_error_code(std::errc::io_error);
        }
    }
    if (!error) {
        fs::rename(temporary, record, error);
    }
    if (error) {
        fs::remove(temporary, error);
        korvan::Logging::debug("Could not record the file listing of", repo, "in", record.string());
    }
}

std::optional<std::vector<RepoFile>> HubApi::recordedListing(std::string_view repo,
                                                             std::string_view revision) const {
    std::ifstream in(listingRecordPath(repo, revision), std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        return parseTreeListing(text.str());
    } catch (const HubError&) {
        return std::nullopt;
    }
}

} // namespace parlet
