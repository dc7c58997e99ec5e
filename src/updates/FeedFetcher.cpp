/*
 * Performs one blocking HTTP GET with libcurl and returns the body. Transfer holds the state that
 * two callbacks share: receive appends bytes until maxBytes would be exceeded, and progress polls
 * the cancellation token. Either one aborting makes curl_easy_perform fail, and fetchDocument
 * turns that failure into FeedFetchError, telling a size overflow apart by the tooLarge flag.
 * libcurl's global setup runs once per process, before the first handle.
 */
#include "updates/FeedFetcher.h"

#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace vendra {
namespace {

struct Transfer {
    std::string body;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
    const korvan::CancellationToken* cancellation = nullptr;
};

size_t receive(char* data, size_t size, size_t count, void* context) {
    auto* transfer = static_cast<Transfer*>(context);
    const size_t bytes = size * count;
    // Checked before appending, so the body never exceeds maxBytes. With maxBytes 1048576, a body
    // of 1048000 and a 1000-byte chunk give 1049000, which is over the limit, so the transfer
    // aborts.
    if (transfer->body.size() + bytes > transfer->maxBytes) {
        transfer->tooLarge = true;
        return 0; // makes curl stop with a write error
    }
    transfer->body.append(data, bytes);
    return bytes;
}

int progress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A non-zero return makes curl abort the transfer, so cancellation is noticed at the next
    // progress tick.
    return static_cast<Transfer*>(context)->cancellation->isCancelled() ? 1 : 0;
}

void initialiseCurlOnce() {
    static std::once_flag once;
    // curl_global_init must not run concurrently with other libcurl calls, so call_once guards it
    // for every thread.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

std::string fetchDocument(const std::string& url, std::chrono::milliseconds timeout,
                          const korvan::CancellationToken& cancellation, std::size_t maxBytes) {
    initialiseCurlOnce();
    // The unique_ptr frees the handle on every path, including the throws below.
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        throw FeedFetchError("the HTTP client could not be started");
    }
    Transfer transfer{
        .body = {}, .maxBytes = maxBytes, .tooLarge = false, .cancellation = &cancellation};
    curl_slist* headers = curl_slist_append(nullptr, "Cache-Control: no-cache");
    headers = curl_slist_append(headers, "Pragma: no-cache");
    // The header list must stay alive until curl_easy_perform returns; it is freed when this scope
    // ends.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(headers,
                                                                           curl_slist_free_all);
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
    // The first request may be HTTP or HTTPS, but at most 5 redirects may follow, and only to
    // HTTPS.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
    // Keeps libcurl from using signals, which it needs when running outside the main thread.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, receive);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    // The progress callback, and with it cancellation, only runs when NOPROGRESS is 0.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);

    const CURLcode result = curl_easy_perform(handle);
    if (result != CURLE_OK) {
        // A write-callback abort surfaces as a generic write error, so the flag is checked first
        // to give the real reason.
        if (transfer.tooLarge) {
            throw FeedFetchError("the document is larger than " + std::to_string(maxBytes) +
                                 " bytes");
        }
        throw FeedFetchError(curl_easy_strerror(result));
    }
    return std::move(transfer.body);
}

} // namespace vendra
