// The pack manifest: strict decoding of the document and the checks that
// guard every path and digest before anything touches the disk.
#pragma once

#include "assets/asset_error.hpp"
#include "common/result.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::assets {

struct ManifestEntry {
    std::string path; // relative, "/"-separated
    std::uint64_t size = 0;
    std::string digest; // SHA-256, hexadecimal
};

struct Manifest {
    std::string pack;
    std::string version;
    std::vector<ManifestEntry> files;
};

// Decodes a manifest document. A repeated key, trailing text, a wrong type, a
// negative or fractional size or an entry that is not [path, size, digest] is
// refused with a description of the fault. Spare capacity of the string (as a
// grown download buffer has) saves the fast reading a copy of the document.
kestrova::Result<Manifest, std::string> decode_manifest(const std::string& document);

// The same decoding by the strict reader alone: it describes every fault, and
// decode_manifest falls back on it whenever the fast reading declines.
kestrova::Result<Manifest, std::string> decode_manifest_strict(std::string_view document);

// The requested pack, then every path and digest rule ("manifeste invalide"),
// then what the entries add up to: a total size that fits in 64 bits, and one
// file per path even where letter case is ignored (an exact repeat of an entry
// passes). The first fault ends the check.
AssetResult<void> validate_manifest(const Manifest& manifest, const std::string& requestedPack);

// Decoding and validation together, with the errors a run reports.
AssetResult<Manifest> parse_manifest(const std::string& document, const std::string& requestedPack);

} // namespace kestrova::assets
