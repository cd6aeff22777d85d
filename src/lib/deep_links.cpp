/*
 * Reads the start arguments. A single argument that parses as a URL of the configured scheme is
 * returned unchanged as the deep link, and the autostart flag must match exactly.
 */
#include "lib/deep_links.hpp"

#include "config/app_config.hpp"
#include "config/url_rules.hpp"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace kestrova {
namespace {

// URL schemes compare without regard to letter case.
bool same_scheme(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

std::optional<std::string> deep_link_from_arguments(const std::vector<std::string>& args) {
    // Two or more arguments yield no link, even when one of them is a link.
    if (args.size() != 1) {
        return std::nullopt;
    }
    auto url = config::parse_url(args.front());
    // An upper-case spelling of the scheme still matches, since same_scheme ignores letter case.
    if (!url || !same_scheme(url->scheme, config::url_scheme)) {
        return std::nullopt;
    }
    return args.front();
}

bool has_autostart_flag(const std::vector<std::string>& args) {
    return std::find(args.begin(), args.end(), "--autostart") != args.end();
}

} // namespace kestrova
