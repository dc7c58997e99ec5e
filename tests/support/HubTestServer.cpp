/*
 * Runs a loopback HTTP/1.1 server that imitates a model hub for tests. The constructor binds an
 * ephemeral port and starts an accept thread, which starts one thread per connection running
 * serve. serve reads the request head, records it, and routes by path to answerListing,
 * answerRevision or answerFile, or answers 404. Repository contents, commits, faults, paging and
 * redirect settings sit behind mutex_: the test thread sets them and connection threads read them.
 * Handlers copy what they need under the lock and write to the socket after releasing it.
 * Destruction sets stopping_, which ends the accept loop, pending header reads and stalled
 * answers, then joins every thread.
 */
#include "HubTestServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <poll.h>
#include <set>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace vendra::testing {

namespace {

// Sends until all of data is gone or send returns 0 or fails; a failure is dropped silently, so a
// client that closes early only truncates the answer. MSG_NOSIGNAL keeps a closed peer from
// raising SIGPIPE in the test process.
void sendAll(int connection, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        ssize_t n = ::send(connection, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        sent += static_cast<size_t>(n);
    }
}

// Only the statuses this server or a fault is expected to use get their standard phrase; any other
// code, e.g. 418, goes out as "418 Status".
std::string reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 206:
        return "Partial Content";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 416:
        return "Range Not Satisfiable";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// Every head ends with Connection: close because each connection carries exactly one request and
// is closed after its answer.
std::string head(int status, const std::vector<std::pair<std::string, std::string>>& headers) {
    std::string text = "HTTP/1.1 " + std::to_string(status) + " " + reasonPhrase(status) + "\r\n";
    for (const auto& [name, value] : headers) {
        text += name + ": " + value + "\r\n";
    }
    return text + "Connection: close\r\n\r\n";
}

// Content-Length is always appended here from the body, so callers must not pass one; headers is
// taken by value, so the append leaves the caller's vector untouched.
void answer(int connection, int status, const std::string& body,
            std::vector<std::pair<std::string, std::string>> headers = {}) {
    headers.emplace_back("Content-Length", std::to_string(body.size()));
    sendAll(connection, head(status, headers) + body);
}

// Each digest byte becomes two lowercase hex digits, so SHA-256 yields 64 characters and SHA-1
// yields 40.
std::string hexDigest(const EVP_MD* kind, const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, kind, nullptr);
    std::string text;
    char pair[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        text += pair;
    }
    return text;
}

std::string sha256(const std::string& content) {
    return hexDigest(EVP_sha256(), content);
}

// The git blob id, as the hub lists it for every file.
std::string blobId(const std::string& content) {
    // git hashes "blob <decimal size>\0<content>", e.g. "blob 2\0hi" for "hi"; the '\0' is
    // appended as a char so it is kept rather than ending the string.
    return hexDigest(EVP_sha1(), "blob " + std::to_string(content.size()) + '\0' + content);
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// A '%' is decoded only when two hex digits follow, e.g. "%41" becomes "A" while "%4" and "%zz"
// stay as written; '+' is left as is.
std::string percentDecoded(const std::string& text) {
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
            hexValue(text[i + 2]) >= 0) {
            decoded += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

std::string lowercased(std::string text) {
    // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Splits "/a/b/c" after the first `count` components: {"a", "b"}, "c".
bool splitComponents(const std::string& path, size_t count, std::vector<std::string>& head,
                     std::string& rest) {
    // Starting at 1 skips the leading slash, so path must begin with '/'. head is appended to,
    // never cleared. With count 3, "/a/b/c" returns false because no third slash follows.
    size_t position = 1;
    for (size_t i = 0; i < count; ++i) {
        size_t slash = path.find('/', position);
        if (slash == std::string::npos) {
            return false;
        }
        head.push_back(path.substr(position, slash - position));
        position = slash + 1;
    }
    rest = path.substr(position);
    return true;
}

} // namespace

// Port 0 lets the kernel pick a free port, read back with getsockname into port_. On a failed bind
// or listen the socket is closed and the constructor throws before any thread starts. The accept
// thread starts last, once port_ is known.
HubTestServer::HubTestServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listener_, 64) != 0) {
        ::close(listener_);
        throw std::runtime_error("test server cannot listen on 127.0.0.1");
    }
    socklen_t length = sizeof(address);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

HubTestServer::~HubTestServer() {
    // Setting stopping_ first makes the accept loop exit within one 50 ms poll, and makes
    // connection threads leave serve's read loop or stallUntilStopped; the listener is closed only
    // after the accept thread has stopped polling it.
    stopping_ = true;
    acceptThread_.join();
    ::close(listener_);
    std::lock_guard lock(threadsMutex_);
    for (std::thread& thread : connectionThreads_) {
        thread.join();
    }
}

std::string HubTestServer::endpoint() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

// Every call, even one that rewrites identical content, makes a new commit: the counter is shared
// by all repositories and printed as 40 hex digits, so the third call overall gives 39 zeros
// followed by "3". A replaced file keeps its place in the listing.
void HubTestServer::addFile(const std::string& repo, const std::string& path,
                            const std::string& content) {
    std::lock_guard lock(mutex_);
    char commit[41];
    std::snprintf(commit, sizeof commit, "%040llx",
                  static_cast<unsigned long long>(++commitCount_));
    commits_[repo] = commit;
    std::vector<File>& files = repos_[repo];
    for (File& file : files) {
        if (file.path == path) {
            file.content = content;
            return;
        }
    }
    files.push_back({path, content});
}

std::string HubTestServer::commit(const std::string& repo) const {
    std::lock_guard lock(mutex_);
    auto found = commits_.find(repo);
    return found == commits_.end() ? std::string() : found->second;
}

// "main" passes even for an unknown repository; any other revision must equal the current commit
// exactly, so earlier commits are rejected.
bool HubTestServer::isCurrentRevision(const std::string& repo, const std::string& revision) const {
    auto found = commits_.find(repo);
    return revision == "main" || (found != commits_.end() && revision == found->second);
}

// The fault is returned as it was before the countdown. times 0 never counts down, so it applies
// to every request; with times 2 the second request still gets it and then the stored fault resets
// to no fault.
HubTestServer::FileFault HubTestServer::takeFault(FileFault& fault) {
    FileFault taken = fault;
    if (fault.times > 0 && --fault.times == 0) {
        fault = {};
    }
    return taken;
}

void HubTestServer::setPageSize(size_t entries) {
    std::lock_guard lock(mutex_);
    pageSize_ = entries;
}

// In answerListing a raw body takes precedence over the built listing, even for a repository that
// has no files.
void HubTestServer::setRawListing(const std::string& repo, const std::string& body) {
    std::lock_guard lock(mutex_);
    rawListings_[repo] = body;
}

// In answerListing, when set, this replaces the computed next link of every page of a built
// listing, including the last one.
void HubTestServer::setNextLinkOverride(const std::string& link) {
    std::lock_guard lock(mutex_);
    nextLinkOverride_ = link;
}

void HubTestServer::setListingFault(const FileFault& fault) {
    std::lock_guard lock(mutex_);
    listingFault_ = fault;
}

void HubTestServer::setFileFault(const std::string& repo, const std::string& path,
                                 const FileFault& fault) {
    std::lock_guard lock(mutex_);
    // The key "repo/path" matches answerFile's lookup, which uses the percent-decoded path.
    fileFaults_[repo + "/" + path] = fault;
}

// Raw listings, page size, the next-link override and redirection are kept.
void HubTestServer::clearFaults() {
    std::lock_guard lock(mutex_);
    listingFault_ = {};
    fileFaults_.clear();
}

void HubTestServer::redirectFilesTo(const std::optional<std::string>& host) {
    std::lock_guard lock(mutex_);
    redirectHost_ = host;
}

std::vector<HubTestServer::Request> HubTestServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

// Targets are compared after percent-decoding, so path is given unescaped. A target counts as a
// file request when it contains "/resolve/" or starts with "/cdn/". The suffix match is textual,
// so "b.bin" also matches ".../ab.bin", and a target with a query string matches only if the query
// ends with path.
std::vector<HubTestServer::Request> HubTestServer::fileRequests(const std::string& path) const {
    std::vector<Request> matching;
    for (const Request& request : requests()) {
        std::string target = percentDecoded(request.target);
        bool isFile =
            target.find("/resolve/") != std::string::npos || target.rfind("/cdn/", 0) == 0;
        if (isFile && target.size() >= path.size() &&
            target.compare(target.size() - path.size(), path.size(), path) == 0) {
            matching.push_back(request);
        }
    }
    return matching;
}

void HubTestServer::clearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

// The probe socket binds port 0 and is closed once its port is read, so nothing listens there
// afterwards unless another socket later takes that port.
std::string HubTestServer::unusedEndpoint() {
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

void HubTestServer::acceptLoop() {
    while (!stopping_) {
        pollfd entry{listener_, POLLIN, 0};
        // A 50 ms poll timeout, rather than a blocking accept, lets stopping_ be checked at least
        // that often.
        if (::poll(&entry, 1, 50) <= 0) {
            continue;
        }
        int connection = ::accept(listener_, nullptr, nullptr);
        if (connection < 0) {
            continue;
        }
        std::lock_guard lock(threadsMutex_);
        // Connection threads are joined only in the destructor, so this vector grows by one per
        // connection for the server's lifetime.
        connectionThreads_.emplace_back([this, connection] {
            serve(connection);
            ::shutdown(connection, SHUT_RDWR);
            ::close(connection);
        });
    }
}

// Holds the connection open without sending anything until destruction; the connection thread then
// shuts the socket down and closes it.
void HubTestServer::stallUntilStopped() {
    while (!stopping_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void HubTestServer::serve(int connection) {
    std::string received;
    char buffer[4096];
    // Only the head is read, up to the blank line or 64 KiB; any body is ignored. A poll timeout
    // returns 0 and just repeats the loop.
    while (received.find("\r\n\r\n") == std::string::npos && received.size() < 65536) {
        pollfd entry{connection, POLLIN, 0};
        if (stopping_ || ::poll(&entry, 1, 50) < 0) {
            return;
        }
        if (!(entry.revents & POLLIN)) {
            continue;
        }
        ssize_t n = ::recv(connection, buffer, sizeof(buffer), 0);
        if (n <= 0) {
            return;
        }
        received.append(buffer, static_cast<size_t>(n));
    }
    Request request;
    size_t lineEnd = received.find("\r\n");
    std::string requestLine = received.substr(0, lineEnd);
    size_t firstSpace = requestLine.find(' ');
    size_t secondSpace = requestLine.find(' ', firstSpace + 1);
    // For "GET /x HTTP/1.1" the target is "/x". A malformed request line closes the connection
    // without an answer and is not recorded.
    if (firstSpace == std::string::npos || secondSpace == std::string::npos) {
        return;
    }
    request.target = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    size_t position = lineEnd + 2;
    while (true) {
        size_t end = received.find("\r\n", position);
        if (end == std::string::npos || end == position) {
            break;
        }
        std::string line = received.substr(position, end - position);
        size_t colon = line.find(':');
        if (colon != std::string::npos) {
            // Header names are lowercased and leading spaces are trimmed from values; a repeated
            // header keeps its last value and lines without a colon are skipped.
            size_t valueStart = line.find_first_not_of(' ', colon + 1);
            request.headers[lowercased(line.substr(0, colon))] =
                valueStart == std::string::npos ? std::string() : line.substr(valueStart);
        }
        position = end + 2;
    }
    {
        std::lock_guard lock(mutex_);
        // Recording happens before routing, so 404s and faulted requests also appear in
        // requests().
        requests_.push_back(request);
    }

    std::string path = request.target.substr(0, request.target.find('?'));
    std::string query = request.target.find('?') == std::string::npos
                            ? std::string()
                            : request.target.substr(request.target.find('?') + 1);
    std::vector<std::string> components;
    std::string rest;
    if (path.rfind("/api/models/", 0) == 0) {
        std::vector<std::string> parts;
        // substr(11) keeps the slash after "/api/models", so "/api/models/o/n/tree/main" gives
        // {"o","n","tree"} with rest "main".
        if (splitComponents(path.substr(11), 3, parts, rest) && parts[2] == "tree") {
            int64_t cursor = 0;
            if (size_t at = query.find("cursor="); at != std::string::npos) {
                // Only the leading digits after "cursor=" are read; stoll stops at a following
                // '&'.
                cursor = std::stoll(query.substr(at + 7));
            }
            bool servable = false;
            {
                std::lock_guard lock(mutex_);
                const std::string repo = parts[0] + "/" + parts[1];
                // An unknown repository is answered by the listing itself.
                servable = !repos_.count(repo) || isCurrentRevision(repo, percentDecoded(rest));
            }
            // A revision that is not current falls through to the generic 404 at the end.
            if (servable) {
                answerListing(connection, parts[0] + "/" + parts[1], cursor);
                return;
            }
        } else if (splitComponents(path.substr(11), 3, parts, rest) && parts[2] == "revision") {
            answerRevision(connection, parts[0] + "/" + parts[1], percentDecoded(rest));
            return;
        }
    } else if (path.rfind("/cdn/", 0) == 0) {
        // substr(4) keeps the slash after "/cdn", so "/cdn/o/n/a/b.bin" gives {"o","n"} with rest
        // "a/b.bin"; no revision is checked on this route.
        if (splitComponents(path.substr(4), 2, components, rest)) {
            answerFile(connection, request, components[0] + "/" + components[1],
                       percentDecoded(rest));
            return;
        }
    } else if (splitComponents(path, 4, components, rest) && components[2] == "resolve") {
        std::string repo = components[0] + "/" + components[1];
        std::optional<std::string> redirectHost;
        {
            std::lock_guard lock(mutex_);
            redirectHost = redirectHost_;
        }
        std::string revision = components[3];
        std::string commit;
        {
            std::lock_guard lock(mutex_);
            if (!isCurrentRevision(repo, percentDecoded(revision))) {
                revision.clear();
            }
            // count is checked first so that operator[] does not insert an empty commit for an
            // unknown repository.
            commit = commits_.count(repo) ? commits_[repo] : std::string();
        }
        // An unknown repository with revision "main" gets past this check and receives
        // answerFile's "Entry not found" instead.
        if (revision.empty()) {
            answer(connection, 404, "{\"error\":\"Invalid rev id\"}");
            return;
        }
        // The redirect reuses this server's port and keeps rest still percent-encoded.
        // X-Linked-Etag carries the same quoted SHA-256 that answerFile sends as ETag, or "\"\""
        // for a missing file. File faults are not applied to the redirect itself, only to the
        // /cdn/ request that follows it.
        if (redirectHost) {
            std::string linked;
            {
                std::lock_guard lock(mutex_);
                for (const File& file : repos_[repo]) {
                    if (file.path == percentDecoded(rest)) {
                        linked = sha256(file.content);
                    }
                }
            }
            answer(connection, 302, "",
                   {{"Location", "http://" + *redirectHost + ":" + std::to_string(port_) + "/cdn/" +
                                     repo + "/" + rest},
                    {"X-Repo-Commit", commit},
                    {"X-Linked-Etag", "\"" + linked + "\""}});
            return;
        }
        answerFile(connection, request, repo, percentDecoded(rest));
        return;
    }
    answer(connection, 404, "{\"error\":\"not found\"}");
}

void HubTestServer::answerListing(int connection, const std::string& repo, int64_t cursor) {
    FileFault fault;
    std::string body;
    std::optional<std::string> nextLink;
    {
        std::lock_guard lock(mutex_);
        // The fault is counted down before the repository is looked up, so a request answered 404
        // also uses one of its times.
        fault = takeFault(listingFault_);
        if (auto raw = rawListings_.find(repo); raw != rawListings_.end()) {
            body = raw->second;
        } else if (auto files = repos_.find(repo); files != repos_.end()) {
            nlohmann::json entries = nlohmann::json::array();
            std::set<std::string> folders;
            for (const File& file : files->second) {
                // Each '/' in a path yields the prefix before it as a directory entry, once per
                // listing and ahead of the file that first needs it: "a/b/c.bin" adds "a", then
                // "a/b", then the file. Directories count toward paging.
                for (size_t slash = file.path.find('/'); slash != std::string::npos;
                     slash = file.path.find('/', slash + 1)) {
                    std::string folder = file.path.substr(0, slash);
                    if (folders.insert(folder).second) {
                        entries.push_back(
                            {{"type", "directory"}, {"oid", "0"}, {"size", 0}, {"path", folder}});
                    }
                }
                nlohmann::json entry = {{"type", "file"},
                                        {"oid", blobId(file.content)},
                                        {"size", file.content.size()},
                                        {"path", file.path}};
                // Only files over 1000 bytes get an lfs object, with a fixed pointerSize.
                if (file.content.size() > 1000) {
                    entry["lfs"] = {{"oid", sha256(file.content)},
                                    {"size", file.content.size()},
                                    {"pointerSize", 134}};
                }
                entries.push_back(entry);
            }
            // The cursor indexes entries. With 5 entries, page size 2 and cursor 2, entries 2 and
            // 3 are sent and the next cursor is 4. A cursor at or past the end, including a
            // negative one cast to size_t, gives "[]" and no next link.
            size_t first = std::min<size_t>(static_cast<size_t>(cursor), entries.size());
            size_t count = pageSize_ == 0 ? entries.size() - first
                                          : std::min(pageSize_, entries.size() - first);
            nlohmann::json page(entries.begin() + first, entries.begin() + first + count);
            body = page.dump();
            if (first + count < entries.size()) {
                // The next link always names revision "main", whatever revision was asked for.
                nextLink = endpoint() + "/api/models/" + repo +
                           "/tree/main?recursive=true&cursor=" + std::to_string(first + count);
            }
            if (nextLinkOverride_) {
                nextLink = nextLinkOverride_;
            }
        } else {
            answer(connection, 404, "{\"error\":\"Repository not found\"}");
            return;
        }
    }
    // A status fault takes precedence over a stall, and its answer carries no listing body.
    if (fault.status != 0) {
        std::vector<std::pair<std::string, std::string>> headers;
        if (fault.retryAfter) {
            headers.emplace_back("Retry-After", std::to_string(*fault.retryAfter));
        }
        answer(connection, fault.status, "{\"error\":\"fault\"}", headers);
        return;
    }
    if (fault.stallAfter) {
        // The head announces the whole body but only the first stallAfter bytes are sent; cutAfter
        // and ignoreRange have no effect on listings.
        sendAll(connection, head(200, {{"Content-Length", std::to_string(body.size())}}) +
                                body.substr(0, static_cast<size_t>(*fault.stallAfter)));
        stallUntilStopped();
        return;
    }
    std::vector<std::pair<std::string, std::string>> headers = {
        {"Content-Type", "application/json"}};
    if (nextLink) {
        headers.emplace_back("Link", "<" + *nextLink + ">; rel=\"next\"");
    }
    answer(connection, 200, body, headers);
}

void HubTestServer::answerRevision(int connection, const std::string& repo,
                                   const std::string& revision) {
    std::string commit;
    {
        std::lock_guard lock(mutex_);
        // An unknown repository is reported before the revision is checked, so it never gets
        // "Invalid rev id" here.
        if (!repos_.count(repo)) {
            answer(connection, 404, "{\"error\":\"Repository not found\"}");
            return;
        }
        if (!isCurrentRevision(repo, revision)) {
            answer(connection, 404, "{\"error\":\"Invalid rev id\"}");
            return;
        }
        commit = commits_[repo];
    }
    answer(connection, 200, nlohmann::json{{"id", repo}, {"sha", commit}}.dump(),
           {{"Content-Type", "application/json"}});
}

void HubTestServer::answerFile(int connection, const Request& request, const std::string& repo,
                               const std::string& path) {
    std::optional<std::string> content;
    FileFault fault;
    std::string commit;
    {
        std::lock_guard lock(mutex_);
        if (auto files = repos_.find(repo); files != repos_.end()) {
            for (const File& file : files->second) {
                if (file.path == path) {
                    content = file.content;
                }
            }
        }
        // Faults are checked before the file is known to exist, so a fault on a missing file still
        // answers with the fault's status.
        if (auto found = fileFaults_.find(repo + "/" + path); found != fileFaults_.end()) {
            fault = takeFault(found->second);
        }
        commit = commits_.count(repo) ? commits_[repo] : std::string();
    }
    if (fault.status != 0) {
        std::vector<std::pair<std::string, std::string>> headers;
        if (fault.retryAfter) {
            headers.emplace_back("Retry-After", std::to_string(*fault.retryAfter));
        }
        answer(connection, fault.status, "{\"error\":\"fault\"}", headers);
        return;
    }
    if (!content) {
        answer(connection, 404, "{\"error\":\"Entry not found\"}");
        return;
    }
    int status = 200;
    int64_t start = 0;
    int64_t size = static_cast<int64_t>(content->size());
    // For files over 1000 bytes this quoted SHA-256 equals the lfs oid in the listing.
    const std::string tag = "\"" + sha256(*content) + "\"";
    std::vector<std::pair<std::string, std::string>> headers = {{"ETag", tag},
                                                                {"X-Repo-Commit", commit}};
    std::string range = request.header("range");
    const std::string ifRange = request.header("if-range");
    // If-Range: the rest of the file only if it is still the file the client has a part of.
    const bool sameFile = ifRange.empty() || ifRange == tag;
    // Only the start of "bytes=N-" is used; any end is ignored. "bytes=100-" on a 300-byte file
    // gives 206, "bytes 100-299/300" and a 200-byte body. A mismatched If-Range or ignoreRange
    // sends the whole file with 200.
    if (!range.empty() && sameFile && !fault.ignoreRange && range.rfind("bytes=", 0) == 0) {
        start = std::stoll(range.substr(6));
        if (start >= size) {
            answer(connection, 416, "", {{"Content-Range", "bytes */" + std::to_string(size)}});
            return;
        }
        status = 206;
        headers.emplace_back("Content-Range", "bytes " + std::to_string(start) + "-" +
                                                  std::to_string(size - 1) + "/" +
                                                  std::to_string(size));
    }
    std::string body = content->substr(static_cast<size_t>(start));
    headers.emplace_back("Content-Length", std::to_string(body.size()));
    // Content-Length announces the full body and then only a prefix is sent. With cutAt(10) on a
    // 300-byte body, 10 bytes go out and returning closes the connection. If both fields are set,
    // cutAfter's count is sent and the connection then stalls.
    if (fault.cutAfter || fault.stallAfter) {
        int64_t sent = std::min<int64_t>(fault.cutAfter ? *fault.cutAfter : *fault.stallAfter,
                                         static_cast<int64_t>(body.size()));
        sendAll(connection, head(status, headers) + body.substr(0, static_cast<size_t>(sent)));
        if (fault.stallAfter) {
            stallUntilStopped();
        }
        return;
    }
    sendAll(connection, head(status, headers) + body);
}

} // namespace vendra::testing
