// Writes the index checkpoints of a download phase on a thread of its own, so
// that no download waits for them. One is due at every kCheckpointEvery-th
// recorded download; due ones are spaced so that writing them takes at most
// about a quarter of the time: the index of a pack of many files is tens of
// megabytes and each checkpoint flushes the file system, so saving it every
// 200 small files would cost more than downloading them. Files recorded but
// not yet checkpointed when a run is killed stay in place and are recognised
// by digest at the next check.
#pragma once

#include "assets/asset_error.hpp"
#include "assets/run_index.hpp"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

namespace kestrova::assets {

class Checkpointer {
  public:
    Checkpointer(std::filesystem::path indexPath, RunIndex& runIndex);
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;
    ~Checkpointer();

    // The download recorded as number `completed` is the last of a batch.
    void due(std::uint64_t completed);
    // Ends the thread (a checkpoint being written is finished first) and
    // answers the first failure of a checkpoint, if any.
    std::optional<AssetError> stop();

  private:
    using Clock = std::chrono::steady_clock;
    static constexpr int kSpacingFactor = 3; // idle time after a checkpoint, in multiples of its duration

    void run();

    std::filesystem::path indexPath_;
    RunIndex& runIndex_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::uint64_t due_ = 0;
    std::uint64_t written_ = 0;
    bool stopping_ = false;
    Clock::time_point nextAllowed_ = Clock::now();
    std::optional<AssetError> failure_;
    std::thread thread_;
};

} // namespace kestrova::assets
