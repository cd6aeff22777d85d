// Where Steam says it is installed: the "SteamPath" value of its registry key.
#pragma once

#include "assets/discovery.hpp"

#include <optional>
#include <windows.h>

namespace kestrova::assets {

// The value "SteamPath" under `root`\`key`, as stored (UTF-8, NULs kept),
// typed as the registry types it; nothing when the key or the value is missing.
std::optional<SteamPathValue> read_steam_path(HKEY root, const wchar_t* key);

} // namespace kestrova::assets
