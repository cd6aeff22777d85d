/*
 * Text helpers for hex digests: comparing a computed lower-case digest with a listed one, and
 * producing lower-case hex.
 */
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrova::assets {

// Manifests may write digests in upper case; what we compute is lower case.
inline bool same_digest(std::string_view computed, std::string_view listed) {
    // Only `listed` is folded to lower case, so `computed` must already be lower case; characters
    // other than A to F are compared as they are.
    if (computed.size() != listed.size()) {
        return false;
    }
    for (std::size_t i = 0; i < computed.size(); ++i) {
        char c = listed[i];
        if (c >= 'A' && c <= 'F') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (computed[i] != c) {
            return false;
        }
    }
    return true;
}

inline std::string hex_lower(const unsigned char* bytes, std::size_t size) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex(2 * size, '0');
    for (std::size_t i = 0; i < size; ++i) {
        // High nibble first: the byte 0x3A becomes "3a".
        hex[2 * i] = kHex[bytes[i] >> 4];
        hex[2 * i + 1] = kHex[bytes[i] & 0x0F];
    }
    return hex;
}

inline std::string lower_digest(std::string digest) {
    std::string out(std::move(digest));
    for (char& c : out) {
        if (c >= 'A' && c <= 'F') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

} // namespace kestrova::assets
