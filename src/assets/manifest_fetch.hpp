#pragma once

#include "assets/http_client.hpp"
#include "assets/manifest.hpp"
#include "assets/request.hpp"

#include <cstddef>

namespace kestrova::assets {

// The most a manifest body may hold. The service's own schema stops at
// 200,000 entries, and an entry with a path of usual length takes about 100
// bytes: this holds some 650,000 of those, or 200,000 whose paths average 250
// bytes. The body is held whole and reading it takes a few times its size,
// so a broken or hostile answer must not grow without end.
inline constexpr std::size_t kMaxManifestBytes = std::size_t{64} << 20;

// GET of the manifest with the API token, then strict decoding and validation.
AssetResult<Manifest> fetch_manifest(HttpClient& client, const SyncRequest& request);

} // namespace kestrova::assets
