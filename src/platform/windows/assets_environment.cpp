/*
 * Builds the Windows assets context: the local app-data folder, a Steam path read from the current
 * user's registry only when asked, and a backoff that returns the nominal delay unchanged.
 */
#include "assets/context.hpp"
#include "platform/known_folders.hpp"
#include "platform/windows/steam_registry.hpp"

namespace kestrova::assets {

AssetsContext AssetsContext::from_environment() {
    AssetsContext context;
    context.appDataDir = platform::app_folder(platform::KnownFolder::LocalData);
    context.steamPath = [] { return read_steam_path(HKEY_CURRENT_USER, L"Software\\Valve\\Steam"); };
    context.backoff = [](std::chrono::milliseconds nominal) { return nominal; };
    return context;
}

} // namespace kestrova::assets
