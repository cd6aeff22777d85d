/*
 * Opens the given registry key, reads its "SteamPath" value with a size query followed by a data
 * query, and returns the text tagged with its registry type, so callers decide how to treat
 * expandable or multi-string forms.
 */
#include "platform/windows/steam_registry.hpp"

#include "platform/windows/wide_text.hpp"

#include <vector>

namespace kestrova::assets {

std::optional<SteamPathValue> read_steam_path(HKEY root, const wchar_t* key) {
    HKEY opened = nullptr;
    if (::RegOpenKeyExW(root, key, 0, KEY_READ, &opened) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    DWORD type = 0;
    DWORD size = 0;
    std::vector<wchar_t> data;
    LSTATUS status = ERROR_MORE_DATA;
    // The value may grow between the two calls: ask again until it fits.
    while (status == ERROR_MORE_DATA) {
        status = ::RegQueryValueExW(opened, L"SteamPath", nullptr, &type, nullptr, &size);
        if (status != ERROR_SUCCESS) {
            break;
        }
        // One spare wide character beyond the reported byte count, zero-filled, so the buffer
        // always ends in a zero even when the value was stored without a terminating NUL.
        data.assign(size / sizeof(wchar_t) + 1, L'\0');
        status = ::RegQueryValueExW(opened, L"SteamPath", nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
    }
    ::RegCloseKey(opened);
    if (status != ERROR_SUCCESS) {
        return std::nullopt;
    }
    SteamPathValue value;
    switch (type) {
    case REG_SZ: value.kind = SteamPathValue::Kind::String; break;
    case REG_EXPAND_SZ: value.kind = SteamPathValue::Kind::ExpandableString; break;
    case REG_MULTI_SZ: value.kind = SteamPathValue::Kind::MultiString; break;
    default: value.kind = SteamPathValue::Kind::Other; break;
    }
    if (value.kind != SteamPathValue::Kind::Other) {
        // Only the bytes the last query reported are converted, so stored NULs stay in; values of
        // other types keep SteamPathValue's default data.
        value.data = windows::narrow(std::wstring_view(data.data(), size / sizeof(wchar_t)));
    }
    return value;
}

} // namespace kestrova::assets
