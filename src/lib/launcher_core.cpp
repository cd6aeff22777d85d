#include "lib/launcher_core.hpp"

#include "assets/commands.hpp"
#include "config/app_config.hpp"
#include "lib/close_request.hpp"
#include "lib/worker_pool.hpp"
#include "update/updater.hpp"

namespace kestrova {

LauncherCore::LauncherCore(const LauncherServices& services, std::string bridge_key,
                           std::shared_ptr<bridge::DeliverySink> page, WindowControls& window)
    : assets_(std::make_unique<assets::AssetsState>()),
      // Two threads: a second sync must be able to answer "busy" at once.
      workers_(std::make_unique<WorkerPool>(2)) {
    if (services.installer != nullptr) {
        const auto& update = services.config.update;
        updater_ = std::make_unique<update::Updater>(
            update::UpdaterSettings{update.endpoint, update.public_key, config::version, update.allow_plain_http},
            *services.installer);
        // Its own thread: an update never waits behind an asset sync, nor holds one up.
        update_worker_ = std::make_unique<WorkerPool>(1);
    }
    events_ = std::make_unique<bridge::EventRegistry>(page);
    operations_ = std::make_unique<ShellOperations>(
        window, *events_,
        ShellOperations::Services{services.opener, services.notifier, services.autostart, updater_.get(),
                                  update_worker_.get(), page},
        services.hooks);
    bridge::OwnCommandContext own{*assets_, services.vault, *workers_, page};
    bridge_ = std::make_unique<bridge::Bridge>(std::move(bridge_key), own, *operations_);
}

LauncherCore::~LauncherCore() {
    // Workers finish before the state they use goes away.
    workers_.reset();
    update_worker_.reset();
}

void LauncherCore::handle_call(std::string_view message, bool from_interface, bridge::Responder respond) {
    bridge_->handle(message, from_interface, std::move(respond));
}

void LauncherCore::open_link(const std::string& url) { (void)operations_->open_url(url); }

bool LauncherCore::offer_close() { return offer_close_to_interface(*events_); }

} // namespace kestrova
