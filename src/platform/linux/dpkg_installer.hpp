// Installs a verified launcher package with dpkg. The privileged part (copy
// into a folder of root's, verify there, install) runs in this process when it
// is root; otherwise the installed launcher's helper mode runs it through
// /usr/bin/pkexec (polkit), reading the package on its standard input.
#pragma once

#include "platform/package_installer.hpp"

#include <functional>
#include <unistd.h>

namespace kestrova::platform {

inline constexpr const char* install_update_flag = "--install-update";

struct InstallPrivileges {
    bool root = ::geteuid() == 0;
    std::string pkexec = "/usr/bin/pkexec";
    std::string helper = "/usr/bin/kestrova-launcher"; // the installed launcher, never the running file
};

class DpkgInstaller final : public PackageInstaller {
  public:
    // The privileged part, given the package's bytes to read.
    using RootInstall = std::function<Result<void, std::string>(int package_fd, const VerifiedRelease& release)>;
    using Privileges = InstallPrivileges;

    explicit DpkgInstaller(RootInstall as_root, Privileges privileges = {});

    // The version dpkg records for the installed package (dpkg-query).
    Result<std::optional<std::string>, std::string> installed_version() override;
    // dpkg's own ordering (dpkg --compare-versions).
    Result<bool, std::string> is_newer(const std::string& version, const std::string& installed) override;
    Result<AfterInstall, std::string> install(const VerifiedRelease& release) override;

  private:
    RootInstall as_root_;
    Privileges privileges_;
};

// The privileged part's last step, as root, on a package in a folder of root's
// whose signature has been verified: the package must be the launcher's, for
// this machine, in `version`, and newer than the installed one; dpkg installs it
// refusing a downgrade, and must then record that version.
Result<void, std::string> install_package_as_root(const std::filesystem::path& package, const std::string& version);

} // namespace kestrova::platform
