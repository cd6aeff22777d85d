/*
 * Fetches a request's manifest and turns the response into a result. A failed fetch or any 4xx/5xx
 * status becomes a network error, and 401/403 becomes an unauthorized error. An oversized or
 * undecodable body becomes an invalid-manifest error. Only a response that passes every check
 * reaches parse_manifest, together with the request's pack.
 */
#include "assets/manifest_fetch.hpp"

namespace kestrova::assets {

AssetResult<Manifest> fetch_manifest(HttpClient& client, const SyncRequest& request) {
    auto response = client.fetch(request.manifestUrl, request.apiToken, kMaxManifestBytes);
    if (!response) {
        return kestrova::fail(make_error(code::network, response.error().description));
    }
    const long status = response->status;
    // Tested before the general 400..599 range, so these two statuses report the session message
    // instead of a plain network error.
    if (status == 401 || status == 403) {
        return kestrova::fail(make_error(code::unauthorized, message::session_expired));
    }
    if (status >= 400 && status <= 599) {
        return kestrova::fail(make_error(code::network, describe_status(status, request.manifestUrl)));
    }
    if (response->bodyTooLarge) {
        return kestrova::fail(make_error(code::invalid_manifest, message::manifest_too_large));
    }
    if (response->bodyError) {
        return kestrova::fail(
            make_error(code::invalid_manifest, "error decoding response body: " + *response->bodyError));
    }
    return parse_manifest(response->body, request.pack);
}

} // namespace kestrova::assets
