#include "assets/transfer_loop.hpp"

#include "assets/digest_text.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kestrova::assets {

void DownloadLoop::handle_file_job(const DownloadPtr& download, FileJob& job) {
    switch (job.kind) {
    case FileJob::Kind::Prepare:
        prepare(download);
        break;
    case FileJob::Kind::Open:
        open_part(*download);
        break;
    case FileJob::Kind::Chunk:
        write_chunk(download, job.data);
        break;
    case FileJob::Kind::Finish:
        finish_attempt(download, std::move(job.netFailure));
        break;
    }
}

void DownloadLoop::prepare(const DownloadPtr& download) {
    auto folder = folders_.open(download->parentRel);
    if (!folder) {
        post_event({LoopEvent::Kind::Done, download, std::move(folder.error())});
        return;
    }
    download->parentDir = std::move(folder).value();
    post_event({LoopEvent::Kind::Ready, download, std::nullopt});
}

std::string DownloadLoop::part_path(const Download& download) const {
    return (context_.packDir / download.entry.path).string() + std::string(kPartSuffix);
}

void DownloadLoop::open_part(Download& download) {
    download.fileFailure.reset();
    if (hasher_ && download.entry.size >= kLaneHashFrom) {
        download.laneStream = hasher_->open();
    } else {
        download.hash.emplace();
    }
    download.written = 0;
    download.writtenBack = 0;
    // Created afresh: whatever already has this name (another run's file, a
    // planted link or pipe) is neither written through nor removed.
    const int fd = ::openat(download.parentDir->get(), download.partName.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        download.fileFailure = io_error(errno, part_path(download));
        download.abortTransfer.store(true);
        return;
    }
    download.partFile = UniqueFd(fd);
    download.partCreated = true;
}

void DownloadLoop::write_chunk(const DownloadPtr& download, std::vector<char>& data) {
    if (download->fileFailure) {
        release_chunk(download, data);
        return;
    }
    if (!download->laneStream) {
        download->hash->update(data.data(), data.size());
    }
    if (const int err = write_all(download->partFile.get(), data.data(), data.size()); err != 0) {
        download->fileFailure = io_error(err, part_path(*download));
        download->abortTransfer.store(true);
    }
    download->written += data.size();
    if (download->written - download->writtenBack >= kWritebackEvery) {
        ::sync_file_range(download->partFile.get(), static_cast<off_t>(download->writtenBack),
                          static_cast<off_t>(download->written - download->writtenBack), SYNC_FILE_RANGE_WRITE);
        download->writtenBack = download->written;
    }
    if (!download->laneStream || download->fileFailure) {
        release_chunk(download, data);
        return;
    }
    // The bytes stay counted as buffered until hashed: the transfer pauses
    // when the hashing falls behind, as it does when the disk does.
    hasher_->feed(download->laneStream, {std::move(data), [this, download](std::vector<char>& hashed) {
                                             release_chunk(download, hashed);
                                         }});
}

void DownloadLoop::release_chunk(const DownloadPtr& download, std::vector<char>& data) {
    const std::size_t size = data.size();
    chunks_.give(data);
    const std::size_t left = download->buffered.fetch_sub(size) - size;
    if (left < kResumeBelow && download->paused.load()) {
        post_event({LoopEvent::Kind::Resume, download, std::nullopt});
    }
}

std::string DownloadLoop::digest_of(Download& download) {
    if (download.laneStream) {
        return hasher_->finish(std::exchange(download.laneStream, nullptr));
    }
    return download.hash->hex_digest();
}

void DownloadLoop::finish_attempt(const DownloadPtr& download, std::optional<AssetError> netFailure) {
    Download& d = *download;
    // A file-system failure explains a transfer we stopped ourselves.
    std::optional<AssetError> fileFailure = std::exchange(d.fileFailure, std::nullopt);
    std::optional<AssetError> failure = fileFailure ? std::move(fileFailure) : std::move(netFailure);
    if (!failure) {
        // No flush here: the file becomes durable at the next flush point,
        // before the index names it (run_index.hpp).
        if (const int err = d.partFile.close_checked(); err != 0) {
            failure = io_error(err, part_path(d));
        }
    }
    if (!failure && (d.received != d.entry.size || !same_digest(digest_of(d), d.entry.digest))) {
        failure = make_error(code::network, message::bad_download);
    }
    if (!failure && !d.slotReleased) {
        // Every byte is written and hashed, so none is held in memory any
        // more: the transfer slot can go to the next file. Freed any earlier,
        // the bytes still waiting for the hashing thread would add up beyond
        // what the transfers' buffers bound.
        post_event({LoopEvent::Kind::Installing, download, std::nullopt});
    }
    if (!failure && ::renameat(d.parentDir->get(), d.partName.c_str(), d.parentDir->get(), d.leaf.c_str()) != 0) {
        failure = io_error(errno, (context_.packDir / d.entry.path).string());
    }
    if (failure) {
        d.laneStream.reset(); // its waiting bytes are still hashed and handed back
        d.partFile.reset();
        if (std::exchange(d.partCreated, false)) {
            ::unlinkat(d.parentDir->get(), d.partName.c_str(), 0);
        }
        context_.doneBytes.fetch_sub(d.received);
        post_event({LoopEvent::Kind::AttemptFailed, download, std::move(failure)});
        return;
    }
    d.partCreated = false;
    post_event({LoopEvent::Kind::Done, download, record(d)});
}

std::optional<AssetError> DownloadLoop::record(Download& d) {
    struct stat info{};
    if (::fstatat(d.parentDir->get(), d.leaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return io_error(errno, (context_.packDir / d.entry.path).string());
    }
    d.parentDir.reset();
    context_.doneFiles.fetch_add(1);
    std::uint64_t completed = 0; // this download's rank among the recorded ones
    {
        std::lock_guard lock(context_.runIndex.mutex);
        // The entry is not read again: its strings move rather than copy.
        context_.runIndex.installed.emplace_back(
            std::move(d.entry.path),
            IndexEntry{d.entry.size, epoch_millis(info.st_mtim), lower_digest(std::move(d.entry.digest))});
        completed = ++context_.runIndex.recorded;
    }
    if (completed % kCheckpointEvery == 0) {
        checkpointer_.due(completed);
    }
    return std::nullopt;
}

} // namespace kestrova::assets
