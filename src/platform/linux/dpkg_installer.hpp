// Installs a verified launcher package with the system's package manager:
// dpkg directly when running as root, otherwise through pkexec (polkit).
// dpkg keeps the installed version when an install fails.
#pragma once

#include "platform/package_installer.hpp"

namespace kestrova::platform {

class DpkgInstaller final : public PackageInstaller {
  public:
    // The version dpkg records for the installed package (dpkg-query).
    Result<std::optional<std::string>, std::string> installed_version() override;
    // dpkg's own ordering (dpkg --compare-versions).
    Result<bool, std::string> is_newer(const std::string& version, const std::string& installed) override;
    Result<void, std::string> install(const std::filesystem::path& artefact, const std::string& version) override;
};

} // namespace kestrova::platform
