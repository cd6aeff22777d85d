/*
 * Wraps libcurl for one client. create builds the multi handle, prepare_get builds a configured
 * easy handle, and fetch drives one such request to its end synchronously on that multi handle.
 * fetch gathers the body into a string through append_body, capped by the caller's limit. It then
 * splits the outcome into a failure with no status at all, or a response that carries the status
 * plus any body error. describe_status and HttpRequest::describe turn statuses and curl codes into
 * readable text.
 */
#include "assets/http_client.hpp"

#include <cstring>

namespace kestrova::assets {

namespace {

// Handed to curl as write data; the references point into fetch's local response and are used only
// while fetch runs the transfer.
struct BodySink {
    std::string& body;
    std::size_t limit;
    bool& tooLarge;
};

std::size_t append_body(char* data, std::size_t size, std::size_t count, void* target) {
    auto& sink = *static_cast<BodySink*>(target);
    // Compares against the room left rather than adding to body.size(); the body never exceeds
    // limit, so the subtraction cannot wrap. With limit 100, body 90 and a 20-byte chunk, 20 > 10
    // and the transfer is cut.
    if (size * count > sink.limit - sink.body.size()) {
        // Returning fewer bytes than offered makes curl fail the transfer with a write error;
        // fetch then reports it as bodyError with bodyTooLarge already set.
        sink.tooLarge = true;
        return 0; // ends the transfer
    }
    sink.body.append(data, size * count);
    return size * count;
}

// Only these statuses have a phrase; any other gives nullptr and the bare number is printed.
const char* reason_phrase(long status) {
    switch (status) {
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 410: return "Gone";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return nullptr;
    }
}

} // namespace

std::string describe_status(long status, const std::string& url) {
    std::string text = "HTTP status " + std::to_string(status);
    if (const char* reason = reason_phrase(status)) {
        text += ' ';
        text += reason;
    }
    // For 418 and url u this gives "HTTP status 418 for url (u)", since 418 has no phrase.
    return text + " for url (" + url + ")";
}

std::string HttpRequest::describe(CURLcode result) const {
    // Starts from curl's generic text for the code, then adds the more specific error-buffer text
    // when curl wrote any.
    std::string text = curl::loaded().easy_strerror(result);
    if (errorBuffer && errorBuffer[0] != '\0') {
        std::string detail = errorBuffer.get();
        // Trailing line breaks are removed so the detail stays on one line after the colon.
        while (!detail.empty() && (detail.back() == '\n' || detail.back() == '\r')) {
            detail.pop_back();
        }
        text += ": " + detail;
    }
    return text;
}

long HttpRequest::status() const {
    // Stays 0 when no response arrived; fetch uses that 0 to tell a failed request from a broken
    // body.
    long code = 0;
    curl::loaded().easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &code);
    return code;
}

AssetResult<std::unique_ptr<HttpClient>> HttpClient::create(const HttpSettings& settings) {
    const auto& library = curl::library();
    // When the curl library cannot be loaded, the library's own message is carried in the network
    // error.
    if (!library) {
        return kestrova::fail(make_error(code::network, library.error()));
    }
    CURLM* multi = library->multi_init();
    if (multi == nullptr) {
        return kestrova::fail(make_error(code::network, "cannot create the HTTP client"));
    }
    // Built with new because the constructor is private.
    return std::unique_ptr<HttpClient>(new HttpClient(multi, settings));
}

HttpClient::~HttpClient() { curl::loaded().multi_cleanup(multi_); }

AssetResult<HttpRequest> HttpClient::prepare_get(const std::string& url, const std::string& bearerToken) const {
    const curl::Api& api = curl::loaded();
    HttpRequest request;
    request.easy.reset(api.easy_init());
    if (!request.easy) {
        return kestrova::fail(make_error(code::network, "cannot create an HTTP request"));
    }
    // Heap allocated, so its address stays fixed when the HttpRequest is moved out in the result
    // while curl keeps writing into it.
    request.errorBuffer = std::make_unique<char[]>(CURL_ERROR_SIZE);
    request.errorBuffer[0] = '\0';
    // The header is sent even for an empty token, as "Authorization: Bearer ".
    const std::string authorization = "Authorization: Bearer " + bearerToken;
    request.headers.reset(api.slist_append(nullptr, authorization.c_str()));
    if (!request.headers) {
        return kestrova::fail(make_error(code::network, "cannot create an HTTP request"));
    }
    CURL* easy = request.easy.get();
    api.easy_setopt(easy, CURLOPT_URL, url.c_str());
    api.easy_setopt(easy, CURLOPT_ERRORBUFFER, request.errorBuffer.get());
    api.easy_setopt(easy, CURLOPT_HTTPHEADER, request.headers.get());
    api.easy_setopt(easy, CURLOPT_USERAGENT, settings_.userAgent.c_str());
    // Keeps curl from using signals for its timeouts, as required when transfers run off the main
    // thread.
    api.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Only http and https are allowed, both for the first request and on redirects, so a redirect
    // cannot switch to another scheme.
    api.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    api.easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    api.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    // At most 10 redirects are followed before the transfer fails.
    api.easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    // Custom Authorization headers stay with the original host and port.
    api.easy_setopt(easy, CURLOPT_UNRESTRICTED_AUTH, 0L);
    api.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, settings_.connectTimeoutSeconds);
    // A transfer paused by the disk side is exempt from this check.
    api.easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, settings_.stallFloorBytesPerSecond);
    // Together with the line above, a transfer that stays below stallFloorBytesPerSecond for
    // readTimeoutSeconds is aborted.
    api.easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, settings_.readTimeoutSeconds);
    api.easy_setopt(easy, CURLOPT_TCP_KEEPALIVE, 1L);
    // This is what bounds a single append_body call to kReceiveBufferBytes.
    api.easy_setopt(easy, CURLOPT_BUFFERSIZE, static_cast<long>(kReceiveBufferBytes));
    return request;
}

kestrova::Result<HttpResponse, HttpFailure> HttpClient::fetch(const std::string& url, const std::string& bearerToken,
                                                              std::size_t maxBodyBytes) {
    const curl::Api& api = curl::loaded();
    auto prepared = prepare_get(url, bearerToken);
    if (!prepared) {
        return kestrova::fail(HttpFailure{prepared.error().message});
    }
    HttpRequest& request = *prepared;
    HttpResponse response;
    BodySink sink{response.body, maxBodyBytes, response.bodyTooLarge};
    api.easy_setopt(request.easy.get(), CURLOPT_WRITEFUNCTION, &append_body);
    api.easy_setopt(request.easy.get(), CURLOPT_WRITEDATA, &sink);
    // An announced length over the limit is refused before the body comes.
    api.easy_setopt(request.easy.get(), CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBodyBytes));

    // Through the multi handle, so that the connection stays in its cache for the downloads.
    if (api.multi_add_handle(multi_, request.easy.get()) != CURLM_OK) {
        // On this path the easy handle was never added, so nothing needs removing.
        return kestrova::fail(HttpFailure{"cannot start the HTTP request"});
    }
    CURLcode outcome = CURLE_OK;
    bool finished = false;
    // Performs and polls the shared multi handle until curl reports this request done; other
    // transfers on the handle also progress during these calls.
    while (!finished) {
        int running = 0;
        if (const CURLMcode step = api.multi_perform(multi_, &running); step != CURLM_OK) {
            api.multi_remove_handle(multi_, request.easy.get());
            return kestrova::fail(HttpFailure{api.multi_strerror(step)});
        }
        int queued = 0;
        // Reads every queued message; only a done message for this easy handle ends the loop.
        while (CURLMsg* message = api.multi_info_read(multi_, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == request.easy.get()) {
                outcome = message->data.result;
                finished = true;
            }
        }
        if (!finished) {
            // Waits up to 1000 ms for socket activity, so the loop does not spin between steps.
            api.multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
    }
    // The handle must leave the multi handle before the request is destroyed on return.
    api.multi_remove_handle(multi_, request.easy.get());
    response.status = request.status();
    if (outcome != CURLE_OK) {
        // No status means no response arrived, so this is an HttpFailure; with a status, the
        // response is returned with bodyError set instead.
        if (response.status == 0) {
            return kestrova::fail(HttpFailure{request.describe(outcome)});
        }
        response.bodyError = request.describe(outcome);
        // CURLE_FILESIZE_EXCEEDED comes from the announced-length limit, so it counts as too large
        // even though append_body never saw the body.
        response.bodyTooLarge = response.bodyTooLarge || outcome == CURLE_FILESIZE_EXCEEDED;
    }
    return response;
}

} // namespace kestrova::assets
