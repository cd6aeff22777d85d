// The 32 × 32 application icon (PNG): default window icon and tray icon.
#pragma once

#include <cstdint>
#include <span>

namespace kestrova::config {

std::span<const std::uint8_t> app_icon_png();

} // namespace kestrova::config
