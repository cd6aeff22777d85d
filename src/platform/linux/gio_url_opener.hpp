/*
 * Opens URLs with the desktop's default handler through GIO.
 */
#pragma once

#include "platform/url_opener.hpp"

namespace kestrova::platform {

class GioUrlOpener final : public UrlOpener {
  public:
    Result<void, std::string> open(const std::string& url) override;
};

} // namespace kestrova::platform
