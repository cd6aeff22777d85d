// The privileged part of a launcher update, kept small: root copies the
// package into a folder of its own, verifies it there with the launcher's
// built-in key, and only then installs it. Run in the launcher's own process
// when it runs as root, otherwise by the installed launcher's helper mode
// through /usr/bin/pkexec, with the package on its standard input.
#pragma once

#include "common/result.hpp"
#include "platform/package_installer.hpp"

#include <string>

namespace kestrova {

// Reads the package from `package_fd` (at most the download ceiling), as root.
Result<void, std::string> install_update_as_root(int package_fd, const platform::VerifiedRelease& release,
                                                 const std::string& public_key);

// Helper mode: `<launcher> --install-update <version> <file name> <base64 signature>`,
// the package on standard input. Says what failed on standard error.
int run_update_helper(int argc, char** argv, const std::string& public_key);

} // namespace kestrova
