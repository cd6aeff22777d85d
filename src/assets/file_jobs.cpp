#include "assets/transfer_loop.hpp"

#include "assets/digest_text.hpp"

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
    return files::utf8_text(context_.packDir) + "/" + download.entry.path + std::string(kPartSuffix);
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
    auto created = files::create_new_file_in(*download.parentDir, download.partName);
    if (!created) {
        download.fileFailure = io_error(created.error(), part_path(download));
        download.abortTransfer.store(true);
        return;
    }
    download.partFile = std::move(created).value();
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
    if (const files::Error err = files::write_all(download->partFile, data.data(), data.size()); err != 0) {
        download->fileFailure = io_error(err, part_path(*download));
        download->abortTransfer.store(true);
    }
    download->written += data.size();
    if (download->written - download->writtenBack >= kWritebackEvery) {
        files::start_writeback(download->partFile, download->writtenBack, download->written - download->writtenBack);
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
        // Where the system flushes a whole file system at once this does
        // nothing: the file becomes durable at the next flush point, before
        // the index names it (run_index.hpp).
        if (const files::Error err = files::flush_before_install(d.partFile); err != 0) {
            failure = io_error(err, part_path(d));
        } else if (const files::Error closed = d.partFile.close_checked(); closed != 0) {
            failure = io_error(closed, part_path(d));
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
    if (!failure) {
        if (const files::Error err = files::rename_in(*d.parentDir, d.partName, d.leaf); err != 0) {
            failure = io_error(err, files::utf8_text(context_.packDir) + "/" + d.entry.path);
        }
    }
    if (failure) {
        d.laneStream.reset(); // its waiting bytes are still hashed and handed back
        d.partFile.reset();
        if (std::exchange(d.partCreated, false)) {
            (void)files::remove_in(*d.parentDir, d.partName);
        }
        context_.doneBytes.fetch_sub(d.received);
        post_event({LoopEvent::Kind::AttemptFailed, download, std::move(failure)});
        return;
    }
    d.partCreated = false;
    post_event({LoopEvent::Kind::Done, download, record(d)});
}

std::optional<AssetError> DownloadLoop::record(Download& d) {
    const auto info = files::status_in(*d.parentDir, d.leaf, false);
    if (!info) {
        return io_error(info.error(), files::utf8_text(context_.packDir) + "/" + d.entry.path);
    }
    d.parentDir.reset();
    context_.doneFiles.fetch_add(1);
    std::uint64_t completed = 0; // this download's rank among the recorded ones
    {
        std::lock_guard lock(context_.runIndex.mutex);
        // The entry is not read again: its strings move rather than copy.
        context_.runIndex.installed.emplace_back(
            std::move(d.entry.path),
            IndexEntry{d.entry.size, info->modifiedMillis, lower_digest(std::move(d.entry.digest))});
        completed = ++context_.runIndex.recorded;
    }
    if (completed % kCheckpointEvery == 0) {
        checkpointer_.due(completed);
    }
    return std::nullopt;
}

} // namespace kestrova::assets
