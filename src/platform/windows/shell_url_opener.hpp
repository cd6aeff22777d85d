#pragma once

#include "platform/url_opener.hpp"

namespace kestrova::platform {

// The shell's "open" verb: the user's browser, Steam, or whatever handles the scheme.
class ShellUrlOpener final : public UrlOpener {
  public:
    Result<void, std::string> open(const std::string& url) override;
};

} // namespace kestrova::platform
