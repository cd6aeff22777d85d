#include "lib/launcher.hpp"

#include "assets/commands.hpp"
#include "lib/close_request.hpp"
#include "update/updater.hpp"

namespace kestrova {

Result<std::unique_ptr<Launcher>, std::string> Launcher::create(const LauncherParts& parts) {
    auto key = parts.bridge_key.empty() ? bridge::draw_bridge_key()
                                        : Result<std::string, std::string>(parts.bridge_key);
    if (!key) {
        return fail(key.error());
    }
    std::unique_ptr<Launcher> launcher(new Launcher());
    launcher->assets_ = std::make_unique<assets::AssetsState>();
    // Two threads: a second sync must be able to answer "busy" at once.
    launcher->workers_ = std::make_unique<WorkerPool>(2);
    if (parts.installer != nullptr) {
        launcher->updater_ = std::make_unique<update::Updater>(
            update::UpdaterSettings{parts.config.update.endpoint, parts.config.update.public_key, config::version,
                                    parts.config.update.allow_plain_http},
            *parts.installer);
        // Its own thread: an update never waits behind an asset sync, nor holds one up.
        launcher->update_worker_ = std::make_unique<WorkerPool>(1);
    }
    launcher->host_ = std::make_unique<WebHost>(WebHostOptions{
        parts.config, parts.files, *key, parts.data_dir, parts.cache_dir, parts.automation, parts.notifier});
    launcher->events_ = std::make_unique<bridge::EventRegistry>(launcher->host_->sink());
    launcher->window_ = std::make_unique<MainWindow>(parts.app, parts.config, launcher->host_->widget());
    launcher->operations_ =
        std::make_unique<ShellOperations>(*launcher->window_, *launcher->events_,
                                          ShellOperations::Services{parts.opener, parts.notifier, parts.autostart,
                                                                    launcher->updater_.get(),
                                                                    launcher->update_worker_.get(),
                                                                    launcher->host_->sink()},
                                          parts.hooks);

    bridge::OwnCommandContext own{*launcher->assets_, parts.vault, *launcher->workers_, launcher->host_->sink()};
    launcher->bridge_ = std::make_unique<bridge::Bridge>(std::move(key).value(), own, *launcher->operations_);

    Launcher* self = launcher.get();
    self->host_->set_call_handler([self](std::string_view message, bool from_interface, bridge::Responder respond) {
        self->bridge_->handle(message, from_interface, std::move(respond));
    });
    self->host_->set_link_opener([self](const std::string& url) { (void)self->operations_->open_url(url); });
    self->host_->set_notification_clicked([self] { self->window_->show(); });
    // While the interface listens for close requests, it decides what closing means.
    self->window_->set_close_interceptor([self] {
        return offer_close_to_interface(*self->events_);
    });
    return launcher;
}

Launcher::~Launcher() {
    // The window goes before the view it shows; workers finish before the
    // state they use goes away.
    window_.reset();
    workers_.reset();
    update_worker_.reset();
}

} // namespace kestrova
