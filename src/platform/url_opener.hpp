// Hands a URL to the desktop's default handler (browser, Steam…).
#pragma once

#include "common/result.hpp"

#include <string>

namespace kestrova::platform {

class UrlOpener {
  public:
    virtual ~UrlOpener() = default;
    virtual Result<void, std::string> open(const std::string& url) = 0;
};

} // namespace kestrova::platform
