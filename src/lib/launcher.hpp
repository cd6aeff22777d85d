// Assembly of the launcher's window on Linux: the WebKitGTK view and the GTK
// window around the shared core. Used by the application and by the desktop tests.
#pragma once

#include "config/app_config.hpp"
#include "config/embedded_files.hpp"
#include "lib/bridge.hpp"
#include "lib/channel.hpp"
#include "lib/launcher_core.hpp"
#include "lib/main_window.hpp"
#include "lib/shell_operations.hpp"
#include "lib/web_host.hpp"

#include <memory>
#include <span>
#include <string>

namespace kestrova {

struct LauncherParts {
    const config::AppConfig& config;
    std::span<const config::EmbeddedFile> files;
    platform::UrlOpener& opener;
    platform::RefreshTokenVault& vault;
    platform::Notifier* notifier = nullptr;
    const platform::Autostart* autostart = nullptr;
    std::string data_dir;
    std::string cache_dir;
    GtkApplication* app = nullptr;
    bool automation = false;
    ShellOperations::Hooks hooks;
    std::string bridge_key; // empty: drawn afresh (only tests give one)
    platform::PackageInstaller* installer = nullptr; // none: self-update refused
};

class Launcher {
  public:
    static Result<std::unique_ptr<Launcher>, std::string> create(const LauncherParts& parts);
    ~Launcher();
    Launcher(const Launcher&) = delete;
    Launcher& operator=(const Launcher&) = delete;

    MainWindow& window() { return *window_; }
    WebHost& host() { return *host_; }
    ShellOperations& operations() { return core_->operations(); }
    assets::AssetsState& assets_state() { return core_->assets_state(); }

  private:
    Launcher() = default;

    std::unique_ptr<WebHost> host_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<LauncherCore> core_;
};

} // namespace kestrova
