/*
 * Reads the launcher's installed version from its uninstall entry under the current user's hive,
 * orders versions semantically, and starts a verified installer without waiting for it.
 * installed_version asks for the value's byte size first, then reads into a zeroed buffer. install
 * answers EndProcess so the caller ends this launcher.
 */
#include "platform/windows/nsis_installer.hpp"

#include "platform/windows/wide_text.hpp"
#include "update/semver.hpp"

#include <vector>
#include <windows.h>

namespace kestrova::platform {

NsisInstaller::NsisInstaller(std::wstring uninstall_key) : uninstall_key_(std::move(uninstall_key)) {}

Result<std::optional<std::string>, std::string> NsisInstaller::installed_version() {
    DWORD size = 0;
    LSTATUS status = ::RegGetValueW(HKEY_CURRENT_USER, uninstall_key_.c_str(), L"DisplayVersion",
                                    RRF_RT_REG_SZ, nullptr, nullptr, &size);
    // A missing key or value is no error: nothing is installed yet.
    if (status == ERROR_FILE_NOT_FOUND) {
        return std::optional<std::string>();
    }
    // One zero unit beyond the reported byte count keeps the text terminated for narrow.
    std::vector<wchar_t> text(size / sizeof(wchar_t) + 1, L'\0');
    // Any other first-call failure skips the read and is reported below.
    if (status == ERROR_SUCCESS) {
        status = ::RegGetValueW(HKEY_CURRENT_USER, uninstall_key_.c_str(), L"DisplayVersion", RRF_RT_REG_SZ,
                                nullptr, text.data(), &size);
    }
    if (status != ERROR_SUCCESS) {
        return fail("version installée illisible : " +
                    windows::error_message(static_cast<unsigned long>(status)));
    }
    return std::optional<std::string>(windows::narrow(text.data()));
}

Result<bool, std::string> NsisInstaller::is_newer(const std::string& version, const std::string& installed) {
    auto offered = update::parse_version(version);
    if (!offered) {
        return fail(offered.error());
    }
    auto present = update::parse_version(installed);
    if (!present) {
        return fail("version installée illisible : " + present.error());
    }
    // Equal versions give false: only a strictly newer release counts.
    return update::compare(*offered, *present) > 0;
}

Result<AfterInstall, std::string> NsisInstaller::install(const VerifiedRelease& release) {
    const std::wstring program = release.artefact.wstring();
    std::wstring command = L"\"" + program + L"\" /P";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // Nothing inherited; started from the user-only folder the artefact is held in.
    if (!::CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          release.artefact.parent_path().c_str(), &startup, &process)) {
        return fail("installation impossible : l'installateur n'a pas démarré (" +
                    windows::error_message(::GetLastError()) + ")");
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    // Both handles are closed without waiting, since the installer itself waits for this process
    // to end.
    return AfterInstall::EndProcess;
}

} // namespace kestrova::platform
