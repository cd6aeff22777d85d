/*
 * Recycles staging buffers: take() pops a pooled buffer or reserves a fresh one, and give() keeps
 * at most kPooledBuffers cleared buffers whose capacity is exactly kStagingBytes.
 */
#include "assets/chunk_pool.hpp"

namespace kestrova::assets {

std::vector<char> ChunkPool::take() {
    {
        std::lock_guard lock(mutex_);
        if (!free_.empty()) {
            std::vector<char> buffer = std::move(free_.back());
            free_.pop_back();
            return buffer;
        }
    }
    std::vector<char> buffer;
    buffer.reserve(kStagingBytes);
    return buffer;
}

void ChunkPool::give(std::vector<char>& buffer) {
    // A buffer of any other capacity stays with the caller, uncleared.
    if (buffer.capacity() != kStagingBytes) {
        return;
    }
    buffer.clear();
    std::lock_guard lock(mutex_);
    if (free_.size() < kPooledBuffers) {
        free_.push_back(std::move(buffer));
    }
}

} // namespace kestrova::assets
