#pragma once

#include <optional>
#include <string>

namespace kestrova::assets {

// One synchronisation as the interface asks for it.
struct SyncRequest {
    std::string serverId;
    std::string pack;
    std::string manifestUrl;
    std::string apiToken;
    std::string baseUrl;
    std::string downloadToken;
    std::optional<std::string> gameDir; // null, empty or blank: discover
    bool dryRun = false;
};

} // namespace kestrova::assets
