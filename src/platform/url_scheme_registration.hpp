// Makes the desktop start this executable for links of the launcher's scheme.
#pragma once

#include "common/result.hpp"

#include <string>

namespace kestrova::platform {

// Writes the current user's handler registration pointing at `executable`
// (its full path). Run at every start, so the registration always points at
// the executable that ran last.
Result<void, std::string> register_url_scheme(const std::string& scheme, const std::string& executable);

} // namespace kestrova::platform
