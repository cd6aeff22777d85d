// The web view showing the interface: serves the embedded files under the app
// origin with the security policy, injects the bridge, relays calls, delivers
// native → page messages, and keeps the view on the interface's origin.
#pragma once

#include "common/result.hpp"
#include "config/app_config.hpp"
#include "config/embedded_files.hpp"
#include "lib/bridge.hpp"
#include "lib/channel.hpp"
#include "lib/own_commands.hpp"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <webkit2/webkit2.h>

namespace kestrova::platform {
class Notifier;
}

namespace kestrova {

class DeliveryQueue;

struct WebHostOptions {
    const config::AppConfig& config;
    std::span<const config::EmbeddedFile> files;
    std::string bridge_key;
    std::string data_dir;  // web view storage (local storage lives here)
    std::string cache_dir; // web view caches
    bool automation = false;
    platform::Notifier* notifier = nullptr; // the page's notifications go here
};

using bridge::CallHandler;

class WebHost {
  public:
    explicit WebHost(const WebHostOptions& options);
    ~WebHost();
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    GtkWidget* widget() const;
    WebKitWebView* view() const { return view_; }

    void set_call_handler(CallHandler handler) { on_call_ = std::move(handler); }
    // Link clicks that leave the interface are offered to this opener.
    void set_link_opener(std::function<void(const std::string&)> opener) { open_link_ = std::move(opener); }

    // A click on one of the page's system notifications.
    void set_notification_clicked(std::function<void()> clicked) { notification_clicked_ = std::move(clicked); }

    void load_start_page();
    bool shows_interface() const;

    std::shared_ptr<bridge::DeliverySink> sink() const;

    // Signal handlers (public for the C callbacks).
    void serve_app_file(WebKitURISchemeRequest* request) const;
    bool decide_policy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) const;
    bool show_notification(WebKitNotification* notification);
    void relay_call(JSCValue* message, WebKitScriptMessageReply* reply);

  private:

    const config::AppConfig& config_;
    std::span<const config::EmbeddedFile> files_;
    WebKitWebContext* context_ = nullptr;
    WebKitWebView* view_ = nullptr;
    std::shared_ptr<DeliveryQueue> deliveries_;
    CallHandler on_call_;
    std::function<void(const std::string&)> open_link_;
    platform::Notifier* notifier_;
    std::function<void()> notification_clicked_;
};

} // namespace kestrova
