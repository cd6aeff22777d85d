/*
 * Runs HTTP GETs through curl for the update feed. run checks the scheme, builds an easy handle
 * with prepare, and hangs a Transfer on it that every curl callback reaches through its user
 * pointer; after the request it reports a recorded callback error, then a non-200 status, then
 * curl's own failure. fetch_text gathers a bounded body in memory under a time-out, while download
 * streams each piece to the caller with no overall time-out, bounded by the rate floor and
 * cancellation of DownloadLimits.
 */
#include "update/feed_client.hpp"

#include "common/curl_library.hpp"

#include <memory>

namespace kestrova::update {
namespace {

struct EasyDeleter {
    void operator()(CURL* easy) const { curl::loaded().easy_cleanup(easy); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;

// What a transfer in progress keeps: the caller's handlers and the first error.
struct Transfer {
    CURL* easy = nullptr;
    const DownloadHandlers* handlers = nullptr;
    const DownloadLimits* limits = nullptr;
    // Set when run builds the Transfer just before the request, so on_progress measures the
    // average rate from there.
    std::chrono::steady_clock::time_point began = std::chrono::steady_clock::now();
    bool started = false;
    long status = 0;
    std::optional<std::string> error;
    // Curl writes its detailed failure text here; run declares the Transfer before the Easy, so
    // this buffer outlives the handle.
    char curl_error[CURL_ERROR_SIZE] = {};
};

bool scheme_allowed(const Transport& transport, const std::string& url) {
    // Checked before curl is involved, so a refused address fails with its own message; prepare
    // restricts curl's protocols to the same set.
    return url.starts_with("https://") || (transport.allow_plain_http && url.starts_with("http://"));
}

void start(Transfer& transfer) {
    // The first body piece triggers this, and run calls it again after the request, so each
    // response reports its status and length exactly once.
    if (transfer.started) {
        return;
    }
    transfer.started = true;
    curl::loaded().easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &transfer.status);
    curl_off_t length = -1;
    curl::loaded().easy_getinfo(transfer.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    // Status stays 0 when no response came; a length of -1 means none was announced and becomes
    // nullopt. Only a 200 answer reaches the handler.
    if (transfer.status == 200 && transfer.handlers->started) {
        transfer.handlers->started(length >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(length))
                                               : std::nullopt);
    }
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    start(transfer);
    if (transfer.status != 200) {
        return 0; // an error page is not the artefact: stop reading it
    }
    auto received = transfer.handlers->received(
        std::span(reinterpret_cast<const std::uint8_t*>(data), size * count));
    if (!received) {
        // Kept so that run reports the handler's own message rather than curl's write error from
        // returning 0.
        transfer.error = received.error();
        return 0;
    }
    return size * count;
}

// Called by curl about once a second, and as bytes arrive.
int on_progress(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t) {
    auto& transfer = *static_cast<Transfer*>(user);
    const DownloadLimits& limits = *transfer.limits;
    if (limits.cancelled != nullptr && limits.cancelled->load()) {
        transfer.error = download_cancelled_text;
        return 1;
    }
    const auto elapsed = std::chrono::steady_clock::now() - transfer.began;
    // E.g. a floor of 10240 bytes per second checked 40 s in needs 409600 bytes in total; nothing
    // is checked before the grace period ends.
    if (limits.minimum_average_rate > 0 && elapsed > limits.grace) {
        const double seconds = std::chrono::duration<double>(elapsed).count();
        if (static_cast<double>(received) < seconds * static_cast<double>(limits.minimum_average_rate)) {
            transfer.error = "téléchargement trop lent : " + std::to_string(received) + " octets en " +
                             std::to_string(static_cast<long long>(seconds)) + " s (au moins " +
                             std::to_string(limits.minimum_average_rate / 1024) + " Kio/s attendus)";
            // Any non-zero return aborts the transfer; the text set just before is what run
            // reports.
            return 1;
        }
    }
    return 0;
}

struct SlistDeleter {
    void operator()(curl_slist* list) const { curl::loaded().slist_free_all(list); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

Easy prepare(const Transport& transport, const std::string& url, Transfer& transfer) {
    const curl::Api& api = curl::loaded();
    Easy easy(api.easy_init());
    if (!easy) {
        return easy;
    }
    const char* protocols = transport.allow_plain_http ? "http,https" : "https";
    CURL* h = easy.get();
    api.easy_setopt(h, CURLOPT_URL, url.c_str());
    api.easy_setopt(h, CURLOPT_PROTOCOLS_STR, protocols);
    // Redirects get the same protocols, so an https answer cannot lead to plain http unless the
    // transport allows it.
    api.easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    api.easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    api.easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    api.easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    api.easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, 15000L);
    // A stalled transfer ends instead of holding the update forever.
    api.easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Under 1 byte per second for 30 s in a row counts as stalled.
    api.easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 30L);
    api.easy_setopt(h, CURLOPT_USERAGENT, "kestrova-launcher");
    api.easy_setopt(h, CURLOPT_ERRORBUFFER, transfer.curl_error);
    api.easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body);
    api.easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    // start reads the handle through the Transfer, so it is stored once the options are set.
    transfer.easy = h;
    return easy;
}

// The manifest may come compressed (its cap counts decoded bytes); the artefact
// comes as it is, so its announced length counts the bytes actually received.
enum class Encoding { any, identity };

Result<void, std::string> run(const Transport& transport, const std::string& url, const DownloadHandlers& handlers,
                              long timeout_ms, Encoding encoding, const DownloadLimits& limits) {
    if (!scheme_allowed(transport, url)) {
        return fail("adresse refusée (https exigé) : " + url);
    }
    if (const auto& library = curl::library(); !library) {
        return fail("client HTTP indisponible : " + library.error());
    }
    Transfer transfer;
    transfer.handlers = &handlers;
    transfer.limits = &limits;
    Easy easy = prepare(transport, url, transfer);
    if (!easy) {
        return fail(std::string("client HTTP indisponible"));
    }
    curl::loaded().easy_setopt(easy.get(), CURLOPT_XFERINFOFUNCTION, on_progress);
    curl::loaded().easy_setopt(easy.get(), CURLOPT_XFERINFODATA, &transfer);
    // Clearing CURLOPT_NOPROGRESS is what makes curl call on_progress at all.
    curl::loaded().easy_setopt(easy.get(), CURLOPT_NOPROGRESS, 0L);
    // download passes 0 here, leaving its transfer without an overall time limit.
    if (timeout_ms > 0) {
        curl::loaded().easy_setopt(easy.get(), CURLOPT_TIMEOUT_MS, timeout_ms);
    }
    Slist headers;
    if (encoding == Encoding::any) {
        // An empty string asks for every encoding curl supports and has curl decode, so body
        // pieces arrive decoded.
        curl::loaded().easy_setopt(easy.get(), CURLOPT_ACCEPT_ENCODING, "");
    } else {
        // No decoding by curl either: what a proxy might compress anyway fails verification.
        headers.reset(curl::loaded().slist_append(nullptr, "Accept-Encoding: identity"));
        curl::loaded().easy_setopt(easy.get(), CURLOPT_HTTPHEADER, headers.get());
    }
    CURLcode code = curl::loaded().easy_perform(easy.get());
    start(transfer); // an empty body still has its headers
    // A callback error explains why curl aborted, so it comes first; a non-200 status comes before
    // the write error that on_body caused by refusing the page.
    if (transfer.error) {
        return fail(*transfer.error);
    }
    if (transfer.status != 0 && transfer.status != 200) {
        return fail("réponse HTTP " + std::to_string(transfer.status) + " pour " + url);
    }
    if (code != CURLE_OK) {
        // Curl's error buffer is more specific than the generic text for the code, which is used
        // only when the buffer stayed empty.
        std::string detail = transfer.curl_error[0] != '\0' ? transfer.curl_error : curl::loaded().easy_strerror(code);
        return fail("téléchargement impossible (" + url + ") : " + detail);
    }
    return {};
}

} // namespace

Result<std::string, std::string> fetch_text(const Transport& transport, const std::string& url,
                                            std::chrono::milliseconds timeout, std::size_t max_bytes) {
    std::string body;
    DownloadHandlers handlers{nullptr, [&](std::span<const std::uint8_t> bytes) -> Result<void, std::string> {
                                  // body never exceeds max_bytes, so this cannot wrap: with max
                                  // 1000 and 900 held, a 101-byte piece is refused.
                                  if (bytes.size() > max_bytes - body.size()) {
                                      return fail("réponse trop longue (plus de " + std::to_string(max_bytes) +
                                                  " octets) : " + url);
                                  }
                                  body.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
                                  return {};
                              }};
    // At least 1 ms because run sets no time-out for 0; default limits mean no rate floor and no
    // cancellation.
    auto done = run(transport, url, handlers, std::max<long>(1, static_cast<long>(timeout.count())), Encoding::any,
                    DownloadLimits{});
    if (!done) {
        return fail(done.error());
    }
    return body;
}

Result<void, std::string> download(const Transport& transport, const std::string& url,
                                   const DownloadHandlers& handlers, const DownloadLimits& limits) {
    return run(transport, url, handlers, 0, Encoding::identity, limits);
}

} // namespace kestrova::update
