// Makes the desktop start this executable for links of the launcher's scheme.
#pragma once

#include "common/result.hpp"

#include <string>

namespace kestrova::platform {

// Writes the per-user handler entry pointing at `executable` and makes it the
// default for the scheme. Run at every start, so the entry always points at
// the executable that ran last.
Result<void, std::string> register_url_scheme(const std::string& scheme, const std::string& executable);

// An executable path quoted and escaped for a desktop entry's Exec value.
Result<std::string, std::string> desktop_exec_quote(const std::string& executable);

} // namespace kestrova::platform
