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

// A model repository served on 127.0.0.1 with the two endpoints of the Hub HTTP API that the
// engine's client uses:
//   GET /api/models/{owner}/{name}/tree/{revision}?recursive=true[&cursor=N]  (paged listing)
//   GET /{owner}/{name}/resolve/{revision}/{path}                              (file, with ranges)
// Faults (error statuses, stalls, transfers cut short, ignored ranges) can be set per file or for
// the listing. Every request is recorded. One request per connection; the server stops (and
// ends stalled answers) when destroyed.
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
    void addFile(const std::string& repo, const std::string& path, const std::string& content);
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
    std::map<std::string, std::string> rawListings_;
    std::optional<std::string> nextLinkOverride_;
    size_t pageSize_ = 0;
    FileFault listingFault_;
    std::map<std::string, FileFault> fileFaults_;
    std::optional<std::string> redirectHost_;
    std::vector<Request> requests_;
};

} // namespace vendra::testing
