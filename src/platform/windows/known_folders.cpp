/*
 * Resolves the current user's local or roaming application-data folder through the shell and joins
 * the launcher's own subfolder onto it; a failed or empty lookup gives no path.
 */
#include "platform/known_folders.hpp"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

namespace kestrova::platform {

std::optional<std::filesystem::path> app_folder(KnownFolder folder) {
    // Any folder other than LocalData takes the roaming one.
    const KNOWNFOLDERID& id = folder == KnownFolder::LocalData ? FOLDERID_LocalAppData : FOLDERID_RoamingAppData;
    wchar_t* path = nullptr;
    const HRESULT found = ::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path);
    std::optional<std::filesystem::path> result;
    if (SUCCEEDED(found) && path != nullptr && *path != L'\0') {
        result = std::filesystem::path(path) / L"com.kestrova.launcher";
    }
    ::CoTaskMemFree(path);
    return result;
}

} // namespace kestrova::platform
