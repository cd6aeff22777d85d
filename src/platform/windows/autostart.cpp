#include "platform/autostart.hpp"

#include "config/app_config.hpp"
#include "platform/windows/wide_text.hpp"

#include <windows.h>

namespace kestrova::platform {
namespace {

// Both keys sit under `location` in the current user's hive.
std::wstring run_key(const std::string& location) {
    return windows::widen(location) + L"\\Run";
}
std::wstring approval_key(const std::string& location) {
    return windows::widen(location) + L"\\Explorer\\StartupApproved\\Run";
}

const std::wstring& value_name() {
    static const std::wstring name = windows::widen(config::product_name);
    return name;
}

std::string failure(const std::wstring& key, LSTATUS status) {
    return "HKEY_CURRENT_USER\\" + windows::narrow(key) + ": " +
           windows::error_message(static_cast<unsigned long>(status));
}

// The shell's start-up list keeps one REG_BINARY per Run entry it has seen
// switched: 12 bytes, the first a flag word whose lowest bit set means "off"
// (02 or 06 when on, 03 or 07 when off), then the time of switching it off.
// No value means the user never touched it: on.
constexpr BYTE approved_on[12] = {0x02};

Result<bool, std::string> switched_off(const std::wstring& key) {
    BYTE data[64] = {};
    DWORD size = sizeof(data);
    DWORD type = REG_NONE;
    LSTATUS status =
        RegGetValueW(HKEY_CURRENT_USER, key.c_str(), value_name().c_str(), RRF_RT_ANY, &type, data, &size);
    if (status == ERROR_FILE_NOT_FOUND) {
        return false;
    }
    if (status == ERROR_MORE_DATA) {
        // Longer than the shell writes: only its first byte matters.
        std::string buffer(size, '\0');
        status = RegGetValueW(HKEY_CURRENT_USER, key.c_str(), value_name().c_str(), RRF_RT_ANY, &type,
                              buffer.data(), &size);
        data[0] = size > 0 ? static_cast<BYTE>(buffer[0]) : 0;
    }
    if (status != ERROR_SUCCESS) {
        return fail(failure(key, status));
    }
    return type == REG_BINARY && size > 0 && (data[0] & 1) != 0;
}

} // namespace

std::string Autostart::default_location() {
    return "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
}

Result<void, std::string> Autostart::enable() const {
    const std::wstring command = L"\"" + windows::widen(executable_) + L"\" --autostart";
    const std::wstring run = run_key(location_);
    LSTATUS status =
        RegSetKeyValueW(HKEY_CURRENT_USER, run.c_str(), value_name().c_str(), REG_SZ, command.c_str(),
                        static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
    if (status != ERROR_SUCCESS) {
        return fail(failure(run, status));
    }
    // Turning it on in the launcher overrides an earlier "off" in the shell's
    // start-up list, as turning it on there would.
    const std::wstring approval = approval_key(location_);
    auto off = switched_off(approval);
    if (!off) {
        return fail(off.error());
    }
    if (*off) {
        status = RegSetKeyValueW(HKEY_CURRENT_USER, approval.c_str(), value_name().c_str(), REG_BINARY,
                                 approved_on, sizeof(approved_on));
        if (status != ERROR_SUCCESS) {
            return fail(failure(approval, status));
        }
    }
    return {};
}

Result<void, std::string> Autostart::disable() const {
    // The shell's record of the entry goes with it.
    for (const std::wstring& key : {run_key(location_), approval_key(location_)}) {
        const LSTATUS status = RegDeleteKeyValueW(HKEY_CURRENT_USER, key.c_str(), value_name().c_str());
        if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
            return fail(failure(key, status));
        }
    }
    return {};
}

Result<bool, std::string> Autostart::is_enabled() const {
    const std::wstring run = run_key(location_);
    const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, run.c_str(), value_name().c_str(), RRF_RT_ANY,
                                        nullptr, nullptr, nullptr);
    if (status == ERROR_FILE_NOT_FOUND) {
        return false;
    }
    if (status != ERROR_SUCCESS) {
        return fail(failure(run, status));
    }
    auto off = switched_off(approval_key(location_));
    if (!off) {
        return fail(off.error());
    }
    return !*off;
}

} // namespace kestrova::platform
