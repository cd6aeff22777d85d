// Desktop entries (the scheme handler, the autostart entry) start the launcher
// through their Exec value, which has its own quoting rules.
#pragma once

#include "common/result.hpp"

#include <string>

namespace kestrova::platform {

// An executable path quoted and escaped for a desktop entry's Exec value.
Result<std::string, std::string> desktop_exec_quote(const std::string& executable);

} // namespace kestrova::platform
