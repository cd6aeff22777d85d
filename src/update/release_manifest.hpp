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
    std::string url;                     // the artefact for this target
    std::string signature;               // minisign signature text of the artefact
    nlohmann::ordered_json raw;
};

// Strict reading of the manifest text for `target`; artefact URLs must use
// https unless `allow_plain_http`.
Result<ReleaseManifest, std::string> decode_release_manifest(std::string_view text, std::string_view target,
                                                             bool allow_plain_http);

bool is_rfc3339_date_time(std::string_view text);

// The last path segment of a URL, without query or fragment.
std::string file_name_of_url(std::string_view url);

} // namespace kestrova::update
