#include "assets/run_lock.hpp"

#include "common/sha256.hpp"


namespace kestrova::assets {

namespace fs = std::filesystem;

namespace {

AssetResult<Handle> lock_file(const fs::path& path) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) {
        return kestrova::fail(io_error(ec, files::utf8_text(path.parent_path())));
    }
    auto opened = open_regular_for_writing(path);
    if (!opened) {
        return opened;
    }
    // An open file description of its own per run: two runs of one process
    // exclude each other as two processes do.
    const auto taken = files::try_lock(*opened);
    if (!taken) {
        return kestrova::fail(io_error(taken.error(), files::utf8_text(path)));
    }
    if (!*taken) {
        return kestrova::fail(make_error(code::busy, message::busy));
    }
    return opened;
}

// One name per pack folder however its path is spelled.
std::string folder_key(const fs::path& packDir) {
    std::error_code ec;
    fs::path canonical = fs::weakly_canonical(packDir, ec);
    if (ec) {
        canonical = packDir.lexically_normal();
    }
    const std::string text = files::utf8_text(canonical);
    Sha256 digest;
    digest.update(text.data(), text.size());
    return digest.hex_digest();
}

} // namespace

AssetResult<RunLock> RunLock::acquire(const fs::path& locksDir, const std::string& serverId, const std::string& pack,
                                      const fs::path& packDir) {
    // Kept outside the index root, which clearing the indexes deletes during a run.
    RunLock lock;
    for (const fs::path& path :
         {locksDir / "index" / serverId / (pack + ".lock"), locksDir / "folder" / (folder_key(packDir) + ".lock")}) {
        auto taken = lock_file(path);
        if (!taken) {
            return kestrova::fail(std::move(taken.error()));
        }
        lock.held_.push_back(std::move(taken).value());
    }
    return lock;
}

} // namespace kestrova::assets
