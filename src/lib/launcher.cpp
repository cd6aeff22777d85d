/*
 * Builds the launcher in order: the bridge key, the web host holding it, the window showing the
 * host's widget, then the core wired to both. The host and window callbacks capture a raw Launcher
 * pointer and forward to the core or window, so they rely on the destructor's teardown order.
 */
#include "lib/launcher.hpp"

namespace kestrova {

Result<std::unique_ptr<Launcher>, std::string> Launcher::create(const LauncherParts& parts) {
    // An empty key means a fresh one is drawn. A failure to draw ends creation before anything is
    // built.
    auto key = parts.bridge_key.empty() ? bridge::draw_bridge_key()
                                        : Result<std::string, std::string>(parts.bridge_key);
    if (!key) {
        return fail(key.error());
    }
    // Uses new rather than make_unique because the constructor is private.
    std::unique_ptr<Launcher> launcher(new Launcher());
    launcher->host_ = std::make_unique<WebHost>(WebHostOptions{
        parts.config, parts.files, *key, parts.data_dir, parts.cache_dir, parts.automation, parts.notifier});
    launcher->window_ = std::make_unique<MainWindow>(parts.app, parts.config, launcher->host_->widget());
    launcher->core_ = std::make_unique<LauncherCore>(
        LauncherServices{parts.config, parts.opener, parts.vault, parts.notifier, parts.autostart, parts.installer,
                         parts.hooks},
        std::move(key).value(), launcher->host_->sink(), *launcher->window_);

    Launcher* self = launcher.get();
    self->host_->set_call_handler([self](std::string_view message, bool from_interface, bridge::Responder respond) {
        self->core_->handle_call(message, from_interface, std::move(respond));
    });
    self->host_->set_link_opener([self](const std::string& url) { self->core_->open_link(url); });
    self->host_->set_notification_clicked([self] { self->window_->show(); });
    // While the interface listens for close requests, it decides what closing means.
    self->window_->set_close_interceptor([self] { return self->core_->offer_close(); });
    return launcher;
}

Launcher::~Launcher() {
    // The window goes before the view it shows, and before the operations
    // that act on it.
    window_.reset();
    core_.reset();
    host_.reset();
}

} // namespace kestrova
