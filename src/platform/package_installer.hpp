// Installs a verified release artefact of the launcher over the running one.
#pragma once

#include "common/result.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace kestrova::platform {

class PackageInstaller {
  public:
    virtual ~PackageInstaller() = default;

    // The launcher's version as the system records it installed, in the
    // platform's own form; none when it is not installed.
    virtual Result<std::optional<std::string>, std::string> installed_version() = 0;

    // Whether the release `version` (a semantic version) is newer than
    // `installed` (as installed_version gives it), in the platform's own ordering:
    // the one its installer follows.
    virtual Result<bool, std::string> is_newer(const std::string& version, const std::string& installed) = 0;

    // `version` is the release the artefact must hold. The installer refuses to
    // put an older version in place of a newer one. A failure leaves the
    // installed launcher as it was and says why.
    virtual Result<void, std::string> install(const std::filesystem::path& artefact, const std::string& version) = 0;
};

} // namespace kestrova::platform
