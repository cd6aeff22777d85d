#include "assets/rules.hpp"

namespace kestrova::assets {

namespace {

bool ascii_alnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool ascii_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

} // namespace

bool valid_identifier(std::string_view text) {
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

} // namespace kestrova::assets
