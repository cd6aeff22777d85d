// Finding the nanos world installation: the user's chosen folder, or Steam's
// own files (the Steam folder, its library list, the game's app manifest).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::assets {

// Where Steam says it is installed, as a registry-style value: the raw bytes,
// NULs included, and how they are typed.
struct SteamPathValue {
    enum class Kind { String, ExpandableString, MultiString, Other };
    Kind kind = Kind::String;
    std::string data;
};

// Answers Steam's installation folder value, or nothing when there is none.
using SteamPathSource = std::function<std::optional<SteamPathValue>()>;

// The folder named by a value: strings as stored (never expanded), multi-strings
// joined by line feeds, trailing NULs dropped; other kinds give nothing.
std::optional<std::string> steam_path_text(const SteamPathValue& value);

std::optional<std::filesystem::path> find_game_dir(const std::optional<std::string>& custom,
                                                   const SteamPathSource& steamPath);
bool is_game_dir(const std::filesystem::path& path);
std::filesystem::path pack_dir(const std::filesystem::path& gameDir, const std::string& pack);

// Shallow line scanner of Steam's text files: the values of `key` (ASCII case
// ignored) at any depth, in file order.
std::vector<std::string> vdf_values(std::string_view text, std::string_view key);

// Unicode white space removed at both ends.
std::string trim_unicode_space(std::string_view text);
bool valid_utf8(std::string_view text);
// Malformed sequences replaced by U+FFFD.
std::string lossy_utf8(std::string_view text);

} // namespace kestrova::assets
