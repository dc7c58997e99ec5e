#pragma once

#include "engine/hub/HubApi.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>

// One HTTP GET of the repository client on libcurl, with the client's limits and cancellation.
namespace parlet::hub {

struct HttpRequest {
    std::string url;
    // Value of the Authorization header, sent to the request's own host only.
    std::optional<std::string> authorization;
    // Asks for the body from this byte on ("Range: bytes=N-").
    std::optional<int64_t> rangeStart;
    // With a range: the entity tag the part on disk came with ("If-Range"), so that a server
    // whose file has changed sends the whole new file instead of the rest of another.
    std::optional<std::string> ifRange;
};

// Receives the final response (after redirects) as it arrives.
class HttpResponseSink {
public:
    virtual ~HttpResponseSink() = default;
    // Called once, before any body byte, with the status and the headers (names in lower case).
    // The repository's own headers of a redirect on the way ("x-repo-commit", "x-linked-etag",
    // "x-linked-size") are kept when the final answer lacks them. Returning false abandons the
    // transfer.
    virtual bool begin(long status, const std::map<std::string, std::string>& headers) = 0;
    // A piece of the body. Returning false abandons the transfer.
    virtual bool write(const char* data, size_t size) = 0;
};

struct HttpOutcome {
    enum class Result {
        // The whole response arrived (whatever its status).
        completed,
        // The sink refused to go on.
        abandonedBySink,
        // The cancellation token was set.
        cancelled,
        // The connection ended before the announced body length.
        cutShort,
        // Nothing arrived for the limits' `lowSpeedTime`.
        stalled,
        // No usable response: connection refused, name unknown, time-out, stall, broken link.
        failed,
    };
    Result result = Result::failed;
    long status = 0;
    // curl's explanation of a failure.
    std::string errorText;
};

// Runs the request; `begin` is called whenever a response arrived.
HttpOutcome performGet(const HttpRequest& request, HttpResponseSink& sink,
                       const HubTransferLimits& limits,
                       const korvan::CancellationToken& cancellation);

// scheme://host:port of an absolute http(s) URL, in lower case with the default port filled in;
// nothing when the text is not such a URL.
std::optional<std::string> urlOrigin(const std::string& url);

// `reference` resolved against `base` (as a browser resolves a link); nothing when invalid.
std::optional<std::string> resolveUrl(const std::string& base, const std::string& reference);

// "HTTP 503 (Service Unavailable)": the status with its reason phrase when it is a common one.
std::string statusText(long status);

// Percent-encodes everything but unreserved characters; "/" is kept when `keepSlash`.
std::string percentEncode(std::string_view text, bool keepSlash);

} // namespace parlet::hub
