// The platform operations granted to the interface: window, events, deep
// links, URL opener, process, dialogs. Main thread only.
#pragma once

#include "lib/bridge.hpp"
#include "lib/channel.hpp"
#include "lib/window_controls.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrova::platform {
class Autostart;
class Notifier;
class UrlOpener;
} // namespace kestrova::platform
namespace kestrova::update {
class Updater;
}

namespace kestrova {

class WorkerPool;

inline constexpr const char* new_deep_link_event = "deep-link://new-url";
inline constexpr const char* notification_clicked_event = "notification://clicked";

class ShellOperations final : public bridge::PlatformOperations {
  public:
    struct Hooks {
        std::function<void(int code)> exit;
        std::function<void()> restart;
        std::function<void()> save_window_state;
    };
    struct Services {
        platform::UrlOpener& opener;
        platform::Notifier* notifier = nullptr;            // none: notifications refused
        const platform::Autostart* autostart = nullptr;   // none: start at logon refused
        update::Updater* updater = nullptr;                 // none: self-update refused
        WorkerPool* update_worker = nullptr;                // where update transfers run
        std::shared_ptr<bridge::DeliverySink> sink;         // for the download progress channel
    };

    ShellOperations(WindowControls& window, bridge::EventRegistry& events, Services services, Hooks hooks);

    void call(const std::string& operation, const nlohmann::json& args, bridge::Responder respond) override;

    // Opens a URL in the system's handler if the opener's patterns allow it.
    Result<void, std::string> open_url(const std::string& url);

    // Deep links: the one the process started with, and later ones.
    void set_current_deep_link(std::string url) { current_deep_links_ = std::vector<std::string>{std::move(url)}; }
    void deliver_deep_link(std::string url);

  private:
    using Handler = std::function<void(const nlohmann::json& args, const bridge::Responder& respond)>;
    void add_autostart_operations();
    void add_notification_operations();
    void add_update_operations();
    void open_path_dialog(const nlohmann::json& args, const bridge::Responder& respond);
    WindowControls& window_;
    bridge::EventRegistry& events_;
    Services services_;
    Hooks hooks_;
    std::optional<std::vector<std::string>> current_deep_links_;
    std::map<std::string, Handler, std::less<>> handlers_;
};

} // namespace kestrova
