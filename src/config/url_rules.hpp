// URL checks of the shell: what the window may load and what the system URL
// opener may hand to other programs. URLs are parsed, never prefix-matched.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrova::config {

struct UrlParts {
    std::string scheme; // as written
    bool has_authority = false;
    std::string userinfo;
    std::string host;
    std::optional<unsigned> port;
    std::string path;
    std::string query;
    std::string fragment;
};

// Splits an absolute URL. Refuses control characters, spaces and backslashes
// anywhere (browsers and handlers disagree on what those mean).
std::optional<UrlParts> parse_url(std::string_view url);

// "scheme://host[:port]" of an absolute URL with an authority.
std::optional<std::string> origin_of(std::string_view url);

// True when `url` is served from exactly `origin`.
bool has_origin(std::string_view url, std::string_view origin);

// The opener's allow-list: any https URL, any steam URL, and the local
// development API (port 3000) under /auth/, /shop/ and /files/.
// Refused besides: upper-case schemes, credentials in the authority, and
// development paths with dot segments (plain or percent-encoded).
bool opener_allows(std::string_view url);

} // namespace kestrova::config
