// Installs a verified release artefact of the launcher over the running one.
#pragma once

#include "common/result.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace kestrova::platform {

// A downloaded release whose signature has been verified.
struct VerifiedRelease {
    std::filesystem::path artefact; // sealed: nobody can change it any more
    std::string version;            // the release the artefact must hold
    std::string file_name;          // the artefact's name, as its signature names it
    std::string signature;          // minisign signature text: a privileged side verifies again
};

// What the launcher does once an install has succeeded.
enum class AfterInstall {
    Restart,    // the new version is in place: start it in place of this process
    EndProcess, // an installer has taken over and starts the new version: end at once, code 0
};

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

    // Never puts an older version in place of a newer one. A failure leaves the
    // installed launcher as it was and says why. Ending or restarting the
    // process is the caller's, as the answer says.
    virtual Result<AfterInstall, std::string> install(const VerifiedRelease& release) = 0;
};

} // namespace kestrova::platform
