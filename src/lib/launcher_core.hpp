// Everything the interface reaches through the bridge, for one window: the
// synchroniser's state and workers, the updater, the granted operations and
// the bridge itself. The web view and the window around it are the system's;
// they hand calls in and get messages out through `page`.
#pragma once

#include "lib/bridge.hpp"
#include "lib/channel.hpp"
#include "lib/shell_operations.hpp"
#include "lib/window_controls.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace kestrova::assets {
class AssetsState;
}
namespace kestrova::config {
struct AppConfig;
}
namespace kestrova::platform {
class PackageInstaller;
class RefreshTokenVault;
} // namespace kestrova::platform
namespace kestrova::update {
class Updater;
}

namespace kestrova {

class WorkerPool;

struct LauncherServices {
    const config::AppConfig& config;
    platform::UrlOpener& opener;
    platform::RefreshTokenVault& vault;
    platform::Notifier* notifier = nullptr;             // none: notifications refused
    const platform::Autostart* autostart = nullptr;     // none: start at logon refused
    platform::PackageInstaller* installer = nullptr;    // none: self-update refused
    ShellOperations::Hooks hooks;
};

class LauncherCore {
  public:
    LauncherCore(const LauncherServices& services, std::string bridge_key,
                 std::shared_ptr<bridge::DeliverySink> page, WindowControls& window);
    ~LauncherCore();
    LauncherCore(const LauncherCore&) = delete;
    LauncherCore& operator=(const LauncherCore&) = delete;

    // A call from the page, as the web view's relay handed it over.
    void handle_call(std::string_view message, bool from_interface, bridge::Responder respond);
    // A link leaving the interface, offered to the system's handler.
    void open_link(const std::string& url);
    // Asked before the window closes: true while the interface decides.
    bool offer_close();

    ShellOperations& operations() { return *operations_; }
    assets::AssetsState& assets_state() { return *assets_; }

  private:
    std::unique_ptr<assets::AssetsState> assets_;
    std::unique_ptr<WorkerPool> workers_;
    std::unique_ptr<update::Updater> updater_;
    std::unique_ptr<WorkerPool> update_worker_;
    std::unique_ptr<bridge::EventRegistry> events_;
    std::unique_ptr<ShellOperations> operations_;
    std::unique_ptr<bridge::Bridge> bridge_;
};

} // namespace kestrova
