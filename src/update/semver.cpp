/*
 * Parses semantic version text into a Version and orders two versions by precedence. parse_version
 * splits off build metadata at the first '+', then the pre-release at the first '-', and then
 * requires exactly three numeric core parts. compare and compare_identifier rely on the
 * leading-zero rules that parse_version enforces.
 */
#include "update/semver.hpp"

#include <algorithm>
#include <charconv>
#include <tuple>

namespace kestrova::update {
namespace {

// Always yields at least one part, empty parts included: "" gives [""], and "1..2" gives ["1", "",
// "2"].
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        auto end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

bool all_digits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_identifier(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
    });
}

// Numeric parts carry no leading zero ("01" is not a version number).
bool parse_number(std::string_view s, std::uint64_t& out) {
    if (!all_digits(s) || (s.size() > 1 && s[0] == '0')) {
        return false;
    }
    // from_chars fails on values that do not fit in 64 bits, so an oversized part is also refused.
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), out);
    return error == std::errc() && end == s.data() + s.size();
}

std::strong_ordering compare_identifier(const std::string& a, const std::string& b) {
    const bool a_numeric = all_digits(a);
    const bool b_numeric = all_digits(b);
    if (a_numeric && b_numeric) {
        // Equal-length digit strings compare as numbers; no leading zeros, so length decides first.
        if (a.size() != b.size()) {
            return a.size() <=> b.size();
        }
        return a.compare(b) <=> 0;
    }
    if (a_numeric != b_numeric) {
        // A numeric identifier sorts before an alphanumeric one. Two alphanumeric ones compare
        // byte by byte, so "RC" sorts before "rc".
        return a_numeric ? std::strong_ordering::less : std::strong_ordering::greater;
    }
    return a.compare(b) <=> 0;
}

} // namespace

Result<Version, std::string> parse_version(std::string_view text) {
    auto invalid = [&] { return fail("version invalide : « " + std::string(text) + " »"); };
    Version version;
    version.text = std::string(text);
    std::string_view rest = text;
    // The build part is cut first, so a '-' inside it, as in "1.0.0+b-1", starts no pre-release.
    // An empty build after '+' gives one empty part and is refused.
    if (auto plus = rest.find('+'); plus != std::string_view::npos) {
        auto build = split(rest.substr(plus + 1), '.');
        if (!std::all_of(build.begin(), build.end(), is_identifier)) {
            return invalid();
        }
        rest = rest.substr(0, plus);
    }
    if (auto dash = rest.find('-'); dash != std::string_view::npos) {
        // Splitting at the first '-' lets later dashes stay inside identifiers: "1.0.0-rc-1" has
        // the single identifier "rc-1". Refusing numeric identifiers with a leading zero keeps
        // compare_identifier's length test correct.
        for (auto id : split(rest.substr(dash + 1), '.')) {
            if (!is_identifier(id) || (all_digits(id) && id.size() > 1 && id[0] == '0')) {
                return invalid();
            }
            version.pre_release.emplace_back(id);
        }
        rest = rest.substr(0, dash);
    }
    auto core = split(rest, '.');
    if (core.size() != 3 || !parse_number(core[0], version.major) || !parse_number(core[1], version.minor) ||
        !parse_number(core[2], version.patch)) {
        return invalid();
    }
    return version;
}

std::strong_ordering compare(const Version& a, const Version& b) {
    if (auto c = std::tie(a.major, a.minor, a.patch) <=> std::tie(b.major, b.minor, b.patch); c != 0) {
        return c;
    }
    // When either side has no pre-release, two empty lists are equal, and otherwise the empty side
    // is greater, so 1.0.0 comes after 1.0.0-rc.1.
    if (a.pre_release.empty() || b.pre_release.empty()) {
        return b.pre_release.size() == a.pre_release.size() ? std::strong_ordering::equal
               : a.pre_release.empty()                      ? std::strong_ordering::greater
                                                            : std::strong_ordering::less;
    }
    const auto common = std::min(a.pre_release.size(), b.pre_release.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (auto c = compare_identifier(a.pre_release[i], b.pre_release[i]); c != 0) {
            return c;
        }
    }
    // When the identifiers are equal up to the shorter list, the longer list is greater:
    // 1.0.0-alpha comes before 1.0.0-alpha.1.
    return a.pre_release.size() <=> b.pre_release.size();
}

} // namespace kestrova::update
