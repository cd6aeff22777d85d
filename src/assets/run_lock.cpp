#include "assets/run_lock.hpp"

#include "assets/sha256.hpp"

#include <cerrno>
#include <sys/file.h>

namespace kestrova::assets {

namespace fs = std::filesystem;

namespace {

AssetResult<UniqueFd> lock_file(const fs::path& path) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) {
        return kestrova::fail(io_error(ec.value(), path.parent_path().string()));
    }
    auto opened = open_regular_for_writing(path);
    if (!opened) {
        return opened;
    }
    // An open file description of its own per run: two runs of one process
    // exclude each other as two processes do.
    while (::flock(opened->get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            return kestrova::fail(make_error(code::busy, message::busy));
        }
        if (errno != EINTR) {
            return kestrova::fail(io_error(errno, path.string()));
        }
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
    const std::string text = canonical.string();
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
