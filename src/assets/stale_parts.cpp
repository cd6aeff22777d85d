#include "assets/stale_parts.hpp"

#include "assets/downloads.hpp"
#include "platform/files.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace kestrova::assets {

namespace {

// A manifest path has at most 256 levels (512 bytes): no part file lies deeper.
constexpr int kMaxDepth = 256;

void remove_in(const files::Folder& folder, int depth) {
    std::vector<std::string> subfolders;
    files::list_folder(folder, [&](std::string_view name, bool isFolder) {
        if (isFolder) {
            subfolders.emplace_back(name);
        } else if (name.size() > kPartSuffix.size() && name.ends_with(kPartSuffix)) {
            // Removes the name only: a link is not followed, a pipe not opened.
            (void)files::remove_in(folder, name);
        }
    });
    if (depth >= kMaxDepth) {
        return;
    }
    for (const auto& name : subfolders) {
        if (auto sub = files::open_folder_in(folder, name)) {
            remove_in(*sub, depth + 1);
        }
    }
}

} // namespace

void remove_stale_parts(const std::filesystem::path& packDir) {
    if (auto root = files::open_folder(packDir)) {
        remove_in(*root, 0);
    }
}

} // namespace kestrova::assets
