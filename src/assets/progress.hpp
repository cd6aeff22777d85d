// Progress events of a synchronisation.
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <variant>

namespace kestrova::assets {

struct CheckingProgress {
    std::uint64_t done = 0;
    std::uint64_t total = 0;
};

struct DownloadingProgress {
    std::uint64_t doneBytes = 0;
    std::uint64_t totalBytes = 0;
    std::uint64_t doneFiles = 0;
    std::uint64_t totalFiles = 0;
};

using AssetProgress = std::variant<CheckingProgress, DownloadingProgress>;

// Called from whichever thread produces the event; must be thread-safe.
using ProgressSink = std::function<void(const AssetProgress&)>;

// `phase` first, then the counters in their fixed order.
nlohmann::ordered_json progress_json(const AssetProgress& event);

} // namespace kestrova::assets
