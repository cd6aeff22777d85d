// Hashes the files being downloaded together, one thread for all of them:
// each pass gives the lanes of a multi-stream kernel to the streams that have
// whole blocks waiting, so that several downloads in flight fill the vector
// units. A stream's last partial block and its padding are finished alone.
#pragma once

#include "assets/sha256_lanes.hpp"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace kestrova::assets {

// Files from this size on are hashed in lanes alongside other files; below,
// one pass through the library where the bytes are costs less than a trip
// through the hashing thread.
inline constexpr std::uint64_t kLaneHashFrom = 64U << 10;

class LaneHasher {
  public:
    // Bytes of one stream, kept alive until hashed; `done` then gets them back.
    struct Chunk {
        std::vector<char> data;
        std::function<void(std::vector<char>&)> done;
    };
    class Stream;
    using StreamPtr = std::shared_ptr<Stream>;

    // Null when lanes would not beat one stream through the library here:
    // the CPU hashes in hardware, or it has no vector kernel.
    static std::unique_ptr<LaneHasher> when_faster();

    // `kernels`: what this CPU runs (lanes::supported_kernels()), or a subset.
    explicit LaneHasher(std::span<const lanes::Kernel> kernels);
    LaneHasher(const LaneHasher&) = delete;
    LaneHasher& operator=(const LaneHasher&) = delete;
    // Hashes what was fed, hands every chunk back, then stops the thread.
    ~LaneHasher();

    StreamPtr open();
    void feed(const StreamPtr& stream, Chunk chunk);
    // Waits until every byte fed is hashed and answers the lower-case hex
    // digest. The stream takes no more bytes. A stream given up without
    // finish() has its waiting chunks hashed and handed back all the same.
    std::string finish(const StreamPtr& stream);

  private:
    struct Lane;
    struct Finished {
        StreamPtr stream;
        std::string digest;
    };
    void run();
    // Under the lock: the streams that get a lane this pass; computes the
    // digest of those with nothing left but their tail, and lets go of the
    // idle ones. Spent chunks go to `consumed`.
    std::vector<Lane> pick_lanes(std::vector<Chunk>& consumed, std::vector<Finished>& finished);
    lanes::Kernel kernel_for(std::size_t streams) const;

    std::vector<lanes::Kernel> kernels_;
    std::mutex mutex_;
    std::condition_variable work_;
    std::vector<StreamPtr> busy_; // streams with bytes waiting or a digest asked for
    std::size_t cursor_ = 0;      // where the next pass starts giving lanes, for fairness
    bool stopping_ = false;
    std::thread thread_; // last: started once the members above exist
};

} // namespace kestrova::assets
