// The launcher's nine own commands: routing by exact name, argument decoding
// and the hand-over to the synchroniser and the vault.
#pragma once

#include "common/result.hpp"
#include "lib/arguments.hpp"
#include "lib/channel.hpp"

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace kestrova::assets {
class AssetsState;
}
namespace kestrova::platform {
class RefreshTokenVault;
}

namespace kestrova {
class WorkerPool;
}

namespace kestrova::bridge {

using CommandResult = Result<nlohmann::ordered_json, std::string>;
// Called exactly once per call; safe to call from any thread.
using Responder = std::function<void(CommandResult)>;

struct OwnCommandContext {
    assets::AssetsState& assets;
    platform::RefreshTokenVault& vault;
    WorkerPool& workers; // where assets_sync runs
    std::shared_ptr<DeliverySink> sink;
};

bool is_own_command(std::string_view name);

std::string not_found(std::string_view name);

void dispatch_own_command(const std::string& name, const nlohmann::json& args, OwnCommandContext& context,
                          Responder respond);

} // namespace kestrova::bridge
