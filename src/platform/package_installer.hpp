// Installs a verified release artefact of the launcher over the running one.
#pragma once

#include "common/result.hpp"

#include <filesystem>
#include <string>

namespace kestrova::platform {

class PackageInstaller {
  public:
    virtual ~PackageInstaller() = default;
    // `version` is the release the artefact must hold. A failure leaves the
    // installed launcher as it was and says why.
    virtual Result<void, std::string> install(const std::filesystem::path& artefact, const std::string& version) = 0;
};

} // namespace kestrova::platform
