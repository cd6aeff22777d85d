/*
 * Forwards a notification to the tray icon's balloon, or fails with a message while no tray has
 * been handed over; the click callback moves along unchanged.
 */
#include "platform/windows/balloon_notifier.hpp"

#include "platform/windows/notify_icon_tray.hpp"

namespace kestrova::platform {

Result<void, std::string> BalloonNotifier::show(const std::string& title, const std::string& body,
                                                std::function<void()> clicked) {
    if (tray_ == nullptr) {
        return fail(std::string("no tray icon to show the notification from"));
    }
    return tray_->show_balloon(title, body, std::move(clicked));
}

} // namespace kestrova::platform
