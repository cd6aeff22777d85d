// The three naming rules applied to everything that comes from a manifest or a
// request before it can become part of a path.
#pragma once

#include <cstddef>
#include <string_view>

namespace kestrova::assets {

// 1-64 chars, [A-Za-z0-9] then [A-Za-z0-9._-]: always one non-hidden path component.
bool valid_identifier(std::string_view text);

// Relative "/"-separated path, 1-512 UTF-8 bytes, no "\\", ":", control
// characters, empty or dot-leading segment.
bool valid_manifest_path(std::string_view text);

// Exactly 64 hexadecimal digits, either case.
bool valid_sha256_hex(std::string_view text);

// Paths compared as a case-insensitive file system (the players' Windows)
// compares names: letters of the Basic Multilingual Plane upper-cased, one
// code point at a time. For hash containers of UTF-8 paths.
struct CaseInsensitivePathHash {
    std::size_t operator()(std::string_view path) const;
};
struct CaseInsensitivePathEqual {
    bool operator()(std::string_view a, std::string_view b) const;
};

} // namespace kestrova::assets
