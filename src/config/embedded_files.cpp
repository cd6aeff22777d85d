/*
 * Serves the embedded interface files: find_embedded looks a request path up in the table,
 * decompress expands its Brotli data into a string, and content_type_for picks the MIME type from
 * the path's suffix.
 */
#include "config/embedded_files.hpp"

#include <algorithm>
#include <array>
#include <brotli/decode.h>
#include <utility>

namespace kestrova::config {

const EmbeddedFile* find_embedded(std::span<const EmbeddedFile> files, std::string_view path) {
    // An empty path or "/" means the index page. Other paths must match exactly, with no
    // normalisation, and the first match wins.
    if (path.empty() || path == "/") {
        path = "/index.html";
    }
    auto it = std::find_if(files.begin(), files.end(), [&](const EmbeddedFile& f) { return f.path == path; });
    return it == files.end() ? nullptr : &*it;
}

Result<std::string, std::string> decompress(const EmbeddedFile& file) {
    // Null allocator arguments make the decoder use its default allocation.
    BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    if (state == nullptr) {
        return fail(std::string("brotli decoder unavailable"));
    }
    std::string out;
    std::array<std::uint8_t, 65536> buffer{};
    std::size_t available_in = file.compressed_size;
    const std::uint8_t* next_in = file.compressed;
    BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
    // Each round decodes up to 64 KiB, and the loop continues only while the decoder reports a
    // full output buffer. Since all input is supplied at once, needing more input means the data
    // ends early, which leads to the corrupt-file error.
    while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
        std::size_t available_out = buffer.size();
        std::uint8_t* next_out = buffer.data();
        result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out, &next_out, nullptr);
        out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - available_out);
    }
    // Destroyed before the result is checked, so both the success and failure paths free it.
    BrotliDecoderDestroyInstance(state);
    if (result != BROTLI_DECODER_RESULT_SUCCESS) {
        return fail("corrupt embedded file " + std::string(file.path));
    }
    return out;
}

// Case-sensitive suffix match in table order, so "logo.PNG" or a path without a listed extension
// falls back to application/octet-stream.
std::string_view content_type_for(std::string_view path) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 15> types{{
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".svg", "image/svg+xml"},
        {".webp", "image/webp"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".ico", "image/x-icon"},
        {".woff2", "font/woff2"},
        {".woff", "font/woff"},
        {".txt", "text/plain; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".wav", "audio/wav"},
    }};
    for (const auto& [extension, type] : types) {
        if (path.ends_with(extension)) {
            return type;
        }
    }
    return "application/octet-stream";
}

} // namespace kestrova::config
