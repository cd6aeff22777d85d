/*
 * Builds download URLs. pack_base_url joins a base and a pack name with exactly one slash.
 * file_url appends each slash-separated segment of a path to that base, escaping the segment but
 * keeping the separators.
 */
#include "assets/download_urls.hpp"

namespace kestrova::assets {

std::string pack_base_url(std::string_view baseUrl, std::string_view pack) {
    // Every trailing slash is dropped, so a base of "b//" with pack "p" still gives "b/p".
    while (!baseUrl.empty() && baseUrl.back() == '/') {
        baseUrl.remove_suffix(1);
    }
    std::string url(baseUrl);
    url += '/';
    url += pack;
    return url;
}

std::string percent_encode(std::string_view segment) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(segment.size() * 3);
    for (char c : segment) {
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            // High nibble then low: a space (0x20) becomes "%20".
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

std::string file_url(std::string_view packBaseUrl, std::string_view path) {
    std::string url(packBaseUrl);
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        url += '/';
        // An npos count takes the rest of the path. "a b/c.txt" appends "/a%20b" then "/c.txt",
        // and a leading or doubled slash yields an empty segment after a lone "/".
        url += percent_encode(path.substr(start, slash == std::string_view::npos ? slash : slash - start));
        if (slash == std::string_view::npos) {
            return url;
        }
        start = slash + 1;
    }
}

} // namespace kestrova::assets
