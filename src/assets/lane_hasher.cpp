#include "assets/lane_hasher.hpp"

#include "assets/digest_text.hpp"

#include <algorithm>
#include <cstring>

namespace kestrova::assets {

namespace {
// Blocks per lane in one pass: short enough that a stream whose bytes just
// arrived soon gets a lane, long enough that the lock is rarely taken.
constexpr std::size_t kPassBlocks = 128;
} // namespace

class LaneHasher::Stream {
  public:
    lanes::State state = lanes::kInitialState;
    std::uint64_t length = 0;
    std::deque<Chunk> pending;
    std::size_t offset = 0; // into pending.front()
    // A block that straddles two chunks, gathered here.
    unsigned char carry[lanes::kBlockBytes] = {};
    std::size_t carried = 0;
    bool listed = false; // in busy_
    bool finishing = false;
    std::optional<std::string> digest;
    std::condition_variable digested; // only finish() waits on it: no herd of waiters woken per digest

    // Moves bytes into `carry` until a whole block is at hand, either there or
    // in the front chunk; spent chunks go to `consumed`. Answers the blocks
    // that can be hashed from one pointer (none when only a tail is left).
    std::size_t next_blocks(const unsigned char*& at, std::vector<Chunk>& consumed) {
        while (carried < lanes::kBlockBytes && !pending.empty()) {
            const std::vector<char>& data = pending.front().data;
            const std::size_t available = data.size() - offset;
            if (carried == 0 && available >= lanes::kBlockBytes) {
                at = reinterpret_cast<const unsigned char*>(data.data()) + offset;
                return available / lanes::kBlockBytes;
            }
            const std::size_t take = std::min(lanes::kBlockBytes - carried, available);
            std::memcpy(carry + carried, data.data() + offset, take);
            carried += take;
            offset += take;
            drop_spent(consumed);
        }
        if (carried == lanes::kBlockBytes) {
            at = carry;
            return 1;
        }
        return 0;
    }

    void advance(const unsigned char* at, std::size_t blocks, std::vector<Chunk>& consumed) {
        if (at == carry) {
            carried = 0;
            return;
        }
        offset += blocks * lanes::kBlockBytes;
        drop_spent(consumed);
    }

    // With fewer than 64 bytes left, all in `carry`: the padding, the length,
    // and the digest.
    std::string finish_tail() {
        unsigned char last[2 * lanes::kBlockBytes] = {};
        std::memcpy(last, carry, carried);
        last[carried] = 0x80;
        const std::size_t blocks = carried + 1 + 8 <= lanes::kBlockBytes ? 1 : 2;
        const std::uint64_t bits = length * 8;
        for (std::size_t i = 0; i < 8; ++i) {
            last[blocks * lanes::kBlockBytes - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
        }
        lanes::State* states[] = {&state};
        const unsigned char* data[] = {last};
        lanes::compress(lanes::Kernel::Scalar, states, data, 1, blocks);
        unsigned char bytes[32];
        for (std::size_t i = 0; i < 8; ++i) {
            for (std::size_t b = 0; b < 4; ++b) {
                bytes[4 * i + b] = static_cast<unsigned char>(state[i] >> (24 - 8 * b));
            }
        }
        return hex_lower(bytes, sizeof bytes);
    }

  private:
    void drop_spent(std::vector<Chunk>& consumed) {
        if (!pending.empty() && offset == pending.front().data.size()) {
            consumed.push_back(std::move(pending.front()));
            pending.pop_front();
            offset = 0;
        }
    }
};

struct LaneHasher::Lane {
    Stream* stream;
    const unsigned char* at;
    std::size_t blocks;
};

std::unique_ptr<LaneHasher> LaneHasher::when_faster() {
    const auto kernels = lanes::supported_kernels();
    if (lanes::cpu_has_sha_instructions() || kernels.size() < 2) {
        return nullptr;
    }
    return std::make_unique<LaneHasher>(kernels);
}

LaneHasher::LaneHasher(std::span<const lanes::Kernel> kernels)
    : kernels_(kernels.begin(), kernels.end()), thread_([this] { run(); }) {}

LaneHasher::~LaneHasher() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    work_.notify_one();
    thread_.join();
}

LaneHasher::StreamPtr LaneHasher::open() { return std::make_shared<Stream>(); }

void LaneHasher::feed(const StreamPtr& stream, Chunk chunk) {
    {
        std::lock_guard lock(mutex_);
        stream->length += chunk.data.size();
        stream->pending.push_back(std::move(chunk));
        if (!stream->listed) {
            stream->listed = true;
            busy_.push_back(stream);
        }
    }
    work_.notify_one();
}

std::string LaneHasher::finish(const StreamPtr& stream) {
    std::unique_lock lock(mutex_);
    stream->finishing = true;
    if (!stream->listed) {
        stream->listed = true;
        busy_.push_back(stream);
    }
    work_.notify_one();
    stream->digested.wait(lock, [&] { return stream->digest.has_value(); });
    return *stream->digest;
}

lanes::Kernel LaneHasher::kernel_for(std::size_t streams) const {
    // Kernels come narrowest first, and of two with the same width the later
    // is faster. Per lane a wider kernel is a little slower, so it is taken
    // only when the streams overflow the narrower one.
    lanes::Kernel chosen = kernels_.front();
    for (lanes::Kernel kernel : kernels_) {
        const std::size_t width = lanes::lane_count(kernel);
        const std::size_t held = lanes::lane_count(chosen);
        if (width == held || held == 1 || streams > held) {
            chosen = kernel;
        }
    }
    return chosen;
}

std::vector<LaneHasher::Lane> LaneHasher::pick_lanes(std::vector<Chunk>& consumed,
                                                     std::vector<Finished>& finished) {
    std::vector<Lane> lanes;
    const std::size_t count = busy_.size();
    for (std::size_t i = 0; i < count && lanes.size() < lanes::kMaxLanes; ++i) {
        const StreamPtr& listed = busy_[(cursor_ + i) % count];
        Stream& stream = *listed;
        const unsigned char* at = nullptr;
        if (const std::size_t blocks = stream.next_blocks(at, consumed); blocks > 0) {
            lanes.push_back({&stream, at, blocks});
        } else if (stream.finishing) {
            finished.push_back({listed, stream.finish_tail()});
            stream.listed = false;
        } else if (stream.pending.empty()) {
            stream.listed = false; // back in busy_ once fed again
        }
    }
    cursor_ = count == 0 ? 0 : (cursor_ + lanes.size()) % count;
    std::erase_if(busy_, [](const StreamPtr& stream) { return !stream->listed; });
    if (cursor_ >= busy_.size()) {
        cursor_ = 0;
    }
    return lanes;
}

void LaneHasher::run() {
    std::vector<Chunk> consumed;
    std::vector<Finished> finished;
    std::unique_lock lock(mutex_);
    for (;;) {
        std::vector<Lane> picked = pick_lanes(consumed, finished);
        if (picked.empty() && consumed.empty() && finished.empty()) {
            if (stopping_) {
                return;
            }
            work_.wait(lock);
            continue;
        }
        const lanes::Kernel kernel = kernel_for(picked.size());
        const std::size_t width = lanes::lane_count(kernel);
        if (picked.size() > width) {
            picked.resize(width);
        }
        std::size_t blocks = kPassBlocks;
        lanes::State* states[lanes::kMaxLanes];
        const unsigned char* data[lanes::kMaxLanes];
        for (std::size_t i = 0; i < picked.size(); ++i) {
            blocks = std::min(blocks, picked[i].blocks);
            states[i] = &picked[i].stream->state;
            data[i] = picked[i].at;
        }
        // Only this thread touches a stream's state and the bytes it points
        // into; feeders just append chunks, which moves none of them.
        lock.unlock();
        for (Chunk& chunk : consumed) {
            chunk.done(chunk.data);
        }
        consumed.clear();
        if (!picked.empty()) {
            lanes::compress(kernel, states, data, picked.size(), blocks);
        }
        lock.lock();
        // A digest is given only once its stream's chunks are all handed back.
        for (Finished& done : finished) {
            done.stream->digest = std::move(done.digest);
            done.stream->digested.notify_one();
        }
        finished.clear();
        for (const Lane& lane : picked) {
            lane.stream->advance(lane.at, blocks, consumed);
        }
    }
}

} // namespace kestrova::assets
