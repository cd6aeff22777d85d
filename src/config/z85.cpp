/*
 * Converts between bytes and Z85 text, turning each four bytes into five characters. Encoding
 * reads each group as a big-endian 32-bit value and writes its base-85 digits, most significant
 * first. Decoding looks characters up in a table built at compile time and reverses this. Both
 * refuse lengths that are not whole groups, and decoding also refuses characters outside the
 * alphabet and groups above 32 bits.
 */
#include "config/z85.hpp"

#include <array>

namespace kestrova::config {
namespace {

constexpr std::string_view alphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";

// Bytes not in the alphabet map to -1, which z85_decode treats as invalid.
constexpr std::array<int, 256> decoder_table() {
    std::array<int, 256> table{};
    for (auto& v : table) {
        v = -1;
    }
    for (std::size_t i = 0; i < alphabet.size(); ++i) {
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<int>(i);
    }
    return table;
}

constexpr auto decoder = decoder_table();

} // namespace

std::optional<std::string> z85_encode(std::span<const std::uint8_t> data) {
    if (data.size() % 4 != 0) {
        return std::nullopt;
    }
    std::string out;
    out.reserve(data.size() / 4 * 5);
    for (std::size_t i = 0; i < data.size(); i += 4) {
        std::uint32_t value = (std::uint32_t{data[i]} << 24) | (std::uint32_t{data[i + 1]} << 16) |
                              (std::uint32_t{data[i + 2]} << 8) | std::uint32_t{data[i + 3]};
        char block[5];
        // Digits fill from the right: the least significant base-85 digit is computed first and
        // stored last.
        for (int k = 4; k >= 0; --k) {
            block[k] = alphabet[value % 85];
            value /= 85;
        }
        out.append(block, 5);
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> z85_decode(std::string_view text) {
    if (text.size() % 5 != 0) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 5 * 4);
    for (std::size_t i = 0; i < text.size(); i += 5) {
        // A 64-bit value is used because five digits reach 85^5 - 1 = 4437053124, above the 32-bit
        // maximum; such groups are refused by the check below.
        std::uint64_t value = 0;
        for (std::size_t k = 0; k < 5; ++k) {
            int digit = decoder[static_cast<unsigned char>(text[i + k])];
            if (digit < 0) {
                return std::nullopt;
            }
            value = value * 85 + static_cast<std::uint64_t>(digit);
        }
        if (value > 0xffffffffULL) {
            return std::nullopt;
        }
        for (int shift = 24; shift >= 0; shift -= 8) {
            out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xff));
        }
    }
    return out;
}

} // namespace kestrova::config
