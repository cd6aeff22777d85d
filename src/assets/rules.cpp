/*
 * Implements the naming checks on manifest and request strings, plus case-insensitive hashing and
 * equality of UTF-8 paths. The identifier, path and digest checks walk bytes against fixed
 * character rules. The Windows check splits the path on slashes and tests each segment. Hash and
 * equality both decode code points through next_upper, so any two paths the equality accepts get
 * the same hash.
 */
#include "assets/rules.hpp"

#include "platform/files.hpp"

#include <algorithm>
#include <string>

namespace kestrova::assets {

namespace {

bool ascii_alnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool ascii_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The code point that starts at text[at], upper-cased, and moves `at` past it.
// A byte that starts no well-formed sequence stands for itself.
char32_t next_upper(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80) {
        return static_cast<char32_t>(lead >= 'a' && lead <= 'z' ? lead - ('a' - 'A') : lead);
    }
    // Length comes from the lead byte: 0xF0 and above means 4 bytes, 0xE0 means 3, 0xC0 means 2. A
    // stray continuation byte (0x80..0xBF) gets length 1 and is returned as it is.
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // A sequence cut short by the end of the text also returns the lead byte alone, with `at`
    // moved past that byte only.
    if (length == 1 || at + length - 1 > text.size()) {
        return lead;
    }
    // The mask keeps the lead byte's payload bits. For length 2, 0x7F >> 2 is 0x1F, so lead 0xC3
    // gives 0x03. With continuation byte 0xA9, the point becomes (0x03 << 6) | 0x29 = 0xE9.
    auto point = static_cast<char32_t>(lead & (0x7F >> length));
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i - 1]);
        if ((next & 0xC0) != 0x80) {
            return lead;
        }
        point = (point << 6) | (next & 0x3F);
    }
    // Only a well-formed sequence moves `at` past its continuation bytes.
    at += length - 1;
    // NTFS's case table covers the Basic Multilingual Plane only.
    if (point > 0xFFFF) {
        return point;
    }
    return files::name_upper(point);
}

} // namespace

bool valid_identifier(std::string_view text) {
    // The 64 limit counts bytes, and the first character must be a letter or digit, so no
    // identifier starts with a dot.
    if (text.empty() || text.size() > 64 || !ascii_alnum(text.front())) {
        return false;
    }
    for (char c : text.substr(1)) {
        if (!ascii_alnum(c) && c != '.' && c != '_' && c != '-') {
            return false;
        }
    }
    return true;
}

bool valid_manifest_path(std::string_view text) {
    if (text.empty() || text.size() > 512) {
        return false;
    }
    // The flag is true at the start and after each slash, so one flag catches an empty segment, a
    // dot-leading segment and a trailing slash.
    bool segmentStart = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F || text[i] == '\\' || text[i] == ':') {
            return false;
        }
        // U+0080..U+009F (C1 controls) are encoded as C2 80..C2 9F.
        if (byte == 0xC2 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x80 && next <= 0x9F) {
                return false;
            }
        }
        if (text[i] == '/') {
            if (segmentStart) {
                return false; // leading or doubled slash
            }
            segmentStart = true;
            continue;
        }
        if (segmentStart && text[i] == '.') {
            return false; // ".", ".." and hidden names
        }
        segmentStart = false;
    }
    return !segmentStart; // no trailing slash
}

namespace {

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; }

bool reserved_device_name(std::string_view segment) {
    // The part before the first dot names the device, whatever follows.
    std::string_view base = segment.substr(0, segment.find('.'));
    // Trailing spaces are dropped too, so "CON .txt" and "nul " both count as reserved.
    while (!base.empty() && base.back() == ' ') {
        base.remove_suffix(1);
    }
    std::string upper;
    for (char c : base) {
        upper += ascii_upper(c);
    }
    if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL") {
        return true;
    }
    // The digit must be 1 to 9, so COM0 and LPT0 pass.
    return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) && upper[3] >= '1' &&
           upper[3] <= '9';
}

} // namespace

std::optional<std::string_view> windows_name_problem(std::string_view path) {
    // The forbidden characters are searched for once over the whole path, not per segment.
    if (path.find_first_of("<>\"|?*") != std::string_view::npos) {
        return "caractère interdit";
    }
    // Allowing start == size lets the loop visit the last segment; after it, start becomes size +
    // 1 and the loop ends.
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, end - start);
        if (!segment.empty() && (segment.back() == '.' || segment.back() == ' ')) {
            return "nom terminé par un point ou une espace";
        }
        if (reserved_device_name(segment)) {
            return "nom réservé";
        }
        start = end + 1;
    }
    return std::nullopt;
}

bool valid_sha256_hex(std::string_view text) {
    if (text.size() != 64) {
        return false;
    }
    for (char c : text) {
        if (!ascii_hex(c)) {
            return false;
        }
    }
    return true;
}

std::size_t CaseInsensitivePathHash::operator()(std::string_view path) const {
    std::size_t hash = 14695981039346656037ULL; // FNV-1a over the upper-cased code points
    for (std::size_t at = 0; at < path.size();) {
        // The whole code point is mixed in, not its bytes, so "é" and "É" fold to one value and
        // give one hash.
        hash = (hash ^ next_upper(path, at)) * 1099511628211ULL;
    }
    return hash;
}

bool CaseInsensitivePathEqual::operator()(std::string_view a, std::string_view b) const {
    std::size_t atA = 0;
    std::size_t atB = 0;
    while (atA < a.size() && atB < b.size()) {
        if (next_upper(a, atA) != next_upper(b, atB)) {
            return false;
        }
    }
    // Both texts must be used up: "ab" and "abc" match until "ab" runs out, then atB stops at 2 of
    // 3, so they differ.
    return atA == a.size() && atB == b.size();
}

} // namespace kestrova::assets
