// The three naming rules applied to everything that comes from a manifest or a
// request before it can become part of a path.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace kestrova::assets {

// 1-64 chars, [A-Za-z0-9] then [A-Za-z0-9._-]: always one non-hidden path component.
bool valid_identifier(std::string_view text);

// Relative "/"-separated path, 1-512 UTF-8 bytes, no "\\", ":", control
// characters, empty or dot-leading segment.
bool valid_manifest_path(std::string_view text);

// Why a valid manifest path cannot exist on a Windows file system, or nothing:
// a reserved device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9, with or without
// an extension), a segment ending in a dot or a space, or one of <>"|?*.
// A pack is installed on the players' Windows, so this holds on every system.
std::optional<std::string_view> windows_name_problem(std::string_view path);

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
