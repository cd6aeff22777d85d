// The interface's files, embedded in the executable brotli-compressed and
// served under the app origin.
#pragma once

#include "common/result.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kestrova::config {

struct EmbeddedFile {
    std::string_view path; // absolute: "/index.html", "/assets/…"
    const std::uint8_t* compressed;
    std::size_t compressed_size;
};

// The files built into this executable (generated at build time).
std::span<const EmbeddedFile> embedded_interface();

// Looks a request path up ("/" means the entry document).
const EmbeddedFile* find_embedded(std::span<const EmbeddedFile> files, std::string_view path);

Result<std::string, std::string> decompress(const EmbeddedFile& file);

// Content type answered for a file, by extension.
std::string_view content_type_for(std::string_view path);

} // namespace kestrova::config
