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
    std::optional<std::string> userinfo; // present when the authority has an "@", even empty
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

// The form of `url` handed to the system's handler. Steam takes its launch
// arguments in the URL as written, spaces included, which a URL cannot carry:
// in a steam URL, spaces, other characters that URLs never hold and bytes
// outside ASCII are percent-encoded. Control characters and backslashes are
// left for the allow-list to refuse; other URLs are returned as they are.
std::string opener_form(std::string_view url);

// Longer URLs are never handed to another program.
inline constexpr std::size_t max_opened_url_length = 4096;
inline constexpr const char* url_too_long_text = "Lien trop long (4096 caractères au plus)";

// Why the opener refuses `url` (nothing when it may be opened). A refused URL
// is echoed back shortened: the reply must not carry whatever the page sent.
std::optional<std::string> opener_refusal(std::string_view url);

} // namespace kestrova::config
