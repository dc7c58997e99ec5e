/*
 * Runs one HTTP GET through libcurl and streams the answer into a caller's sink. performGet fills
 * a per-request TransferState that the header, body and progress callbacks share: headers are
 * gathered per response, the sink is begun once with the final status and headers, and
 * cancellation, a stall or a sink refusal stops the transfer from inside a callback. After the
 * transfer, those causes are ranked ahead of curl's own code to choose the outcome. The remaining
 * functions parse URL origins, resolve references, format status text and percent-encode path
 * text.
 */
#include "engine/hub/HubTransfer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <curl/curl.h>
#include <memory>

namespace parlet::hub {

namespace {

// A function-local static's initialiser runs once even with concurrent callers, so
// curl_global_init is not repeated for each request.
void initialiseCurlOnce() {
    static const bool initialised = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)initialised;
}

std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// CR and LF are stripped as well, because curl passes each header line with its line ending.
std::string trimmed(std::string_view text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    size_t last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// One deleter serves all three libcurl handle kinds; the overload is picked by the unique_ptr's
// pointer type.
struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// Headers of the repository that a redirect to a file store carries and the store's answer lacks.
constexpr std::array<std::string_view, 3> repositoryHeaders{"x-repo-commit", "x-linked-etag",
                                                            "x-linked-size"};

using Clock = std::chrono::steady_clock;

// State shared with curl's callbacks during one request.
struct TransferState {
    CURL* handle = nullptr;
    HttpResponseSink* sink = nullptr;
    const korvan::CancellationToken* cancellation = nullptr;
    // Replaced by limits.lowSpeedTime in performGet before the transfer starts.
    std::chrono::seconds stallLimit{30};
    // Headers of the response now being read, keyed by lowercase name; cleared at each new status
    // line.
    std::map<std::string, std::string> headers;
    // Repository headers carried over from earlier responses in a redirect chain.
    std::map<std::string, std::string> redirectHeaders;
    bool begun = false;
    bool sinkRefused = false;
    bool stalled = false;
    Clock::time_point lastActivity = Clock::now();
    curl_off_t lastReceived = 0;

    // Calls sink->begin at most once, after merging in the remembered repository headers; emplace
    // keeps any value the final response sent itself. A refusal is recorded so the outcome becomes
    // abandonedBySink.
    bool beginIfNeeded() {
        if (begun) {
            return true;
        }
        begun = true;
        long status = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        for (const auto& [name, value] : redirectHeaders) {
            headers.emplace(name, value);
        }
        if (!sink->begin(status, headers)) {
            sinkRefused = true;
            return false;
        }
        return true;
    }
};

// Keeps the headers of the latest response, and the repository's own headers of the redirects
// followed on the way.
size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* state = static_cast<TransferState*>(user);
    state->lastActivity = Clock::now();
    std::string_view line(data, size * count);
    // A status line starts a new response, such as a redirect hop, so the repository headers seen
    // so far are saved before the map is cleared. Example: a 302 carrying x-repo-commit, then a
    // 200 from the file store without it, still leaves x-repo-commit in the final headers.
    if (line.rfind("HTTP/", 0) == 0) {
        for (const std::string_view name : repositoryHeaders) {
            if (auto found = state->headers.find(std::string(name));
                found != state->headers.end()) {
                state->redirectHeaders[found->first] = found->second;
            }
        }
        state->headers.clear();
    } else if (size_t colon = line.find(':'); colon != std::string_view::npos) {
        std::string name = lowercased(trimmed(line.substr(0, colon)));
        std::string value = trimmed(line.substr(colon + 1));
        // A repeated header name is joined to the earlier value with ", ", the way HTTP combines
        // list-valued fields.
        auto [it, inserted] = state->headers.emplace(name, value);
        if (!inserted) {
            it->second += ", " + value;
        }
    }
    // Returning the full byte count tells curl the line was taken; any other value aborts the
    // transfer.
    return size * count;
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* state = static_cast<TransferState*>(user);
    // The sink is begun here, on the first body bytes, when the final status and headers are
    // known. Returning 0, fewer bytes than given, makes curl abort with a write error.
    if (state->cancellation->isCancelled() || !state->beginIfNeeded()) {
        return 0;
    }
    if (!state->sink->write(data, size * count)) {
        state->sinkRefused = true;
        return 0;
    }
    return size * count;
}

// Called about once a second even while nothing arrives, so cancellation and a stall (no byte
// for the whole limit, counted from the last byte or header) are seen within a second.
int onProgress(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t) {
    auto* state = static_cast<TransferState*>(user);
    // A nonzero return makes curl abort the transfer.
    if (state->cancellation->isCancelled()) {
        return 1;
    }
    const Clock::time_point now = Clock::now();
    // Activity means a change in the received total; header lines also refresh lastActivity.
    // Example: with a 30 s limit and the last byte at t = 10 s, the first call at or after t = 40
    // s marks a stall.
    if (received != state->lastReceived) {
        state->lastReceived = received;
        state->lastActivity = now;
    } else if (now - state->lastActivity >= state->stallLimit) {
        state->stalled = true;
        return 1;
    }
    return 0;
}

} // namespace

HttpOutcome performGet(const HttpRequest& request, HttpResponseSink& sink,
                       const HubTransferLimits& limits,
                       const korvan::CancellationToken& cancellation) {
    cancellation.throwIfCancelled();
    initialiseCurlOnce();
    std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
    if (!handle) {
        return {HttpOutcome::Result::failed, 0, "the transfer library could not start"};
    }
    TransferState state;
    state.handle = handle.get();
    state.sink = &sink;
    state.cancellation = &cancellation;
    state.stallLimit = limits.lowSpeedTime;

    std::unique_ptr<curl_slist, CurlDeleter> headers;
    // curl_slist_append returns the list head, which is the same pointer once the list exists, so
    // release() comes first to stop reset from freeing the list it still holds. When appending
    // fails, the existing list is kept and that header is dropped.
    auto addHeader = [&headers](const std::string& line) {
        curl_slist* extended = curl_slist_append(headers.get(), line.c_str());
        if (extended) {
            headers.release();
            headers.reset(extended);
        }
    };
    if (request.authorization) {
        addHeader("Authorization: " + *request.authorization);
    }
    // If-Range is sent only together with a range, and only when an entity tag is given.
    if (request.rangeStart && request.ifRange) {
        addHeader("If-Range: " + *request.ifRange);
    }
    std::string range;
    if (request.rangeStart) {
        // An open-ended range "N-" asks for byte N through the end; for example, 1048576 gives
        // "1048576-".
        range = std::to_string(*request.rangeStart) + "-";
    }
    // curl writes its detailed message here; zero-filling it makes an unused buffer show as empty.
    char errorBuffer[CURL_ERROR_SIZE] = {};

    CURL* curl = handle.get();
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    // Only http and https are allowed, both for the first URL and for every redirect target.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    // Redirects to another host (a file store) must not carry the repository token.
    curl_easy_setopt(curl, CURLOPT_UNRESTRICTED_AUTH, 0L);
    // Stops curl from using signals for its timeouts, which matters when transfers run on several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Vendra");
    // CURLOPT_CONNECTTIMEOUT takes seconds, so connectTimeout is passed as a seconds count; it
    // bounds only connecting, and the progress callback's stall check covers the transfer after
    // that.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT,
                     static_cast<long>(limits.connectTimeout.count()));
    if (headers) {
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
    }
    if (!range.empty()) {
        curl_easy_setopt(curl, CURLOPT_RANGE, range.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &state);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &state);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);

    CURLcode code = curl_easy_perform(curl);

    HttpOutcome outcome;
    // The status recorded is that of the last response followed.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &outcome.status);
    // Cancellation and a stall both abort through the progress callback, so they are checked
    // before curl's code, which is a generic abort either way. A stall returns early with its own
    // text in place of curl's message.
    if (cancellation.isCancelled()) {
        outcome.result = HttpOutcome::Result::cancelled;
    } else if (state.stalled) {
        outcome.result = HttpOutcome::Result::stalled;
        outcome.errorText =
            "no data arrived for " + std::to_string(limits.lowSpeedTime.count()) + " s";
        return outcome;
    } else if (state.sinkRefused) {
        outcome.result = HttpOutcome::Result::abandonedBySink;
    } else if (code == CURLE_OK) {
        // An empty body never reaches onBody, so the sink is begun here instead; a completed
        // zero-byte answer still goes through begin and may still be refused.
        outcome.result = state.beginIfNeeded() ? HttpOutcome::Result::completed
                                               : HttpOutcome::Result::abandonedBySink;
    } else if (code == CURLE_PARTIAL_FILE) {
        // CURLE_PARTIAL_FILE means the connection ended before the announced length arrived, so a
        // partial body is told apart from other failures.
        outcome.result = HttpOutcome::Result::cutShort;
    } else {
        outcome.result = HttpOutcome::Result::failed;
    }
    if (code != CURLE_OK) {
        outcome.errorText = errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(code);
    }
    return outcome;
}

std::optional<std::string> urlOrigin(const std::string& url) {
    std::unique_ptr<CURLU, CurlDeleter> parsed(curl_url());
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        return std::nullopt;
    }
    auto part = [&](CURLUPart which, unsigned flags) -> std::optional<std::string> {
        char* value = nullptr;
        if (curl_url_get(parsed.get(), which, &value, flags) != CURLUE_OK || !value) {
            return std::nullopt;
        }
        std::string text = value;
        curl_free(value);
        return text;
    };
    auto scheme = part(CURLUPART_SCHEME, 0);
    auto host = part(CURLUPART_HOST, 0);
    auto port = part(CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (!scheme || !host || !port) {
        return std::nullopt;
    }
    std::string lowerScheme = lowercased(*scheme);
    if (lowerScheme != "http" && lowerScheme != "https") {
        return std::nullopt;
    }
    return lowerScheme + "://" + lowercased(*host) + ":" + *port;
}

// Setting the reference on a handle that already holds the base makes curl resolve a relative
// reference against it, while an absolute reference replaces the base outright.
std::optional<std::string> resolveUrl(const std::string& base, const std::string& reference) {
    std::unique_ptr<CURLU, CurlDeleter> parsed(curl_url());
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, base.c_str(), 0) != CURLUE_OK ||
        curl_url_set(parsed.get(), CURLUPART_URL, reference.c_str(), 0) != CURLUE_OK) {
        return std::nullopt;
    }
    char* value = nullptr;
    if (curl_url_get(parsed.get(), CURLUPART_URL, &value, 0) != CURLUE_OK || !value) {
        return std::nullopt;
    }
    std::string text = value;
    curl_free(value);
    return text;
}

// A reason phrase is added only for the listed codes: 404 gives "HTTP 404 (Not Found)", while 418
// gives just "HTTP 418".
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

// Keeps letters, digits and "-._~" (and '/' when keepSlash is set) and writes every other byte as
// uppercase %XX, one byte at a time. Example: "a b/c" gives "a%20b/c" with keepSlash and
// "a%20b%2Fc" without.
std::string percentEncode(std::string_view text, bool keepSlash) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (unsigned char c : text) {
        bool unreserved = std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved || (keepSlash && c == '/')) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += hex[c >> 4];
            encoded += hex[c & 0xF];
        }
    }
    return encoded;
}

} // namespace parlet::hub
