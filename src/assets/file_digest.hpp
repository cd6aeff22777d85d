// The digest of a file already on disk: read back in buffers that go to the
// hashing thread's lanes where that is faster and the file big enough, else
// hashed through the library where the bytes are.
#pragma once

#include "assets/lane_hasher.hpp"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kestrova::assets {

// Read buffers shared by the readers that feed the hashing thread: a file is
// read into one while others wait to be hashed. At most `count` exist, so
// readers ahead of the hashing wait rather than fill memory.
class ReadBuffers {
  public:
    static constexpr std::size_t kBytes = 256U << 10;

    explicit ReadBuffers(std::size_t count) : count_(count) {}

    // Made on first use: a reader that only looks up the index needs none.
    std::vector<char> take();
    void give(std::vector<char>& buffer);

  private:
    const std::size_t count_;
    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::vector<char>> free_;
    std::size_t made_ = 0;
};

struct FileHashing {
    LaneHasher* lanes = nullptr;      // null: every file through the library
    ReadBuffers* buffers = nullptr;   // for files hashed in lanes
    std::vector<char>* buffer = nullptr; // the reader's own, for the others
};

// The digest of an open file from its current offset to its end, or nothing
// on a read error or cancellation (`cancelled` then says which).
std::optional<std::string> digest_file(int fd, std::uint64_t size, const FileHashing& hashing,
                                       const std::atomic<bool>& cancel, bool& cancelled);

} // namespace kestrova::assets
