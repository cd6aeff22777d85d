// Start at logon: the desktop's autostart entry for this user, which starts the
// launcher with "--autostart".
#pragma once

#include "common/result.hpp"

#include <filesystem>
#include <string>

namespace kestrova::platform {

class Autostart {
  public:
    // `entry` is the autostart file ($XDG_CONFIG_HOME/autostart/<id>.desktop).
    Autostart(std::filesystem::path entry, std::string executable)
        : entry_(std::move(entry)), executable_(std::move(executable)) {}

    static std::filesystem::path default_entry();

    Result<void, std::string> enable() const;
    Result<void, std::string> disable() const;
    // True when the entry exists and the user has not switched it off in the
    // desktop's start-up settings (Hidden=true, X-GNOME-Autostart-enabled=false).
    Result<bool, std::string> is_enabled() const;

  private:
    std::filesystem::path entry_;
    std::string executable_;
};

} // namespace kestrova::platform
