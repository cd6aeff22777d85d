/*
 * Writes a whole file so that readers see either the old content or the new, never a partial one.
 * Content goes to a sibling "<path>.tmp", which is then renamed over the target.
 */
#include "common/atomic_file.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace kestrova {

Result<void, std::string> write_file_atomically(const std::filesystem::path& path, std::string_view content) {
    std::error_code ec;
    // Succeeds quietly when the folders already exist.
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) {
        return fail(path.parent_path().string() + ": " + ec.message());
    }
    auto temporary = path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            return fail(temporary.string() + ": " + std::strerror(errno));
        }
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        out.flush();
        if (!out) {
            return fail(temporary.string() + ": " + std::strerror(errno));
        }
    }
    // Rename replaces an existing target.
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        // The reason is copied before remove() reuses ec. Any failure to remove the temporary is
        // ignored, and the rename error is reported instead.
        const std::string reason = ec.message();
        std::filesystem::remove(temporary, ec);
        return fail(path.string() + ": " + reason);
    }
    return {};
}

} // namespace kestrova
