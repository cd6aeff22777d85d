// Reading back what the launcher wrote to the current user's registry.
#pragma once

#include <optional>
#include <string>
#include <vector>
#include <windows.h>

namespace kestrova::test {

struct RegistryValue {
    DWORD type = REG_NONE;
    std::vector<BYTE> data;

    std::wstring text() const {
        std::wstring value(reinterpret_cast<const wchar_t*>(data.data()), data.size() / sizeof(wchar_t));
        if (!value.empty() && value.back() == L'\0') {
            value.pop_back();
        }
        return value;
    }
};

// Nothing when the key or the value does not exist. `name` nullptr: the default value.
inline std::optional<RegistryValue> read_value(const std::wstring& key, const wchar_t* name) {
    DWORD size = 0;
    DWORD type = REG_NONE;
    // RRF_NOEXPAND: read the value as it is stored.
    const DWORD flags = RRF_RT_ANY | RRF_NOEXPAND;
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, flags, &type, nullptr, &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    RegistryValue value{type, std::vector<BYTE>(size)};
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, flags, &type, value.data.data(), &size) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    value.data.resize(size);
    return value;
}

} // namespace kestrova::test
