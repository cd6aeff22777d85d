// The self-update operations of the bridge. Transfers and the install block,
// so they run on the update worker; replies and channel messages may be sent
// from there.
#include "lib/shell_operations.hpp"

#include "lib/arguments.hpp"
#include "lib/worker_pool.hpp"
#include "update/updater.hpp"

namespace kestrova {
namespace {

using nlohmann::json;
using Ordered = nlohmann::ordered_json;

constexpr std::chrono::milliseconds default_check_timeout{15000};

// Reads the "timeout" argument as milliseconds and truncates any fraction, so 2500.7 gives 2500
// ms. Only numbers from 1 to 3,600,000 (one hour) are taken. A missing, non-numeric, zero or
// larger value such as 4,000,000 falls back to the 15-second default.
std::chrono::milliseconds check_timeout(const json& args) {
    static const std::string name = "updater:check";
    const json& timeout = bridge::Arguments(name, args).get("timeout");
    if (timeout.is_number() && timeout.get<double>() >= 1 && timeout.get<double>() <= 3'600'000) {
        return std::chrono::milliseconds(static_cast<std::int64_t>(timeout.get<double>()));
    }
    return default_check_timeout;
}

// A successful transfer replies null, and a failed one replies with its error text.
bridge::CommandResult done(const Result<void, std::string>& result) {
    return result ? bridge::CommandResult(Ordered(nullptr)) : bridge::CommandResult(fail(result.error()));
}

} // namespace

void ShellOperations::add_update_operations() {
    // Replies with the error and returns false when this build has no updater or no update worker.
    // Each handler must return right after a false, because the reply is already sent.
    auto available = [this](const bridge::Responder& respond) {
        if (services_.updater == nullptr || services_.update_worker == nullptr) {
            respond(fail(std::string("mise à jour indisponible dans cette version")));
            return false;
        }
        return true;
    };
    handlers_["updater:check"] = [this, available](const json& args, const bridge::Responder& respond) {
        if (!available(respond)) {
            return;
        }
        // The timeout is worked out now on the calling thread, and only the check itself blocks
        // the update worker. The updater pointer, the timeout and the responder are captured by
        // value.
        services_.update_worker->submit([updater = services_.updater, timeout = check_timeout(args), respond] {
            auto record = updater->check(timeout);
            if (!record) {
                return respond(fail(record.error()));
            }
            // The check's value is tested for itself: when set, it goes through update::to_json;
            // when empty, the page gets null.
            respond(*record ? update::to_json(**record) : Ordered(nullptr));
        });
    };

    // download, install, or both in a row: {rid, onEvent} (install takes no channel).
    auto transfer = [this, available](std::string operation, bool fetch, bool install) {
        // Argument errors (a missing rid or, when fetching, a bad onEvent reference) are answered
        // at once on the calling thread, before anything is queued on the worker.
        return [this, available, operation, fetch, install](const json& args, const bridge::Responder& respond) {
            if (!available(respond)) {
                return;
            }
            bridge::Arguments arguments(operation, args);
            auto rid = arguments.required_id("rid");
            if (!rid) {
                return respond(fail(rid.error()));
            }
            std::shared_ptr<bridge::Channel> channel;
            if (fetch) {
                auto callback = bridge::parse_channel_reference(arguments.get("onEvent"));
                if (!callback) {
                    return respond(
                        fail(bridge::invalid_args(operation, "onEvent", "expected a channel reference")));
                }
                channel = std::make_shared<bridge::Channel>(services_.sink, *callback);
            }
            services_.update_worker->submit([updater = services_.updater, rid = *rid, channel, fetch, install,
                                             respond, exit = hooks_.exit] {
                // Install alone relies on a default-constructed result testing true, since `result
                // && install` must pass without a download.
                Result<void, std::string> result;
                if (fetch) {
                    // Each download event goes to the page's channel. The channel is ended whether
                    // the download succeeded or failed, and before any install starts.
                    result = updater->download(rid, [&channel](const Ordered& event) { channel->send(event); });
                    channel->end();
                }
                if (result && install) {
                    // When the system installer takes over, the process exits with code 0 without
                    // replying, so the page never receives an answer for this call.
                    auto installed = updater->install(rid);
                    if (!installed) {
                        result = fail(installed.error());
                    } else if (*installed == platform::AfterInstall::EndProcess) {
                        // The system's installer has taken over and starts the new version.
                        return exit(0);
                    }
                }
                respond(done(result));
            });
        };
    };
    // On this thread, not the update worker: that one is busy with the download.
    handlers_["updater:cancel"] = [this, available](const json& args, const bridge::Responder& respond) {
        if (!available(respond)) {
            return;
        }
        // Cancelling only signals the updater and replies null at once; the running transfer
        // reports its own outcome through its own reply.
        auto rid = bridge::Arguments("updater:cancel", args).required_id("rid");
        if (!rid) {
            return respond(fail(rid.error()));
        }
        services_.updater->cancel(*rid);
        respond(Ordered(nullptr));
    };
    // One factory, three handlers: download streams events only; install takes no channel;
    // download-and-install streams events and then installs only if the download succeeded.
    handlers_["updater:download"] = transfer("updater:download", true, false);
    handlers_["updater:install"] = transfer("updater:install", false, true);
    handlers_["updater:download-and-install"] = transfer("updater:download-and-install", true, true);
}

} // namespace kestrova
