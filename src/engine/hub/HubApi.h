#pragma once

#include "engine/core/Cancellation.h"
#include "engine/core/Progress.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace parlet {

namespace Constants {
// The model-repository endpoint used when the caller names none: the environment variable
// HF_ENDPOINT (a mirror, or a test server) when it is set, else "https://huggingface.co".
std::string defaultRemoteEndpoint();
} // namespace Constants

// A file of a repository at one revision, as the repository lists it.
struct RepoFile {
    // Relative to the repository root, components separated by "/".
    std::string path;
    // Bytes of the file's content (for large files kept in separate storage, their real size).
    int64_t size = 0;
    // The SHA-256 of a large file's content as the listing states it (lower-case hex), else
    // empty.
    std::string sha256{};
    // The git blob id of the file (lower-case hex SHA-1), else empty.
    std::string blobId{};

    bool operator==(const RepoFile&) const = default;
};

// A failure of the repository client. The message says what was asked of which server or file.
class HubError : public std::runtime_error {
public:
    enum class Kind {
        // No connection, a time-out, a stalled or broken transfer.
        network,
        // The server answered with an error status (see `httpStatus`).
        httpStatus,
        // An answer that is not what the repository API returns (malformed listing, bad range).
        invalidResponse,
        // A repository id, revision or file path that is malformed or would leave the cache.
        invalidPath,
        // A transfer that ended with fewer or more bytes than the listing announced.
        sizeMismatch,
        // A file or folder of the cache could not be created, written or renamed.
        fileSystem,
        // A downloaded file whose content is not what the repository states (SHA-256 or git
        // blob id); the file is deleted.
        checksumMismatch,
    };

    HubError(Kind kind, const std::string& message, long httpStatus = 0, bool tokenSent = false)
        : std::runtime_error(message), kind_(kind), httpStatus_(httpStatus), tokenSent_(tokenSent) {
    }
    // A `fileSystem` failure with the system's cause, so callers can explain it in their words.
    HubError(const std::string& message, std::error_code systemError)
        : std::runtime_error(message), kind_(Kind::fileSystem), httpStatus_(0),
          systemError_(systemError) {}

    Kind kind() const { return kind_; }
    // The HTTP status of a `httpStatus` failure, else 0.
    long httpStatus() const { return httpStatus_; }
    // Whether the refused request carried an access token (so a 401 or 403 refused the token).
    bool tokenSent() const { return tokenSent_; }
    // The system's cause of a `fileSystem` failure, when one is known.
    std::error_code systemError() const { return systemError_; }

private:
    Kind kind_;
    long httpStatus_;
    bool tokenSent_ = false;
    std::error_code systemError_;
};

// A request the client tries again, for the caller to tell the user.
struct HubRetryNotice {
    enum class Cause {
        // A transient answer (see `httpStatus`).
        transientStatus,
        // The transfer broke off or stalled after it had begun.
        brokeOff,
        // A resumed file did not match its checksum: it is fetched whole.
        checksumMismatch,
    };

    Cause cause = Cause::transientStatus;
    long httpStatus = 0;
    // The file's repository path, or "the file listing of OWNER/NAME".
    std::string subject;
    // The attempt about to start (2, 3, …) of `attempts`.
    int attempt = 0;
    int attempts = 0;
    std::chrono::milliseconds wait{0};
    // Why: "HTTP 503 (Service Unavailable)", "the transfer broke off after 1024 bytes", ….
    std::string reason;
};
using HubRetryObserver = std::function<void(const HubRetryNotice&)>;

// Limits that turn a dead or stalled server into an error instead of a hang.
struct HubTransferLimits {
    // A transfer that receives nothing for `lowSpeedTime` (counted from its last byte) is
    // abandoned; this also covers a server that accepts the connection and then sends nothing.
    std::chrono::seconds lowSpeedTime{30};
    std::chrono::seconds connectTimeout{30};
    // The pause before the first retry when the server names none; it doubles for each further
    // one.
    std::chrono::milliseconds firstRetryWait{1000};

    // The defaults, with `lowSpeedTime` taken from HF_HUB_DOWNLOAD_TIMEOUT (whole seconds) when
    // that variable holds a positive number.
    static HubTransferLimits fromEnvironment();
};

// Called with the transfer's progress: total units are the bytes of all files asked for, the
// completed fraction rises from 0 to 1. Called on the thread that runs the transfer.
using HubProgressHandler = std::function<void(const korvan::Progress&)>;

// What `downloadFiles` did.
struct HubDownloadReport {
    // Paths (repository-relative) of the files this call transferred, in order; files already
    // complete on disk are not among them.
    std::vector<std::string> fetchedFiles;
    // Bytes received over the network by this call.
    int64_t bytesFetched = 0;
    // Sum of the listed sizes of all files asked for.
    int64_t totalBytes = 0;
};

// Client of a model repository that speaks the Hugging Face Hub HTTP API:
//   listing  GET {endpoint}/api/models/{repo}/tree/{revision}?recursive=true (paged by the
//            "Link: <…>; rel=\"next\"" header),
//   a file   GET {endpoint}/{repo}/resolve/{revision}/{path} (redirects followed).
// Files land in {downloadBase}/models/{repo}/{path}; each is written under a temporary name
// ("{path}.incomplete") and renamed when its size matches the listing and its content the
// checksum the listing states (SHA-256 of a large file, else the git blob id); a file that does
// not match is deleted. A file already present with the listed size and checksum is not fetched
// again. A partial temporary file is resumed with a range request that names the entity tag it
// came with (If-Range, kept in "{path}.incomplete.etag"), so a file that changed on the server
// starts again instead of being spliced. Transient answers and broken-off transfers are tried
// again within the call (see HubRetry.h). Without a connection, a snapshot whose files are all
// on disk (as recorded at the last successful listing) is used as it is.
//
// Operations run on the calling thread and block until done; cancellation is checked while
// transferring and ends the operation with korvan::CancellationError, keeping partial files for
// a later resumption. An object may be used from several threads at once.
class HubApi {
public:
    // `downloadBase` absent: {documents}/huggingface. `token` absent or empty: HF_TOKEN from the
    // environment, if any; it is sent as "Authorization: Bearer …" to the endpoint only (not to
    // the hosts a redirect leads to). `endpoint` absent or empty: Constants::defaultRemoteEndpoint.
    // `useBackgroundSession` has no effect here: Linux has no transfer service that outlives the
    // process, so transfers always run in the caller's thread.
    explicit HubApi(std::optional<std::filesystem::path> downloadBase = std::nullopt,
                    std::optional<std::string> token = std::nullopt,
                    std::optional<std::string> endpoint = std::nullopt,
                    bool useBackgroundSession = false,
                    HubTransferLimits limits = HubTransferLimits::fromEnvironment());

    const std::filesystem::path& downloadBase() const { return downloadBase_; }
    // Told of every retry; set before the client is used.
    void setRetryObserver(HubRetryObserver observer) { onRetry_ = std::move(observer); }
    const std::string& endpoint() const { return endpoint_; }
    bool hasToken() const { return token_.has_value(); }

    // {downloadBase}/models/{repo}, whether or not it exists. Fails with `invalidPath` for an id
    // that is not "owner/name" of plain characters (letters, digits, ".", "-", "_").
    std::filesystem::path localRepoLocation(std::string_view repo) const;

    // The commit a revision (a branch or tag) stands at, so that every file of a model comes from
    // one commit: {endpoint}/api/models/{repo}/revision/{revision} answers its "sha". A server
    // without that endpoint (404 for a repository it lists) leaves the revision as it is.
    std::string resolveRevision(std::string_view repo, std::string_view revision = "main",
                                const korvan::CancellationToken& cancellation = {}) const;

    // Every file of the repository at the revision, in the server's order, all pages followed.
    std::vector<RepoFile> listFiles(std::string_view repo, std::string_view revision = "main",
                                    const korvan::CancellationToken& cancellation = {}) const;

    // The paths of the files matching any of the patterns (shell wildcards as by fnmatch without
    // flags, so "*" also matches "/"), in listing order. Without a connection, the listing
    // recorded by the last successful snapshot of this repository and revision stands in.
    std::vector<std::string> getFilenames(std::string_view repo,
                                          const std::vector<std::string>& globs,
                                          std::string_view revision = "main",
                                          const korvan::CancellationToken& cancellation = {}) const;

    // Downloads every file matching any of the patterns into `localRepoLocation(repo)` and
    // returns that folder. Without a connection, succeeds when every matching file of the last
    // recorded listing is on disk with its size.
    std::filesystem::path snapshot(std::string_view repo, const std::vector<std::string>& globs,
                                   const HubProgressHandler& progress = {},
                                   std::string_view revision = "main",
                                   const korvan::CancellationToken& cancellation = {}) const;

    // Downloads the given files (as listed by `listFiles`) into `destination`, each under its
    // repository path. Every path is checked before anything is transferred: absolute paths,
    // "." and ".." components and empty components are refused with `invalidPath`.
    HubDownloadReport downloadFiles(std::string_view repo, const std::vector<RepoFile>& files,
                                    const std::filesystem::path& destination,
                                    const HubProgressHandler& progress = {},
                                    std::string_view revision = "main",
                                    const korvan::CancellationToken& cancellation = {}) const;

private:
    std::optional<std::string> authorization() const;
    std::filesystem::path listingRecordPath(std::string_view repo, std::string_view revision) const;
    void recordListing(std::string_view repo, std::string_view revision,
                       const std::vector<RepoFile>& files) const;
    std::optional<std::vector<RepoFile>> recordedListing(std::string_view repo,
                                                         std::string_view revision) const;

    std::filesystem::path downloadBase_;
    std::optional<std::string> token_;
    std::string endpoint_;
    HubTransferLimits limits_;
    HubRetryObserver onRetry_;
};

// The files of a repository listing page (the JSON array the tree endpoint returns). Directory
// entries are skipped; a large file's size is its stored size. Fails with `invalidResponse`
// when the text is not such an array or a file entry lacks a text path or a non-negative size.
std::vector<RepoFile> parseTreeListing(std::string_view json);

// The commit of a revision answer ({"sha": 40 hex digits, …}) in lower case; nothing when the
// text is not such an answer.
std::optional<std::string> parseRevisionCommit(std::string_view json);

// The target of the rel="next" link of an HTTP Link header value, if there is one.
std::optional<std::string> nextPageLink(std::string_view linkHeader);

// Whether a repository path stays inside the folder it is stored in: relative, no "." or ".."
// components, no empty components, no NUL character.
bool isSafeRepoPath(std::string_view path);

} // namespace parlet
