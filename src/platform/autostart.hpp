// Start at logon: the per-user entry that starts the launcher with "--autostart".
#pragma once

#include "common/result.hpp"

#include <string>

namespace kestrova::platform {

class Autostart {
  public:
    // `executable` is the launcher's full path. `location` is where the entry
    // is kept; tests give a scratch one.
    explicit Autostart(std::string executable, std::string location = default_location())
        : executable_(std::move(executable)), location_(std::move(location)) {}

    // The desktop's own place for the entry: the autostart file
    // ($XDG_CONFIG_HOME/autostart/<id>.desktop) on Linux; on Windows the
    // current user's key that holds "Run" and "Explorer\StartupApproved\Run"
    // ("SOFTWARE\Microsoft\Windows\CurrentVersion").
    static std::string default_location();

    Result<void, std::string> enable() const;
    Result<void, std::string> disable() const;
    // True when the entry exists and the user has not switched it off in the
    // desktop's start-up settings.
    Result<bool, std::string> is_enabled() const;

  private:
    std::string executable_;
    std::string location_;
};

} // namespace kestrova::platform
