/*
 * Formats the digest as lower-case hex, two characters per byte with the high half first, so 32
 * bytes give 64 characters.
 */
#include "common/sha256.hpp"

namespace kestrova {

std::string Sha256::hex_digest() {
    static constexpr char kHex[] = "0123456789abcdef";
    const Digest bytes = digest();
    std::string text(bytes.size() * 2, '0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        text[2 * i] = kHex[bytes[i] >> 4];
        text[2 * i + 1] = kHex[bytes[i] & 0x0F];
    }
    return text;
}

} // namespace kestrova
