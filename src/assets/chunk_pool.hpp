// Reused buffers for received bytes on their way to the disk: a fresh block
// for every chunk costs page faults and zeroing on both cores.
#pragma once

#include "assets/http_client.hpp"

#include <cstddef>
#include <mutex>
#include <vector>

namespace kestrova::assets {

inline constexpr std::size_t kChunkBytes = 256U << 10; // the disk prefers bigger writes than some of curl's pieces
// A chunk is handed over once it reaches kChunkBytes, so one more piece always fits.
inline constexpr std::size_t kStagingBytes = kChunkBytes + kReceiveBufferBytes;

// Full-size chunk buffers come back here after their write; a few are kept.
class ChunkPool {
  public:
    // An empty buffer with room for kStagingBytes.
    std::vector<char> take();
    // Keeps a full-size buffer for the next take; others are let go.
    void give(std::vector<char>& buffer);

  private:
    static constexpr std::size_t kPooledBuffers = 4;

    std::mutex mutex_;
    std::vector<std::vector<char>> free_;
};

} // namespace kestrova::assets
