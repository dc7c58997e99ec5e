#include "engine/hub/HubTransfer.h"

#include <algorithm>
#include <cctype>
#include <curl/curl.h>
#include <memory>

namespace parlet::hub {

namespace {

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

std::string trimmed(std::string_view text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    size_t last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// State shared with curl's callbacks during one request.
struct TransferState {
    CURL* handle = nullptr;
    HttpResponseSink* sink = nullptr;
    const korvan::CancellationToken* cancellation = nullptr;
    std::map<std::string, std::string> headers;
    bool begun = false;
    bool sinkRefused = false;

    bool beginIfNeeded() {
        if (begun) {
            return true;
        }
        begun = true;
        long status = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        if (!sink->begin(status, headers)) {
            sinkRefused = true;
            return false;
        }
        return true;
    }
};

// Keeps the headers of the latest response only: each status line starts a new one, so the
// headers of redirects followed on the way are dropped.
size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* state = static_cast<TransferState*>(user);
    std::string_view line(data, size * count);
    if (line.rfind("HTTP/", 0) == 0) {
        state->headers.clear();
    } else if (size_t colon = line.find(':'); colon != std::string_view::npos) {
        std::string name = lowercased(trimmed(line.substr(0, colon)));
        std::string value = trimmed(line.substr(colon + 1));
        auto [it, inserted] = state->headers.emplace(name, value);
        if (!inserted) {
            it->second += ", " + value;
        }
    }
    return size * count;
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* state = static_cast<TransferState*>(user);
    if (state->cancellation->isCancelled() || !state->beginIfNeeded()) {
        return 0;
    }
    if (!state->sink->write(data, size * count)) {
        state->sinkRefused = true;
        return 0;
    }
    return size * count;
}

// Called about once a second even while nothing arrives, so cancellation is seen during a stall.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* state = static_cast<TransferState*>(user);
    return state->cancellation->isCancelled() ? 1 : 0;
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

    std::unique_ptr<curl_slist, CurlDeleter> headers;
    if (request.authorization) {
        std::string line = "Authorization: " + *request.authorization;
        headers.reset(curl_slist_append(nullptr, line.c_str()));
    }
    std::string range;
    if (request.rangeStart) {
        range = std::to_string(*request.rangeStart) + "-";
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};

    CURL* curl = handle.get();
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    // Redirects to another host (a file store) must not carry the repository token.
    curl_easy_setopt(curl, CURLOPT_UNRESTRICTED_AUTH, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Vendra");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT,
                     static_cast<long>(limits.connectTimeout.count()));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT,
                     static_cast<long>(limits.lowSpeedBytesPerSecond));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.lowSpeedTime.count()));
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
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &outcome.status);
    if (cancellation.isCancelled()) {
        outcome.result = HttpOutcome::Result::cancelled;
    } else if (state.sinkRefused) {
        outcome.result = HttpOutcome::Result::abandonedBySink;
    } else if (code == CURLE_OK) {
        outcome.result = state.beginIfNeeded() ? HttpOutcome::Result::completed
                                               : HttpOutcome::Result::abandonedBySink;
    } else if (code == CURLE_PARTIAL_FILE) {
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
