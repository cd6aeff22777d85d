// Deep links of the kestrova scheme: the one taken from the start arguments and
// those forwarded by later launches.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kestrova {

// A link is taken only when the arguments after the program path are exactly
// one URL of the launcher's scheme.
std::optional<std::string> deep_link_from_arguments(const std::vector<std::string>& argv_without_program);

// True when "--autostart" is one of the arguments (exact, case-sensitive).
bool has_autostart_flag(const std::vector<std::string>& argv_without_program);

} // namespace kestrova
