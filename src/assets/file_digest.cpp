/*
 * Computes the digest of an open file in one of two ways. It either hashes inline through one
 * reusable buffer per reader, or streams pooled read buffers to a lane hasher that hands each
 * buffer back once hashed. ReadBuffers caps how many large buffers exist across all readers, and
 * take blocks until one is given back. This throttles readers that get ahead of the hashing.
 */
#include "assets/file_digest.hpp"

#include "assets/sha256.hpp"

#include <cerrno>
#include <functional>
#include <unistd.h>

namespace kestrova::assets {

std::vector<char> ReadBuffers::take() {
    std::unique_lock lock(mutex_);
    // A buffer is allocated only while fewer than count_ exist and none is free. Once count_ are
    // made, a caller waits for give.
    if (made_ < count_ && free_.empty()) {
        ++made_;
        return std::vector<char>(kBytes);
    }
    returned_.wait(lock, [this] { return !free_.empty(); });
    std::vector<char> buffer = std::move(free_.back());
    free_.pop_back();
    return buffer;
}

void ReadBuffers::give(std::vector<char>& buffer) {
    {
        std::lock_guard lock(mutex_);
        // Moving it leaves the caller's vector empty.
        free_.push_back(std::move(buffer));
    }
    returned_.notify_one();
}

namespace {

constexpr std::size_t kHashBlock = 1 << 20;

// Reads the whole file; false on a read error.
bool read_all(int fd, std::vector<char>& buffer, const std::atomic<bool>& cancel, bool& cancelled,
              const std::function<void(std::vector<char>&, std::size_t)>& consume) {
    for (;;) {
        // Cancellation is checked before each read and returns true with `cancelled` set, so
        // callers tell it apart from a read error.
        if (cancel.load()) {
            cancelled = true;
            return true;
        }
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0) {
            // A read interrupted by a signal is retried, not reported.
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (got == 0) {
            return true;
        }
        consume(buffer, static_cast<std::size_t>(got));
    }
}

} // namespace

std::optional<std::string> digest_file(int fd, std::uint64_t size, const FileHashing& hashing,
                                       const std::atomic<bool>& cancel, bool& cancelled) {
    // Without lanes, or for a file below kLaneHashFrom, the reader's own 1 MiB buffer is used,
    // allocated on first use.
    if (hashing.lanes == nullptr || size < kLaneHashFrom) {
        if (hashing.buffer->empty()) {
            hashing.buffer->resize(kHashBlock);
        }
        Sha256 hash;
        const bool read = read_all(fd, *hashing.buffer, cancel, cancelled,
                                   [&](std::vector<char>& buffer, std::size_t got) { hash.update(buffer.data(), got); });
        return read && !cancelled ? std::optional(hash.hex_digest()) : std::nullopt;
    }
    const auto stream = hashing.lanes->open();
    std::vector<char> buffer = hashing.buffers->take();
    const bool read = read_all(fd, buffer, cancel, cancelled, [&](std::vector<char>& filled, std::size_t got) {
        filled.resize(got);
        hashing.lanes->feed(stream, {std::move(filled), [buffers = hashing.buffers](std::vector<char>& hashed) {
                                         // The feed shrank the buffer to the bytes read. It grows
                                         // back to kBytes so its next read can fill it whole.
                                         hashed.resize(ReadBuffers::kBytes);
                                         buffers->give(hashed);
                                     }});
        // The filled buffer went to the lane, so another is taken at once, blocking while all are
        // in flight.
        filled = hashing.buffers->take();
    });
    // The last buffer taken was never fed, because the loop ended on end of file, error or cancel,
    // so it goes straight back.
    hashing.buffers->give(buffer);
    // Waited for even when the digest is not wanted: the buffers must come back.
    std::string digest = hashing.lanes->finish(stream);
    return read && !cancelled ? std::optional(std::move(digest)) : std::nullopt;
}

} // namespace kestrova::assets
