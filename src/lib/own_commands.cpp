/*
 * Routes the launcher's own bridge commands by exact name to the asset synchroniser and the
 * refresh-token vault, decoding each command's arguments first and answering through the
 * Responder. Argument errors are answered at once. assets_sync is validated on the calling thread,
 * then run on the worker pool, and streams progress events through a Channel before its final
 * result. The three auth_ commands go to vault_command, whose answers arrive through the vault's
 * callbacks.
 */
#include "lib/own_commands.hpp"

#include "assets/commands.hpp"
#include "common/json_decode.hpp"
#include "lib/arguments.hpp"
#include "lib/worker_pool.hpp"
#include "platform/refresh_token_vault.hpp"

#include <algorithm>
#include <array>
#include <optional>

namespace kestrova::bridge {
namespace {

using nlohmann::json;
using Ordered = nlohmann::ordered_json;

// The full set of names is_own_command accepts. dispatch_own_command relies on the three auth_
// entries being the only names with that prefix.
constexpr std::array<std::string_view, 9> own_commands{
    "assets_sync",         "assets_cancel",          "assets_game_dir",         "assets_check_game_dir",
    "assets_installed_version", "assets_clear_indexes", "auth_get_refresh_token", "auth_set_refresh_token",
    "auth_clear_refresh_token",
};

// Checks each argument's presence before decoding it, so a missing key is reported as missing
// rather than as a wrong type. The first failure answers, and nothing is submitted.
void sync(const Arguments& args, OwnCommandContext& context, const Responder& respond) {
    if (!args.present("request")) {
        return respond(fail(args.missing("request")));
    }
    auto request = assets::parse_sync_request(args.get("request"));
    if (!request) {
        return respond(fail(invalid_args("assets_sync", "request", request.error())));
    }
    if (!args.present("onEvent")) {
        return respond(fail(args.missing("onEvent")));
    }
    auto callback = parse_channel_reference(args.get("onEvent"));
    if (!callback) {
        return respond(fail(invalid_args("assets_sync", "onEvent",
                                         json_decode::invalid_type(args.get("onEvent"), "a channel reference"))));
    }
    // Shared between the event callback and the task, so the channel outlives this function, which
    // returns as soon as the task is queued.
    auto channel = std::make_shared<Channel>(context.sink, *callback);
    // The assets state is captured by reference, so it must outlive every submitted sync. The
    // channel is ended before the result is handed to the responder.
    context.workers.submit([&state = context.assets, request = std::move(request).value(), channel, respond] {
        auto result = assets::assets_sync(state, request, [channel](const Ordered& event) { channel->send(event); });
        channel->end();
        respond(std::move(result));
    });
}

void vault_command(const std::string& name, const Arguments& args, OwnCommandContext& context,
                   const Responder& respond) {
    // Turns a void vault result into null on success, or into the vault's error text.
    auto done = [respond](Result<void, std::string> result) {
        respond(result ? CommandResult(Ordered(nullptr)) : CommandResult(fail(result.error())));
    };
    if (name == "auth_get_refresh_token") {
        context.vault.get([respond](Result<std::optional<std::string>, std::string> token) {
            if (!token) {
                return respond(fail(token.error()));
            }
            // A stored token answers as a string; no stored token answers as null.
            respond(*token ? Ordered(**token) : Ordered(nullptr));
        });
    } else if (name == "auth_set_refresh_token") {
        auto token = args.required_string("token");
        if (!token) {
            return respond(fail(token.error()));
        }
        context.vault.set(std::move(token).value(), done);
    } else {
        // Reached only for auth_clear_refresh_token, since dispatch sends only listed auth_ names
        // here.
        context.vault.clear(done);
    }
}

} // namespace

bool is_own_command(std::string_view name) {
    return std::find(own_commands.begin(), own_commands.end(), name) != own_commands.end();
}

std::string not_found(std::string_view name) { return "Command " + std::string(name) + " not found"; }

void dispatch_own_command(const std::string& name, const json& raw_args, OwnCommandContext& context,
                          Responder respond) {
    // Each branch answers exactly once, either with the operation's result or with the first
    // argument error.
    Arguments args(name, raw_args);
    if (name == "assets_sync") {
        sync(args, context, respond);
    } else if (name == "assets_cancel") {
        respond(assets::assets_cancel(context.assets));
    } else if (name == "assets_game_dir") {
        auto custom = args.optional_string("custom");
        respond(custom ? CommandResult(assets::assets_game_dir(*custom)) : CommandResult(fail(custom.error())));
    } else if (name == "assets_check_game_dir") {
        auto path = args.required_string("path");
        respond(path ? CommandResult(assets::assets_check_game_dir(*path)) : CommandResult(fail(path.error())));
    } else if (name == "assets_installed_version") {
        // Arguments are checked in the order serverId, pack, gameDir, and the first one that fails
        // is the one reported.
        auto server_id = args.required_string("serverId");
        if (!server_id) {
            return respond(fail(server_id.error()));
        }
        auto pack = args.required_string("pack");
        if (!pack) {
            return respond(fail(pack.error()));
        }
        auto game_dir = args.optional_string("gameDir");
        if (!game_dir) {
            return respond(fail(game_dir.error()));
        }
        respond(assets::assets_installed_version(*server_id, *pack, *game_dir));
    } else if (name == "assets_clear_indexes") {
        respond(assets::assets_clear_indexes());
    } else if (name.starts_with("auth_") && is_own_command(name)) {
        vault_command(name, args, context, respond);
    } else {
        // An unknown name such as "foo" answers "Command foo not found".
        respond(fail(not_found(name)));
    }
}

} // namespace kestrova::bridge
