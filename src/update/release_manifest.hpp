// The release feed's manifest: {version, notes, pub_date, platforms: {target: {url, signature}}}.
#pragma once

#include "common/result.hpp"
#include "update/semver.hpp"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace kestrova::update {

inline constexpr const char* platform_target = "linux-x86_64";

struct ReleaseManifest {
    Version version;
    std::optional<std::string> notes;
    std::optional<std::string> pub_date; // RFC 3339, as given
    nlohmann::ordered_json raw;
};

struct Artefact {
    std::string url;       // where the target's artefact is downloaded
    std::string signature; // minisign signature text of the artefact
};

// Strict reading of the manifest text. The platform entries are read apart
// (`artefact_for`): a feed offering nothing newer needs none for this target.
Result<ReleaseManifest, std::string> decode_release_manifest(std::string_view text);

// The entry of `target`; its URL must use https unless `allow_plain_http`.
Result<Artefact, std::string> artefact_for(const ReleaseManifest& manifest, std::string_view target,
                                           bool allow_plain_http);

bool is_rfc3339_date_time(std::string_view text);

// The last path segment of a URL, without query or fragment.
std::string file_name_of_url(std::string_view url);

} // namespace kestrova::update
