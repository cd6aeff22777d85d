/*
 * Opens pack subfolders one level at a time from the pack root. Already opened folders are kept in
 * a cache keyed by relative path, so shared prefixes are walked only once. Each newly opened level
 * is passed to PackFlush, so a mount point inside the pack joins the flush points. Cache entries
 * are shared pointers, so clearing the cache leaves folders that downloads still hold open.
 */
#include "assets/pack_folders.hpp"

namespace kestrova::assets {

PackFolders::PackFolders(files::SharedFolder pack, PackFlush& packFlush)
    : packFlush_(packFlush), root_(std::move(pack)) {}

AssetResult<files::SharedFolder> PackFolders::open(std::string_view relative) {
    if (relative.empty()) {
        return root_;
    }
    // The deepest level already open, then the rest one level at a time.
    files::SharedFolder current = root_;
    std::size_t start = 0;
    {
        std::lock_guard lock(mutex_);
        // Tries the whole path, then ever shorter prefixes ending before each slash: for "a/b/c"
        // it tries "a/b/c", then "a/b", then "a". A hit on "a" sets start to 2, so only "b" and
        // "c" are opened below.
        for (std::size_t end = relative.size(); end != std::string_view::npos && end > 0;
             end = relative.rfind('/', end - 1)) {
            if (auto found = open_.find(std::string(relative.substr(0, end))); found != open_.end()) {
                current = found->second;
                start = end + 1;
                break;
            }
        }
    }
    while (start < relative.size()) {
        std::size_t slash = relative.find('/', start);
        if (slash == std::string_view::npos) {
            slash = relative.size();
        }
        auto next = files::open_or_make_folder_in(*current, relative.substr(start, slash - start));
        if (!next) {
            return kestrova::fail(io_error(next.error(), files::utf8_text(current->path) + "/" +
                                                             std::string(relative.substr(start, slash - start))));
        }
        current = std::make_shared<const files::Folder>(std::move(next).value());
        packFlush_.note_folder(current);
        // Every level is cached under its own prefix, so a later path that shares the prefix
        // starts from it.
        remember(relative.substr(0, slash), current);
        start = slash + 1;
    }
    return current;
}

files::SharedFolder PackFolders::cached(std::string_view relative) {
    if (relative.empty()) {
        return root_;
    }
    std::lock_guard lock(mutex_);
    const auto found = open_.find(std::string(relative));
    return found == open_.end() ? nullptr : found->second;
}

void PackFolders::remember(std::string_view relative, const files::SharedFolder& folder) {
    std::lock_guard lock(mutex_);
    // Clearing the whole map at the cap keeps the number of cached handles bounded. try_emplace
    // keeps any entry another thread stored first for the same prefix.
    if (open_.size() >= kMaxOpen) {
        open_.clear(); // downloads still holding one keep it open
    }
    open_.try_emplace(std::string(relative), folder);
}

} // namespace kestrova::assets
