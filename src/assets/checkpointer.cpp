/*
 * Runs the checkpoint thread: due() raises the highest download number awaiting a save and wakes
 * the thread, run() writes up to it no sooner than nextAllowed_, and stop() sets stopping_, joins
 * and hands back the first failure; mutex_ guards all of them.
 */
#include "assets/checkpointer.hpp"

#include <algorithm>

namespace kestrova::assets {

Checkpointer::Checkpointer(std::filesystem::path indexPath, RunIndex& runIndex)
    : indexPath_(std::move(indexPath)), runIndex_(runIndex), thread_([this] { run(); }) {}

Checkpointer::~Checkpointer() { (void)stop(); }

void Checkpointer::due(std::uint64_t completed) {
    {
        std::lock_guard lock(mutex_);
        due_ = std::max(due_, completed);
    }
    wake_.notify_one();
}

std::optional<AssetError> Checkpointer::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) {
        thread_.join();
    }
    std::lock_guard lock(mutex_);
    return failure_;
}

void Checkpointer::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || due_ > written_; });
        // The phase's last save covers whatever is still due.
        if (stopping_ || wake_.wait_until(lock, nextAllowed_, [this] { return stopping_; })) {
            return;
        }
        const std::uint64_t target = due_;
        lock.unlock();
        const auto started = Clock::now();
        auto saved = write_checkpoint(indexPath_, runIndex_, target);
        const auto ended = Clock::now();
        lock.lock();
        // Set even when the save fails, so a failed checkpoint is not retried until a later due()
        // raises due_.
        written_ = target;
        // A write of 2 s allows the next one 6 s after it ends, keeping writes near a quarter of
        // the time.
        nextAllowed_ = ended + (ended - started) * kSpacingFactor;
        if (!saved && !failure_) {
            failure_ = std::move(saved.error());
        }
    }
}

} // namespace kestrova::assets
