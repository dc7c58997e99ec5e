/*
 * Talks to a model repository server over HTTP: repository ids and revisions are checked before
 * they reach URLs or folder names, a revision is resolved to a commit, the recursive file tree is
 * read page by page, and the files matching glob patterns are downloaded into a per-repository
 * folder with throttled progress. Each successful snapshot records its full listing on disk under
 * the revision as asked; when a later request fails with a network error, that record lets
 * getFilenames and snapshot work from the local copy. Small JSON requests share one retry loop
 * that honours transient statuses and Retry-After.
 */
#include "engine/hub/HubApi.h"

#include "engine/core/FoundationExtensions.h"
#include "engine/core/Logging.h"
#include "engine/hub/FileDigest.h"
#include "engine/hub/HubFileFetch.h"
#include "engine/hub/HubRetry.h"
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
    // A variable that is set but empty counts as unset.
    const char* fromEnvironment = std::getenv("HF_ENDPOINT");
    if (fromEnvironment && *fromEnvironment) {
        return fromEnvironment;
    }
    return "https://huggingface.co";
}
} // namespace Constants

HubTransferLimits HubTransferLimits::fromEnvironment() {
    HubTransferLimits limits;
    // The entire text must parse as a finite number of seconds above 0 and below a day; it is
    // rounded up, so "2.5" gives a low-speed time of 3 s, while "10s" or "0" leaves the default.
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

// Suffix of the temporary file a listing record is written to before it is renamed into place.
constexpr std::string_view incompleteSuffix = ".incomplete";
// A listing page is a few hundred bytes per file; more than this is not a listing.
constexpr size_t maxListingPageBytes = size_t(64) << 20;

// An unset variable reads as the empty string, which callers treat like unset.
std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string withoutTrailingSlashes(std::string text) {
    // A lone "/" is kept; "base//" becomes "base", so paths appended later with "/" do not double
    // the slash.
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

bool isRepoNameComponent(std::string_view name) {
    // Rejects empty names, a leading dot or dash and any "..", and admits only letters, digits,
    // '.', '-' and '_', so no component can be "." or ".." or hold a further slash.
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
    // Only the first slash splits the id; any later slash lands in the second part and fails the
    // character test, so "a/b/c" is refused.
    size_t slash = repo.find('/');
    if (slash == std::string_view::npos || !isRepoNameComponent(repo.substr(0, slash)) ||
        !isRepoNameComponent(repo.substr(slash + 1))) {
        throw HubError(HubError::Kind::invalidPath,
                       "Invalid repository id \"" + std::string(repo) + "\"");
    }
}

void checkRevision(std::string_view revision) {
    // Every byte from 0x20 up except DEL passes, UTF-8 bytes included; an empty revision or one
    // with a control character is refused.
    bool valid = !revision.empty();
    for (unsigned char c : revision) {
        valid = valid && c >= 0x20 && c != 0x7F;
    }
    if (!valid) {
        throw HubError(HubError::Kind::invalidPath,
                       "Invalid repository revision \"" + std::string(revision) + "\"");
    }
}

bool matchesAny(const std::string& path, const std::vector<std::string>& globs) {
    for (const std::string& glob : globs) {
        // No flags are passed, so '*' and '?' also match '/': "*.json" selects "sub/config.json"
        // too. An empty glob list selects nothing.
        if (fnmatch(glob.c_str(), path.c_str(), 0) == 0) {
            return true;
        }
    }
    return false;
}

std::vector<RepoFile> selectMatching(const std::vector<RepoFile>& files,
                                     const std::vector<std::string>& globs) {
    // Keeps the listing's order.
    std::vector<RepoFile> selected;
    for (const RepoFile& file : files) {
        if (matchesAny(file.path, globs)) {
            selected.push_back(file);
        }
    }
    return selected;
}

// GETs a small JSON answer of the API (a listing page, a revision) into `page`, trying
// transient answers again as the file transfers do. `action` completes "Could not …" and
// `subject` names the request in retry notices.
template <typename Collector>
void getWithRetries(const std::string& url, const std::string& action, const std::string& subject,
                    const std::optional<std::string>& authorization, Collector& page,
                    const HubTransferLimits& limits, const HubRetryObserver& onRetry,
                    const korvan::CancellationToken& cancellation) {
    for (int attempt = 1;; ++attempt) {
        // The sink is reset on each attempt, so a retried answer does not add to the status,
        // headers and body of the one before.
        page = Collector();
        hub::HttpOutcome outcome = hub::performGet({url, authorization, std::nullopt, std::nullopt},
                                                   page, limits, cancellation);
        switch (outcome.result) {
        case hub::HttpOutcome::Result::cancelled:
            throw korvan::CancellationError();
        case hub::HttpOutcome::Result::abandonedBySink:
            throw HubError(HubError::Kind::invalidResponse, "The answer to " + action + " from " +
                                                                url +
                                                                " is larger than such "
                                                                "an answer can be");
        case hub::HttpOutcome::Result::failed:
        case hub::HttpOutcome::Result::cutShort:
        case hub::HttpOutcome::Result::stalled:
            throw HubError(HubError::Kind::network,
                           "Could not " + action + " at " + url + ": " + outcome.errorText);
        case hub::HttpOutcome::Result::completed:
            break;
        }
        // A non-transient status, or any status on the last attempt, is returned without a throw;
        // callers judge the status themselves.
        if (!hub::isTransientStatus(page.status()) || attempt == hub::requestAttempts) {
            return;
        }
        const auto asked = hub::retryAfter(page.headers());
        // When the server asks for a wait beyond the longest allowed, the transient answer is
        // returned at once and the caller reports its status.
        if (asked && *asked > hub::longestRetryAfter) {
            return;
        }
        // The server's Retry-After wins; otherwise the backoff for the coming attempt number is
        // used.
        const std::chrono::milliseconds wait =
            asked ? *asked : hub::backoff(attempt + 1, limits.firstRetryWait);
        if (onRetry) {
            // The notice numbers the attempt about to be made, counting from 1, out of
            // requestAttempts.
            onRetry({.cause = HubRetryNotice::Cause::transientStatus,
                     .httpStatus = page.status(),
                     .subject = subject,
                     .attempt = attempt + 1,
                     .attempts = hub::requestAttempts,
                     .wait = wait,
                     .reason = hub::statusText(page.status())});
        }
        hub::waitCancellably(wait, cancellation);
    }
}

// Collects a body of bounded size, for listing pages.
class BodyCollector : public hub::HttpResponseSink {
public:
    // Every status is accepted, so error answers keep their headers and body for the caller.
    bool begin(long status, const std::map<std::string, std::string>& headers) override {
        status_ = status;
        headers_ = headers;
        return true;
    }
    bool write(const char* data, size_t size) override {
        // Returning false refuses the piece that would pass the 64 MiB cap; the body keeps only
        // what came before it.
        if (body_.size() + size > maxListingPageBytes) {
            return false;
        }
        body_.append(data, size);
        return true;
    }

    long status() const { return status_; }
    const std::string& body() const { return body_; }
    const std::map<std::string, std::string>& headers() const { return headers_; }
    // The name is looked up exactly as given; a missing header reads as empty.
    std::string header(const std::string& name) const {
        auto it = headers_.find(name);
        return it == headers_.end() ? std::string() : it->second;
    }

private:
    long status_ = 0;
    std::map<std::string, std::string> headers_;
    std::string body_;
};

// Reports a completed unit count to the handler, at most about a thousand times per run.
class ProgressReporter {
public:
    // A zero byte total is raised to one unit, so finish still reports one of one.
    ProgressReporter(int64_t totalBytes, const HubProgressHandler& handler)
        : progress_(std::max<int64_t>(totalBytes, 1)), handler_(handler) {}

    void update(int64_t completedBytes, bool force = false) {
        int64_t total = progress_.totalUnitCount();
        completedBytes = std::clamp<int64_t>(completedBytes, 0, total);
        // Outside forced calls, a report needs an advance of at least a thousandth of the total
        // since the last one, and the first call always reports. With 2,000,000 bytes, reports
        // come at steps of 2,000 bytes or more.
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
    // Held by reference: the handler must outlive the reporter, which the functions here only keep
    // as a local.
    const HubProgressHandler& handler_;
    int64_t reported_ = -1;
};

} // namespace

HubApi::HubApi(std::optional<fs::path> downloadBase, std::optional<std::string> token,
               std::optional<std::string> endpoint, bool /*useBackgroundSession*/,
               HubTransferLimits limits)
    : limits_(limits) {
    downloadBase_ = downloadBase ? *downloadBase : korvan::documentsDirectory() / "huggingface";
    // A non-empty token argument wins over HF_TOKEN; an empty value in both places leaves every
    // request without authorization.
    if (token && !token->empty()) {
        token_ = *token;
    } else if (std::string fromEnvironment = environmentValue("HF_TOKEN");
               !fromEnvironment.empty()) {
        token_ = fromEnvironment;
    }
    // Trailing slashes are cut so every URL can be built by appending "/" and a path.
    endpoint_ = withoutTrailingSlashes(
        endpoint && !endpoint->empty() ? *endpoint : Constants::defaultRemoteEndpoint());
}

fs::path HubApi::localRepoLocation(std::string_view repo) const {
    // The id check keeps the result exactly two folder levels under "models", since "owner/name"
    // cannot hold ".." or a further slash.
    checkRepoId(repo);
    return downloadBase_ / "models" / std::string(repo);
}

std::optional<std::string> HubApi::authorization() const {
    if (!token_) {
        return std::nullopt;
    }
    return "Bearer " + *token_;
}

std::string HubApi::resolveRevision(std::string_view repo, std::string_view revision,
                                    const korvan::CancellationToken& cancellation) const {
    checkRepoId(repo);
    checkRevision(revision);
    const std::string url = endpoint_ + "/api/models/" + std::string(repo) + "/revision/" +
                            hub::percentEncode(revision, false);
    BodyCollector answer;
    getWithRetries(url, "read the revision " + std::string(revision) + " of " + std::string(repo),
                   "the revision of " + std::string(repo), authorization(), answer, limits_,
                   onRetry_, cancellation);
    // These statuses leave the revision unresolved: it is returned as given and used as is in the
    // later URLs.
    if (answer.status() == 404 || answer.status() == 405 || answer.status() == 501) {
        return std::string(revision);
    }
    // The error records the status and whether a token was sent.
    if (answer.status() != 200) {
        throw HubError(HubError::Kind::httpStatus,
                       "Reading the revision " + std::string(revision) + " of " +
                           std::string(repo) + " failed: " + hub::statusText(answer.status()) +
                           " from " + url,
                       answer.status(), token_.has_value());
    }
    if (auto commit = parseRevisionCommit(answer.body())) {
        return *commit;
    }
    throw HubError(HubError::Kind::invalidResponse, "The revision " + std::string(revision) +
                                                        " of " + std::string(repo) + " from " +
                                                        url + " names no commit");
}

std::vector<RepoFile> HubApi::listFiles(std::string_view repo, std::string_view revision,
                                        const korvan::CancellationToken& cancellation) const {
    checkRepoId(repo);
    checkRevision(revision);
    // The endpoint's origin is taken once, as the measure every next-page link is checked against.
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
        // A URL seen before means the links lead round in a circle; stopping here keeps the loop
        // finite.
        if (!visited.insert(url).second) {
            throw HubError(HubError::Kind::invalidResponse, "The file listing of " +
                                                                std::string(repo) +
                                                                " pages in a circle at " + url);
        }
        BodyCollector page;
        getWithRetries(url, "list the files of " + std::string(repo),
                       "the file listing of " + std::string(repo), authorization(), page, limits_,
                       onRetry_, cancellation);
        // Any status but 200, a transient one left after the retries included, ends the listing
        // with an HTTP status error.
        if (page.status() != 200) {
            throw HubError(HubError::Kind::httpStatus,
                           "Listing the files of " + std::string(repo) +
                               " failed: " + hub::statusText(page.status()) + " from " + url,
                           page.status(), token_.has_value());
        }
        // Pages are appended in the order they come, so the result follows the server's listing
        // order.
        std::vector<RepoFile> pageFiles = parseTreeListing(page.body());
        files.insert(files.end(), pageFiles.begin(), pageFiles.end());

        // The next page comes from the Link header; without one the listing is complete.
        std::optional<std::string> next = nextPageLink(page.header("link"));
        if (!next) {
            return files;
        }
        // The link is resolved against the current page URL before its origin is compared.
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
    // Only a network failure falls back to the listing recorded for this revision name; any other
    // error, or a missing or unreadable record, is rethrown unchanged.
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
    // Names follow listing order; the globs filter but do not sort.
    for (const RepoFile& file : selectMatching(files, globs)) {
        names.push_back(file.path);
    }
    return names;
}

fs::path HubApi::snapshot(std::string_view repo, const std::vector<std::string>& globs,
                          const HubProgressHandler& progress, std::string_view revision,
                          const korvan::CancellationToken& cancellation) const {
    // Validates the repository id before any request is made.
    fs::path folder = localRepoLocation(repo);
    std::vector<RepoFile> files;
    std::string commit;
    try {
        // Listed and fetched at one commit, so a change pushed meanwhile is not mixed in.
        commit = resolveRevision(repo, revision, cancellation);
        files = listFiles(repo, commit, cancellation);
    } catch (const HubError& error) {
        // Only network failures take the offline path; an HTTP status or a malformed answer is
        // rethrown.
        if (error.kind() != HubError::Kind::network) {
            throw;
        }
        // The record is looked up by the revision as asked, matching how recordListing stores it
        // below.
        std::optional<std::vector<RepoFile>> recorded = recordedListing(repo, revision);
        if (!recorded) {
            throw;
        }
        std::vector<RepoFile> selected = selectMatching(*recorded, globs);
        // Every selected file must be present and match its recorded entry; one missing or changed
        // file makes the whole offline attempt fail, naming that file next to the original error.
        for (const RepoFile& file : selected) {
            if (!isSafeRepoPath(file.path) || !hub::matchesListing(file, folder / file.path)) {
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
        // The progress handler still sees one completed report covering the selected bytes.
        ProgressReporter(total, progress).finish();
        return folder;
    }
    // Files are fetched from the resolved commit, while the listing is recorded under the revision
    // as asked, so an offline rerun with the same arguments finds it. No record is written when a
    // download throws.
    downloadFiles(repo, selectMatching(files, globs), folder, progress, commit, cancellation);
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
    // All entries are checked before any file is removed or fetched, so one bad path or size stops
    // the call with the destination untouched.
    for (const RepoFile& file : files) {
        if (!isSafeRepoPath(file.path)) {
            throw HubError(HubError::Kind::invalidPath,
                           "Refusing the path \"" + file.path + "\" of " + std::string(repo) +
                               ": it would be stored outside " + destination.string());
        }
        // Sizes are summed into the progress total, so a negative one is refused here.
        if (file.size < 0) {
            throw HubError(HubError::Kind::invalidResponse,
                           "The file " + file.path + " has a negative size");
        }
        report.totalBytes += file.size;
    }

    int64_t completedBefore = 0;
    std::vector<const RepoFile*> pending;
    for (const RepoFile& file : files) {
        const fs::path path = destination / file.path;
        // A file that already matches its listing entry counts as done. Example: files of 10 and
        // 30 bytes with the first in place give a total of 40, a forced first report of 10, and 10
        // + n while n bytes of the second reach disk.
        if (hub::matchesListing(file, path)) {
            completedBefore += file.size;
        } else {
            // A file of another version, or damaged since: fetched anew.
            std::error_code ignored;
            // A failed removal is passed over and the file is still queued for fetching.
            fs::remove(path, ignored);
            pending.push_back(&file);
        }
    }
    ProgressReporter reporter(report.totalBytes, progress);
    reporter.update(completedBefore, true);

    const hub::FetchContext context{limits_, cancellation, onRetry_, token_.has_value()};
    for (const RepoFile* file : pending) {
        // File URLs take the form endpoint/owner/name/resolve/revision/path, with revision and
        // path percent-encoded.
        std::string url = endpoint_ + "/" + std::string(repo) + "/resolve/" +
                          hub::percentEncode(revision, false) + "/" +
                          hub::percentEncode(file->path, true);
        // Captures completedBefore by reference, so progress within each file is counted on top of
        // the bytes of all files finished before it.
        auto onBytesOnDisk = [&](int64_t bytes) { reporter.update(completedBefore + bytes); };
        report.bytesFetched += hub::fetchFile(*file, destination / file->path,
                                              {url, authorization(), std::nullopt, std::nullopt},
                                              context, onBytesOnDisk);
        // Adds the listed size, not the bytes fetched, so progress stays tied to the total from
        // the listing.
        completedBefore += file->size;
        report.fetchedFiles.push_back(file->path);
        reporter.update(completedBefore);
    }
    // Forces a final full report even when the last advance fell below the thousandth threshold.
    reporter.finish();
    return report;
}

fs::path HubApi::listingRecordPath(std::string_view repo, std::string_view revision) const {
    checkRepoId(repo);
    // Records sit in a hidden ".listings" folder apart from the model files, one JSON file per
    // owner/name and percent-encoded revision.
    return downloadBase_ / ".listings" / std::string(repo) /
           (hub::percentEncode(revision, false) + ".json");
}

// Remembers a listing, so that a later offline run can tell whether a snapshot is complete. A
// failure only costs that ability, so it is logged and passed over.
void HubApi::recordListing(std::string_view repo, std::string_view revision,
                           const std::vector<RepoFile>& files) const {
    // Entries use the field names of the server's tree listing, so parseTreeListing reads a record
    // back like a fetched page; empty hashes are left out.
    nlohmann::json entries = nlohmann::json::array();
    for (const RepoFile& file : files) {
        nlohmann::json entry = {{"type", "file"}, {"path", file.path}, {"size", file.size}};
        if (!file.blobId.empty()) {
            entry["oid"] = file.blobId;
        }
        if (!file.sha256.empty()) {
            entry["lfs"] = {{"oid", file.sha256}, {"size", file.size}};
        }
        entries.push_back(std::move(entry));
    }
    fs::path record = listingRecordPath(repo, revision);
    fs::path temporary = record;
    temporary += std::string(incompleteSuffix);
    std::error_code error;
    // A failure here stays in `error` and skips the rename below.
    fs::create_directories(record.parent_path(), error);
    {
        // Writing under a temporary name and renaming afterwards means a reader finds either the
        // previous record or the complete new one.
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
        // The temporary file is removed and the failure only logged, since the snapshot itself has
        // already succeeded.
        fs::remove(temporary, error);
        korvan::Logging::debug("Could not record the file listing of", repo, "in", record.string());
    }
}

std::optional<std::vector<RepoFile>> HubApi::recordedListing(std::string_view repo,
                                                             std::string_view revision) const {
    // A missing file yields nullopt, and so does a record whose parsing throws a HubError.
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
