// The icon in the notification area, with its two-item menu.
#pragma once

#include "common/result.hpp"

#include <functional>
#include <memory>
#include <string>

namespace kestrova::platform {

struct TrayActions {
    std::function<void()> open; // "Ouvrir Kestrova", and activation where the tray host offers it
    std::function<void()> quit; // "Quitter"
};

class Tray {
  public:
    virtual ~Tray() = default;
    // `icon_folder` holds the icon file "<icon_name>.png".
    static Result<std::unique_ptr<Tray>, std::string> create(const std::string& icon_folder,
                                                            const std::string& icon_name, TrayActions actions);
};

} // namespace kestrova::platform
