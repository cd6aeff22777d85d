/*
 * Parses absolute URLs into parts and applies the shell's URL rules to them. parse_url splits off
 * the scheme, fragment, query, authority and path by hand, lower-casing only the host. origin_of
 * and has_origin build on it, and opener_allows applies the opener's allow-list to the parsed
 * parts. opener_form rewrites steam URLs before they are handed off. opener_refusal turns a
 * refusal into a shortened message, checking length first so an over-long URL gets its own text.
 */
#include "config/url_rules.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace kestrova::config {
namespace {

bool is_scheme_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
}

bool has_forbidden_char(std::string_view url) {
    return std::any_of(url.begin(), url.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        // Every byte at or below 0x20 (controls and space) is refused, as are DEL and the
        // backslash.
        return u <= 0x20 || u == 0x7f || c == '\\';
    });
}

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// A path segment that means "this folder" or "the parent", also when written
// with percent-encoded dots ("%2e", "%2E").
bool is_dot_segment(std::string_view segment) {
    std::string decoded;
    for (std::size_t i = 0; i < segment.size(); ++i) {
        // Only "%2e" is decoded, in either case: "%2e%2E" and "%2e." both become "..", while other
        // escapes stay as written.
        if (segment[i] == '%' && i + 2 < segment.size() && lower(segment.substr(i, 3)) == "%2e") {
            decoded += '.';
            i += 2;
        } else {
            decoded += segment[i];
        }
    }
    return decoded == "." || decoded == "..";
}

bool has_dot_segment(std::string_view path) {
    std::size_t start = 0;
    // The <= bound also visits the empty segment after a trailing slash; "/auth/.." splits into
    // "", "auth" and "..".
    while (start <= path.size()) {
        auto end = path.find('/', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        if (is_dot_segment(path.substr(start, end - start))) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

} // namespace

std::optional<UrlParts> parse_url(std::string_view url) {
    // Empty input and any forbidden byte are refused before splitting, so no later step sees
    // spaces or backslashes.
    if (url.empty() || has_forbidden_char(url)) {
        return std::nullopt;
    }
    auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || std::isalpha(static_cast<unsigned char>(url[0])) == 0) {
        return std::nullopt;
    }
    UrlParts parts;
    parts.scheme = std::string(url.substr(0, colon));
    // The scheme is kept as written, so "HTTPS" stays upper case and fails the later exact
    // comparisons with "https".
    if (!std::all_of(parts.scheme.begin(), parts.scheme.end(), is_scheme_char)) {
        return std::nullopt;
    }
    std::string_view rest = url.substr(colon + 1);

    // The fragment is split off before the query, so a '?' after '#' belongs to the fragment:
    // "a:b#c?d" gives fragment "c?d" and an empty query.
    if (auto hash = rest.find('#'); hash != std::string_view::npos) {
        parts.fragment = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    if (auto question = rest.find('?'); question != std::string_view::npos) {
        parts.query = std::string(rest.substr(question + 1));
        rest = rest.substr(0, question);
    }
    if (rest.substr(0, 2) == "//") {
        parts.has_authority = true;
        rest = rest.substr(2);
        auto slash = rest.find('/');
        std::string_view authority = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
        if (auto at = authority.rfind('@'); at != std::string_view::npos) {
            parts.userinfo = std::string(authority.substr(0, at));
            authority = authority.substr(at + 1);
        }
        std::string_view host = authority;
        // A bracketed literal keeps its brackets in host, and anything after ']' other than a port
        // is refused.
        if (!authority.empty() && authority.front() == '[') {
            auto close = authority.find(']');
            if (close == std::string_view::npos) {
                return std::nullopt;
            }
            host = authority.substr(0, close + 1);
            authority = authority.substr(close + 1);
            if (!authority.empty() && authority.front() != ':') {
                return std::nullopt;
            }
        } else {
            auto port_colon = authority.find(':');
            host = authority.substr(0, port_colon);
            authority = port_colon == std::string_view::npos ? std::string_view{} : authority.substr(port_colon);
        }
        if (!authority.empty()) { // ":port"
            std::string_view digits = authority.substr(1);
            // At most five digits keeps stoul in range before the 65535 check: "99999" parses and
            // is then refused, and ":" alone is refused too.
            if (digits.empty() || digits.size() > 5 ||
                !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                return std::nullopt;
            }
            auto port = static_cast<unsigned>(std::stoul(std::string(digits)));
            if (port > 65535) {
                return std::nullopt;
            }
            parts.port = port;
        }
        // Only the host is lower-cased. Without an authority the host stays empty and the whole
        // remainder is the path, such as "opaque" in "mailto:opaque".
        parts.host = lower(host);
    }
    parts.path = std::string(rest);
    return parts;
}

std::optional<std::string> origin_of(std::string_view url) {
    auto parts = parse_url(url);
    if (!parts || !parts->has_authority || parts->host.empty()) {
        return std::nullopt;
    }
    std::string origin = lower(parts->scheme) + "://" + parts->host;
    if (parts->port) {
        origin += ":" + std::to_string(*parts->port);
    }
    return origin;
}

bool has_origin(std::string_view url, std::string_view origin) {
    auto actual = origin_of(url);
    // This is an exact string comparison, so the expected origin must be in the same normalised
    // form.
    return actual && *actual == origin;
}

bool opener_allows(std::string_view url) {
    auto parts = parse_url(url);
    // The length cap and userinfo check come first, so any URL with '@' in its authority is
    // refused whatever its scheme.
    if (url.size() > max_opened_url_length || !parts || !parts->has_authority || parts->userinfo) {
        return false;
    }
    if (parts->scheme == "https") {
        return !parts->host.empty();
    }
    // steam URLs only need an authority; their host, port and path are not checked here.
    if (parts->scheme == "steam") {
        return true;
    }
    if (parts->scheme == "http") {
        bool local = parts->host == "localhost" || parts->host == "127.0.0.1";
        if (!local || parts->port != 3000u || has_dot_segment(parts->path)) {
            return false;
        }
        // Prefixes are matched on the raw path after dot segments were refused, so "/auth/../x"
        // cannot leave them; "/auth" alone does not match.
        constexpr std::array<std::string_view, 3> prefixes{"/auth/", "/shop/", "/files/"};
        return std::any_of(prefixes.begin(), prefixes.end(),
                           [&](std::string_view p) { return std::string_view(parts->path).starts_with(p); });
    }
    return false;
}

std::string opener_form(std::string_view url) {
    if (!url.starts_with("steam:")) {
        return std::string(url);
    }
    // These bytes, and bytes from 0x80 up, become "%XX" with upper-case hex: a space becomes "%20"
    // and 0xC3 becomes "%C3". '%' itself is kept, so existing escapes pass through.
    constexpr std::string_view never_in_urls = " \"<>^`{|}";
    constexpr std::string_view hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(url.size());
    for (char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 || never_in_urls.find(c) != std::string_view::npos) {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<std::string> opener_refusal(std::string_view url) {
    // This is checked before opener_allows, so an over-long URL is not echoed at all.
    if (url.size() > max_opened_url_length) {
        return std::string(url_too_long_text);
    }
    if (opener_allows(url)) {
        return std::nullopt;
    }
    // A refused URL of up to 80 bytes is echoed in full; longer ones are cut to at most 80 bytes
    // plus an ellipsis.
    constexpr std::size_t echoed = 80;
    if (url.size() <= echoed) {
        return "Not allowed to open URL " + std::string(url);
    }
    std::size_t cut = echoed;
    // Backs up while url[cut] is a UTF-8 continuation byte, so the cut falls before a character's
    // first byte and no partial sequence is echoed.
    while (cut > 0 && (static_cast<unsigned char>(url[cut]) & 0xC0) == 0x80) {
        --cut; // not inside a UTF-8 sequence
    }
    return "Not allowed to open URL " + std::string(url.substr(0, cut)) + "…";
}

} // namespace kestrova::config
