/*
 * Runs a fixed pool of threads that take downloads from a shared ready queue and drain each
 * download's own job list through the handler. post appends under the download's jobMutex and
 * queues the download only while its scheduled flag is clear. As a result, at most one thread
 * holds a download at a time, and its jobs run in posting order. A worker clears scheduled only
 * after finding the list empty under that same lock, so a job posted at that moment is either
 * drained or queues the download again.
 */
#include "assets/file_workers.hpp"

namespace kestrova::assets {

FileWorkers::FileWorkers(std::size_t count, Handler handler) : handler_(std::move(handler)) {
    for (std::size_t i = 0; i < count; ++i) {
        threads_.emplace_back([this] { run(); });
    }
}

FileWorkers::~FileWorkers() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& thread : threads_) {
        thread.join();
    }
}

void FileWorkers::post(const DownloadPtr& download, FileJob job) {
    {
        std::lock_guard lock(download->jobMutex);
        download->jobs.push_back(std::move(job));
        if (download->scheduled) {
            return;
        }
        download->scheduled = true;
    }
    {
        std::lock_guard lock(mutex_);
        ready_.push_back(download);
    }
    wake_.notify_one();
}

void FileWorkers::run() {
    for (;;) {
        DownloadPtr download;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !ready_.empty(); });
            // With stopping_ set, a worker returns only once ready_ is empty, which lets the
            // destructor finish the queued downloads first.
            if (ready_.empty()) {
                return;
            }
            download = std::move(ready_.front());
            ready_.pop_front();
        }
        for (;;) {
            FileJob job;
            {
                std::lock_guard lock(download->jobMutex);
                if (download->jobs.empty()) {
                    download->scheduled = false;
                    break;
                }
                job = std::move(download->jobs.front());
                download->jobs.pop_front();
            }
            handler_(download, job);
        }
    }
}

} // namespace kestrova::assets
