// A fast reading of well-formed manifests, for the large packs where the
// strict reader's time shows. It never decides a fault: whatever it does not
// plainly accept is left to the strict reader and its descriptions.
#pragma once

#include "assets/manifest.hpp"

#include <optional>
#include <string>

namespace kestrova::assets {

// The manifest when the document is well-formed and has the manifest's shape;
// nothing otherwise, including for documents that are valid but unusual (text
// escapes in \u form).
std::optional<Manifest> decode_manifest_fast(const std::string& document);

} // namespace kestrova::assets
