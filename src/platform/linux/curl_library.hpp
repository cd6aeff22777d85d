// libcurl as a shared library of the system, opened by name.
#pragma once

#include "common/curl_library.hpp"

namespace kestrova::curl {

// Opens the shared library `file` and resolves every function of `Api`
// (no global initialisation). The library stays loaded for the process.
Result<Api, std::string> open_library(const char* file);

} // namespace kestrova::curl
