/*
 * Registers a URL scheme for the current user by writing four string values under
 * Software\Classes\<scheme> in HKEY_CURRENT_USER, so the shell starts the given executable with
 * the address as its quoted argument.
 */
#include "platform/url_scheme_registration.hpp"

#include "platform/windows/wide_text.hpp"

#include <windows.h>

namespace kestrova::platform {

Result<void, std::string> register_url_scheme(const std::string& scheme, const std::string& executable) {
    const std::wstring root = L"Software\\Classes\\" + windows::widen(scheme);
    const std::wstring exe = windows::widen(executable);
    struct Value {
        std::wstring key;
        const wchar_t* name; // nullptr: the key's default value
        std::wstring data;
    };
    const Value values[] = {
        {root, nullptr, L"URL:" + windows::widen(scheme) + L" protocol"},
        {root, L"URL Protocol", L""},
        {root + L"\\DefaultIcon", nullptr, exe + L",0"},
        {root + L"\\shell\\open\\command", nullptr, L"\"" + exe + L"\" \"%1\""},
    };
    for (const auto& value : values) {
        // RegSetKeyValueW creates missing subkeys on the way; the byte count includes the
        // terminating NUL, e.g. "abc" gives (3 + 1) * 2 = 8 bytes.
        const LSTATUS status =
            RegSetKeyValueW(HKEY_CURRENT_USER, value.key.c_str(), value.name, REG_SZ, value.data.c_str(),
                            static_cast<DWORD>((value.data.size() + 1) * sizeof(wchar_t)));
        // Stops at the first failed write; values already written stay in the registry.
        if (status != ERROR_SUCCESS) {
            return fail("HKEY_CURRENT_USER\\" + windows::narrow(value.key) + ": " +
                        windows::error_message(static_cast<unsigned long>(status)));
        }
    }
    return {};
}

} // namespace kestrova::platform
