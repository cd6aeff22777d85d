/*
 * Turns platform file errors into io errors that name the path. A temporary file is opened only if
 * it is a regular file with a single link. Directories are created with each parent that gained an
 * entry flushed. A file is replaced by writing a flushed temporary sibling and renaming it over
 * the original. replace_file is replace_file_with given a writer of one fixed string.
 */
#include "assets/file_ops.hpp"

#include <vector>

namespace kestrova::assets {

namespace fs = std::filesystem;

AssetResult<Handle> open_regular_for_writing(const fs::path& path) {
    auto opened = files::open_for_writing(path);
    if (!opened) {
        return kestrova::fail(io_error(opened.error(), files::utf8_text(path)));
    }
    const auto info = files::status(*opened);
    if (!info) {
        return kestrova::fail(io_error(info.error(), files::utf8_text(path)));
    }
    // A link count above one means another name shares this file's data and would see the writes.
    if (info->kind != files::Status::Kind::Regular || info->links != 1) {
        return kestrova::fail(io_error_text("not a regular file of its own (" + files::utf8_text(path) + ")"));
    }
    return std::move(opened).value();
}

AssetResult<void> create_directories_durably(const fs::path& dir) {
    std::vector<fs::path> missing;
    std::error_code ec;
    // Walks up from dir collecting each level that does not exist yet. The root test stops at a
    // path that is its own parent.
    for (auto level = dir; !level.empty() && !fs::exists(level, ec); level = level.parent_path()) {
        missing.push_back(level);
        if (level == level.parent_path()) {
            break;
        }
    }
    fs::create_directories(dir, ec);
    if (ec) {
        return kestrova::fail(io_error(ec, files::utf8_text(dir)));
    }
    // For "a/b/c" with only "a" existing, "a/b/c" and "a/b" were made, so "a/b" and "a" are
    // flushed to record their new entries.
    for (const auto& level : missing) {
        if (const files::Error err = files::flush_folder(level.parent_path()); err != 0) {
            return kestrova::fail(io_error(err, files::utf8_text(level.parent_path())));
        }
    }
    return {};
}

AssetResult<void> replace_file(const fs::path& path, const fs::path& tempPath, std::string_view content) {
    return replace_file_with(path, tempPath,
                             [content](const Handle& file) { return files::write_all(file, content.data(), content.size()); });
}

AssetResult<void> replace_file_with(const fs::path& path, const fs::path& tempPath,
                                    const std::function<files::Error(const Handle& file)>& write) {
    auto opened = open_regular_for_writing(tempPath);
    if (!opened) {
        return kestrova::fail(std::move(opened.error()));
    }
    Handle file = std::move(opened).value();
    const std::string tempText = files::utf8_text(tempPath);
    // The open may reuse a leftover temporary file, so its old content is cut away first.
    if (const files::Error err = files::truncate(file); err != 0) {
        return kestrova::fail(io_error(err, tempText));
    }
    if (const files::Error err = write(file); err != 0) {
        return kestrova::fail(io_error(err, tempText));
    }
    // Flushed and closed with errors checked before the rename, so the final name never points at
    // content that was not written out.
    if (const files::Error err = files::flush(file); err != 0) {
        return kestrova::fail(io_error(err, tempText));
    }
    if (const files::Error err = file.close_checked(); err != 0) {
        return kestrova::fail(io_error(err, tempText));
    }
    if (const files::Error err = files::rename_over(tempPath, path); err != 0) {
        return kestrova::fail(io_error(err, files::utf8_text(path)));
    }
    // The new content is in place; flushing the folder only makes the rename durable.
    (void)files::flush_folder(path.parent_path());
    return {};
}

} // namespace kestrova::assets
