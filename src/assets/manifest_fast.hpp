// A fast reading of well-formed manifests, for the large packs where the
// strict reader's time shows. It never decides a fault: whatever it does not
// plainly accept is left to the strict reader and its descriptions.
#pragma once

#include "assets/manifest.hpp"

#include <optional>
#include <string_view>

namespace kestrova::assets {

// The manifest when the document is well-formed and has the manifest's shape;
// nothing otherwise, including for documents that are valid but unusual (text
// escapes in \u form, negative numbers).
std::optional<Manifest> decode_manifest_fast(std::string_view document);

} // namespace kestrova::assets
