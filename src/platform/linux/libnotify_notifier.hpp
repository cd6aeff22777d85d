/*
 * Shows desktop notifications through libnotify. The library stays initialised for as long as a
 * notifier object exists.
 */
#pragma once

#include "platform/notifier.hpp"

namespace kestrova::platform {

class LibnotifyNotifier final : public Notifier {
  public:
    LibnotifyNotifier();
    ~LibnotifyNotifier() override;
    Result<void, std::string> show(const std::string& title, const std::string& body,
                                   std::function<void()> clicked) override;
};

} // namespace kestrova::platform
