// The user's folders where the launcher keeps its files, each with the
// subfolder named after the application identifier "com.kestrova.launcher".
#pragma once

#include <filesystem>
#include <optional>

namespace kestrova::platform {

enum class KnownFolder {
    LocalData,   // stays on this machine: asset indexes, locks, web view storage
    RoamingData, // follows the user: the window position
};

// Nothing when the system cannot say where the folder is.
std::optional<std::filesystem::path> app_folder(KnownFolder folder);

} // namespace kestrova::platform
