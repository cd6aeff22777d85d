// What closing the main window means, the same on every system.
#pragma once

#include "lib/channel.hpp"

namespace kestrova {

inline constexpr const char* close_requested_event = "window://close-requested";

// Tells the interface a close was asked for. True when it listens: the close
// then waits for its decision (hide to the tray, or close for good); false
// when nobody listens and the window closes at once.
bool offer_close_to_interface(bridge::EventRegistry& events);

} // namespace kestrova
