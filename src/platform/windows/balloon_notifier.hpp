#pragma once

#include "platform/notifier.hpp"

namespace kestrova::platform {

class NotifyIconTray;

// Notifications as balloons from the tray's icon (Windows 10 and later show
// them as toasts). The launcher makes it before the tray and hands it the tray
// once that exists; until then, and after use(nullptr), show() fails.
class BalloonNotifier final : public Notifier {
  public:
    void use(NotifyIconTray* tray) { tray_ = tray; }
    Result<void, std::string> show(const std::string& title, const std::string& body,
                                   std::function<void()> clicked) override;

  private:
    NotifyIconTray* tray_ = nullptr;
};

} // namespace kestrova::platform
