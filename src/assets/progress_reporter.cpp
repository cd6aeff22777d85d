/*
 * A thread started by the constructor emits a downloading event from the context's counters, then
 * sleeps for the report interval. stop sets the flag under the mutex, wakes the thread and joins
 * it.
 */
#include "assets/progress_reporter.hpp"

#include "assets/downloads.hpp"

namespace kestrova::assets {

ProgressReporter::ProgressReporter(DownloadContext& context) : context_(context) {
    thread_ = std::thread([this] { run(); });
}

void ProgressReporter::stop() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void ProgressReporter::run() {
    std::unique_lock lock(mutex_);
    while (!stopped_) {
        // The lock is released while emitting, so a slow sink never holds up stop().
        lock.unlock();
        context_.emit(DownloadingProgress{context_.doneBytes.load(), context_.totalBytes, context_.doneFiles.load(),
                                          context_.totalFiles});
        lock.lock();
        wake_.wait_for(lock, context_.reportInterval, [this] { return stopped_; });
    }
}

} // namespace kestrova::assets
