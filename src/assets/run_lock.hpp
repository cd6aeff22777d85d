// Held for the whole of a run, across processes (the launcher and the
// command-line tool alike): no two runs write one server's pack index, nor
// one pack folder, at the same time. A second run is told `busy` at once.
#pragma once

#include "assets/asset_error.hpp"
#include "assets/file_ops.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace kestrova::assets {

class RunLock {
  public:
    // Takes the lock of the index of `serverId`'s `pack` and that of the pack
    // folder, under `locksDir`. Fails with `busy` when another run holds
    // either, with `io` when a lock file cannot be opened.
    static AssetResult<RunLock> acquire(const std::filesystem::path& locksDir, const std::string& serverId,
                                        const std::string& pack, const std::filesystem::path& packDir);

  private:
    std::vector<Handle> held_; // closing a handle releases its lock
};

} // namespace kestrova::assets
