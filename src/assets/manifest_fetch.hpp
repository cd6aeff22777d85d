#pragma once

#include "assets/http_client.hpp"
#include "assets/manifest.hpp"
#include "assets/request.hpp"

namespace kestrova::assets {

// GET of the manifest with the API token, then strict decoding and validation.
AssetResult<Manifest> fetch_manifest(HttpClient& client, const SyncRequest& request);

} // namespace kestrova::assets
