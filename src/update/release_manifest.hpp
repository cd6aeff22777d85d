// The release feed's manifest: {version, notes, pub_date, platforms: {target: {url, signature}}}.
#pragma once

#include "common/result.hpp"
#include "update/semver.hpp"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kestrova::update {

// The feed's key for this system's artefact: "linux-x86_64", "windows-x86_64".
extern const char* const platform_target;

// Only the keys this program reads are kept: nothing else of the document is
// held or handed on.
struct ReleaseManifest {
    Version version;
    std::optional<std::string> notes;
    std::optional<std::string> pub_date; // RFC 3339, as given
    // The `url` and `signature` texts of this platform's entry, as given; none without an entry.
    std::optional<std::pair<std::optional<std::string>, std::optional<std::string>>> platform_entry;
};

struct Artefact {
    std::string url;       // where the target's artefact is downloaded
    std::string signature; // minisign signature text of the artefact
};

// A manifest nests three levels; a document nesting deeper than this is refused
// before it is parsed (parsing, freeing and printing JSON recurse per level).
inline constexpr int max_manifest_depth = 16;

// Strict reading of the manifest text. The entry of this platform is checked
// apart (`artefact_for`): a feed offering nothing newer needs none.
Result<ReleaseManifest, std::string> decode_release_manifest(std::string_view text);

// The entry of this platform; its URL must use https unless `allow_plain_http`.
Result<Artefact, std::string> artefact_for(const ReleaseManifest& manifest, bool allow_plain_http);

// The manifest as this program read it: {version, notes?, pub_date?, platforms: {<this platform>: {url, signature}}}.
nlohmann::ordered_json manifest_json(const ReleaseManifest& manifest);

// True when no array or object of the JSON text nests deeper than `max_depth`.
bool json_depth_within(std::string_view text, int max_depth);

bool is_rfc3339_date_time(std::string_view text);

// The last path segment of a URL, without query or fragment.
std::string file_name_of_url(std::string_view url);

} // namespace kestrova::update
