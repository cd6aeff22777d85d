// Installs a verified launcher update on Windows: the release's installer is
// started in passive mode (progress shown, nothing asked); it waits for this
// launcher to end, installs over it and starts the new version.
#pragma once

#include "platform/package_installer.hpp"

#include <string>

namespace kestrova::platform {

// The uninstall entry the installer writes, under HKEY_CURRENT_USER.
inline constexpr const wchar_t* launcher_uninstall_key =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\com.kestrova.launcher";

class NsisInstaller final : public PackageInstaller {
  public:
    explicit NsisInstaller(std::wstring uninstall_key = launcher_uninstall_key);

    // DisplayVersion of the uninstall entry.
    Result<std::optional<std::string>, std::string> installed_version() override;
    // The installer writes the semantic version itself: semantic ordering.
    Result<bool, std::string> is_newer(const std::string& version, const std::string& installed) override;
    // Starts the installer and answers EndProcess: it cannot replace a running launcher.
    Result<AfterInstall, std::string> install(const VerifiedRelease& release) override;

  private:
    std::wstring uninstall_key_;
};

} // namespace kestrova::platform
