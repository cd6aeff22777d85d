// The HTTP client of one run: one libcurl multi handle, so that the manifest
// request and every file transfer share its connection cache.
#pragma once

#include "assets/asset_error.hpp"
#include "assets/context.hpp"
#include "common/curl_library.hpp"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace kestrova::assets {

// The most one body callback hands over at a time (curl's receive buffer).
inline constexpr std::size_t kReceiveBufferBytes = 256U << 10;

struct CurlEasyDeleter {
    void operator()(CURL* handle) const { curl::loaded().easy_cleanup(handle); }
};
struct CurlListDeleter {
    void operator()(curl_slist* list) const { curl::loaded().slist_free_all(list); }
};

// One configured request; the headers must outlive the transfer.
struct HttpRequest {
    std::unique_ptr<CURL, CurlEasyDeleter> easy;
    std::unique_ptr<curl_slist, CurlListDeleter> headers;
    std::unique_ptr<char[]> errorBuffer;

    // The client's description of a failed transfer.
    std::string describe(CURLcode result) const;
    long status() const;
};

struct HttpResponse {
    long status = 0;
    std::string body;
    // Set when the body broke off after the status line arrived.
    std::optional<std::string> bodyError;
    // The body was (or was announced) longer than the caller's limit and was dropped.
    bool bodyTooLarge = false;
};

// The request could not be carried out at all (no status received).
struct HttpFailure {
    std::string description;
};

class HttpClient {
  public:
    static AssetResult<std::unique_ptr<HttpClient>> create(const HttpSettings& settings);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // A GET with "Authorization: Bearer <token>" (also for an empty token).
    // The header goes only to the original host: a redirect elsewhere drops it.
    AssetResult<HttpRequest> prepare_get(const std::string& url, const std::string& bearerToken) const;

    // Runs one request to its end; the body is kept whatever the status, up
    // to `maxBodyBytes`: a longer one ends the transfer (bodyTooLarge).
    // Synchronous, but through the multi handle so the connection is reused.
    kestrova::Result<HttpResponse, HttpFailure> fetch(const std::string& url, const std::string& bearerToken,
                                                      std::size_t maxBodyBytes);

    CURLM* multi() const { return multi_; }

  private:
    HttpClient(CURLM* multi, HttpSettings settings) : multi_(multi), settings_(std::move(settings)) {}
    CURLM* multi_;
    HttpSettings settings_;
};

// "HTTP status 404 Not Found for url (…)".
std::string describe_status(long status, const std::string& url);

} // namespace kestrova::assets
