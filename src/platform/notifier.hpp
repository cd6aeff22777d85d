// System notifications (the desktop's notification server).
#pragma once

#include "common/result.hpp"

#include <functional>
#include <string>

namespace kestrova::platform {

class Notifier {
  public:
    virtual ~Notifier() = default;
    // `clicked` runs on the main thread when the user activates the notification.
    virtual Result<void, std::string> show(const std::string& title, const std::string& body,
                                           std::function<void()> clicked) = 0;
};

} // namespace kestrova::platform
