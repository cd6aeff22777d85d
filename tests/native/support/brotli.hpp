// Brotli-compresses a text the way the build embeds interface files.
#pragma once

#include <brotli/encode.h>
#include <cstdint>
#include <string>
#include <vector>

namespace kestrova::testing_support {

inline std::vector<std::uint8_t> brotli_compress(const std::string& text) {
    std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
    std::size_t size = out.size();
    BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, text.size(),
                          reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data());
    out.resize(size);
    return out;
}

} // namespace kestrova::testing_support
