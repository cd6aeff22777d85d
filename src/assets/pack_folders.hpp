// The pack's folders, made without ever following a symbolic link (one could
// lead out of the pack), opened once and shared by the downloads: a pack of
// many small files would otherwise walk the same levels again for every file.
// Folders on another file system than the pack's join the run's flush points.
#pragma once

#include "assets/asset_error.hpp"
#include "assets/download_state.hpp"
#include "assets/pack_flush.hpp"

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kestrova::assets {

class PackFolders {
  public:
    PackFolders(files::SharedFolder pack, PackFlush& packFlush);

    // The folder `relative` to the pack ("" for the pack itself), made first
    // with its missing levels.
    AssetResult<files::SharedFolder> open(std::string_view relative);

    // The folder `relative` when it is open already; nothing otherwise.
    files::SharedFolder cached(std::string_view relative);

  private:
    static constexpr std::size_t kMaxOpen = 128; // well below the usual limit of open files

    void remember(std::string_view relative, const files::SharedFolder& folder);

    PackFlush& packFlush_;
    files::SharedFolder root_;
    std::mutex mutex_;
    std::unordered_map<std::string, files::SharedFolder> open_;
};

} // namespace kestrova::assets
