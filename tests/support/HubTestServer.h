#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vendra::testing {

// A model repository served on 127.0.0.1 with the endpoints of the Hub HTTP API that the
// engine's client uses:
//   GET /api/models/{owner}/{name}/revision/{revision}                         (its commit)
//   GET /api/models/{owner}/{name}/tree/{revision}?recursive=true[&cursor=N]  (paged listing)
//   GET /{owner}/{name}/resolve/{revision}/{path}                              (file, with ranges)
// As the hub does, every repository stands at a commit that changes whenever a file is added or
// replaced; "main" and the current commit are its revisions (older commits are not kept). The
// listing gives every file's git blob id and, for files over 1000 bytes, the SHA-256 of the
// content; a file's answer carries that SHA-256 as its ETag and the commit as X-Repo-Commit, and
// honours If-Range. Faults (error statuses with Retry-After, stalls, transfers cut short, ignored
// ranges), for a number of requests or for all, can be set per file or for the listing. Every
// request is recorded. One request per connection; the server stops (and ends stalled answers)
// when destroyed.
class HubTestServer {
public:
    struct FileFault {
        // Answer with this status and no file.
        int status = 0;
        // Announce the whole length, send this many bytes, then close the connection.
        std::optional<int64_t> cutAfter;
        // Announce the whole length, send this many bytes, then send nothing until stopped.
        std::optional<int64_t> stallAfter;
        // Answer range requests with the whole file and status 200.
        bool ignoreRange = false;
        // With `status`: the Retry-After header's seconds.
        std::optional<int> retryAfter;
        // Requests the fault applies to before it clears itself; 0: every request.
        int times = 0;

        static FileFault withStatus(int status) {
            FileFault fault;
            fault.status = status;
            return fault;
        }
        static FileFault cutAt(int64_t bytes) {
            FileFault fault;
            fault.cutAfter = bytes;
            return fault;
        }
        static FileFault stallAt(int64_t bytes) {
            FileFault fault;
            fault.stallAfter = bytes;
            return fault;
        }
        static FileFault ignoringRanges() {
            FileFault fault;
            fault.ignoreRange = true;
            return fault;
        }
        FileFault askingToWait(int seconds) const {
            FileFault fault = *this;
            fault.retryAfter = seconds;
            return fault;
        }
        FileFault forRequests(int count) const {
            FileFault fault = *this;
            fault.times = count;
            return fault;
        }
    };

    struct Request {
        std::string target;
        // Names in lower case.
        std::map<std::string, std::string> headers;

        std::string header(const std::string& name) const {
            auto it = headers.find(name);
            return it == headers.end() ? std::string() : it->second;
        }
    };

    HubTestServer();
    ~HubTestServer();
    HubTestServer(const HubTestServer&) = delete;
    HubTestServer& operator=(const HubTestServer&) = delete;

    // "http://127.0.0.1:PORT".
    std::string endpoint() const;
    int port() const { return port_; }

    // Adds (or replaces) a file of a repository "owner/name"; files are listed in the order added.
    // Either makes a new commit of the repository.
    void addFile(const std::string& repo, const std::string& path, const std::string& content);
    // The repository's current commit (40 hex digits); empty for an unknown repository.
    std::string commit(const std::string& repo) const;
    // Listing entries per page (0: all on one page).
    void setPageSize(size_t entries);
    // Serves this body as the repository's whole listing instead of the one built from its files.
    void setRawListing(const std::string& repo, const std::string& body);
    // Extra text appended to the listing's Link header target ("next" link of the first page).
    void setNextLinkOverride(const std::string& link);
    void setListingFault(const FileFault& fault);
    void setFileFault(const std::string& repo, const std::string& path, const FileFault& fault);
    void clearFaults();
    // File requests are answered with a redirect to "http://{host}:PORT/cdn/…", which serves the
    // file; a host other than "127.0.0.1" (say "localhost") stands for another server.
    void redirectFilesTo(const std::optional<std::string>& host);

    std::vector<Request> requests() const;
    // Requests for files (resolve or redirected) whose target ends with this path.
    std::vector<Request> fileRequests(const std::string& path) const;
    void clearRequests();

    // An endpoint on 127.0.0.1 where nothing listens.
    static std::string unusedEndpoint();

private:
    struct File {
        std::string path;
        std::string content;
    };

    void acceptLoop();
    void serve(int connection);
    void answerListing(int connection, const std::string& repo, int64_t cursor);
    void answerRevision(int connection, const std::string& repo, const std::string& revision);
    // Whether the revision names the repository's current state; caller holds the mutex.
    bool isCurrentRevision(const std::string& repo, const std::string& revision) const;
    // The fault for a request, counted down; caller holds the mutex.
    FileFault takeFault(FileFault& fault);
    void answerFile(int connection, const Request& request, const std::string& repo,
                    const std::string& path);
    void stallUntilStopped();

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptThread_;
    std::vector<std::thread> connectionThreads_;
    std::mutex threadsMutex_;

    mutable std::mutex mutex_;
    std::map<std::string, std::vector<File>> repos_;
    std::map<std::string, std::string> commits_;
    uint64_t commitCount_ = 0;
    std::map<std::string, std::string> rawListings_;
    std::optional<std::string> nextLinkOverride_;
    size_t pageSize_ = 0;
    FileFault listingFault_;
    std::map<std::string, FileFault> fileFaults_;
    std::optional<std::string> redirectHost_;
    std::vector<Request> requests_;
};

} // namespace vendra::testing
