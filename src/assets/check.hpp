// The check phase: which manifest files are missing or different on disk.
#pragma once

#include "assets/asset_error.hpp"
#include "assets/index.hpp"
#include "assets/manifest.hpp"
#include "assets/progress.hpp"

#include <atomic>
#include <filesystem>
#include <memory>
#include <vector>

namespace kestrova::assets {

struct CheckResult {
    std::vector<ManifestEntry> pending; // manifest order
    LocalIndex index;                   // what was measured, version null
};

// Files are examined in manifest order; whole files are hashed (1 MiB blocks)
// only when size and modification time do not match the previous index.
// Hashing runs ahead on helper threads so that both cores work on a cold pack.
// `previous` is normally load_index(indexPath). The entries are consumed: the
// pending ones move into the result.
AssetResult<CheckResult> check_pack(const std::filesystem::path& packDir, std::vector<ManifestEntry> entries,
                                    const LocalIndex& previous, const std::atomic<bool>& cancel,
                                    const ProgressSink& emit);

} // namespace kestrova::assets
