#include "assets/check.hpp"

#include "assets/digest_text.hpp"
#include "assets/file_ops.hpp"
#include "assets/lane_hasher.hpp"
#include "common/sha256.hpp"

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace kestrova::assets {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kHashBlock = 1 << 20;
constexpr std::uint64_t kEventEvery = 250;

struct Measurement {
    enum class Kind { Pending, Measured, Cancelled, Failed };
    Kind kind = Kind::Pending;
    IndexEntry entry;
    std::string failure;

    static Measurement of(Kind kind, std::string failure = {}) {
        Measurement result;
        result.kind = kind;
        result.failure = std::move(failure);
        return result;
    }
};

// Read buffers of one helper that feeds the hashing thread: a file is read
// into one while the others wait to be hashed.
class ReadBuffers {
  public:
    static constexpr std::size_t kCount = 3;
    static constexpr std::size_t kBytes = 256U << 10;

    // Made on first use: a helper that only looks up the index needs none.
    std::vector<char> take() {
        std::unique_lock lock(mutex_);
        if (made_ < kCount && free_.empty()) {
            ++made_;
            return std::vector<char>(kBytes);
        }
        returned_.wait(lock, [this] { return !free_.empty(); });
        std::vector<char> buffer = std::move(free_.back());
        free_.pop_back();
        return buffer;
    }

    void give(std::vector<char>& buffer) {
        {
            std::lock_guard lock(mutex_);
            free_.push_back(std::move(buffer));
        }
        returned_.notify_one();
    }

  private:
    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::vector<char>> free_;
    std::size_t made_ = 0;
};

// How a helper hashes a file's bytes: in lanes on the shared hashing thread
// where that is faster and the file big enough, else through the library.
struct FileHashing {
    LaneHasher* lanes = nullptr;
    ReadBuffers* buffers = nullptr;
    std::vector<char>* buffer = nullptr;
};

// Reads the whole file; false on a read error.
bool read_all(const Handle& file, std::vector<char>& buffer, const std::atomic<bool>& cancel, bool& cancelled,
              const std::function<void(std::vector<char>&, std::size_t)>& consume) {
    for (;;) {
        if (cancel.load()) {
            cancelled = true;
            return true;
        }
        const auto got = files::read_some(file, buffer.data(), buffer.size());
        if (!got) {
            return false;
        }
        if (*got == 0) {
            return true;
        }
        consume(buffer, *got);
    }
}

// The digest of an open file, or nothing on a read error or cancellation.
std::optional<std::string> digest_file(const Handle& file, std::uint64_t size, const FileHashing& hashing,
                                       const std::atomic<bool>& cancel, bool& cancelled) {
    if (hashing.lanes == nullptr || size < kLaneHashFrom) {
        if (hashing.buffer->empty()) {
            hashing.buffer->resize(kHashBlock);
        }
        Sha256 hash;
        const bool read = read_all(file, *hashing.buffer, cancel, cancelled,
                                   [&](std::vector<char>& buffer, std::size_t got) { hash.update(buffer.data(), got); });
        return read && !cancelled ? std::optional(hash.hex_digest()) : std::nullopt;
    }
    const auto stream = hashing.lanes->open();
    std::vector<char> buffer = hashing.buffers->take();
    const bool read = read_all(file, buffer, cancel, cancelled, [&](std::vector<char>& filled, std::size_t got) {
        filled.resize(got);
        hashing.lanes->feed(stream, {std::move(filled), [buffers = hashing.buffers](std::vector<char>& hashed) {
                                         hashed.resize(ReadBuffers::kBytes);
                                         buffers->give(hashed);
                                     }});
        filled = hashing.buffers->take();
    });
    hashing.buffers->give(buffer);
    // Waited for even when the digest is not wanted: the buffers must come back.
    std::string digest = hashing.lanes->finish(stream);
    return read && !cancelled ? std::optional(std::move(digest)) : std::nullopt;
}

Measurement examine(const files::Folder& packDir, const ManifestEntry& wanted, const LocalIndex& previous,
                    const std::atomic<bool>& cancel, const FileHashing& hashing) {
    // Relative to the pack folder: the kernel walks two components, not the whole path.
    const auto info = files::status_in(packDir, wanted.path, true);
    if (!info || info->kind != files::Status::Kind::Regular || info->size != wanted.size) {
        return {};
    }
    Measurement result = Measurement::of(Measurement::Kind::Measured);
    result.entry.size = info->size;
    result.entry.mtimeMs = info->modifiedMillis;
    if (auto known = previous.files.find(wanted.path);
        known != previous.files.end() && known->second.size == result.entry.size &&
        known->second.mtimeMs == result.entry.mtimeMs) {
        result.entry.digest = known->second.digest;
        return result;
    }

    auto file = files::open_for_reading_in(packDir, wanted.path);
    if (!file) {
        return {};
    }
    files::expect_sequential_reads(*file);
    bool cancelled = false;
    auto digest = digest_file(*file, result.entry.size, hashing, cancel, cancelled);
    if (cancelled) {
        return Measurement::of(Measurement::Kind::Cancelled);
    }
    if (!digest) {
        return {};
    }
    result.entry.digest = std::move(*digest);
    return result;
}

// A pack folder that cannot be opened: every lookup in it fails.
files::Folder open_or_none(const fs::path& packDir) {
    auto folder = files::open_folder(packDir);
    return folder ? std::move(folder).value() : files::Folder{};
}

// Consecutive entries examined together by one helper: many small files per
// hand-over, but a file of 1 MiB or more alone so that big files spread over
// the helpers.
struct Batch {
    std::size_t begin;
    std::size_t end;
};

std::vector<Batch> make_batches(const std::vector<ManifestEntry>& entries) {
    constexpr std::size_t kMaxFiles = 32;
    constexpr std::uint64_t kMaxBytes = 1 << 20;
    std::vector<Batch> batches;
    std::size_t begin = 0;
    std::uint64_t bytes = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        bytes += entries[i].size;
        if (i + 1 - begin >= kMaxFiles || bytes >= kMaxBytes || i + 1 == entries.size()) {
            batches.push_back({begin, i + 1});
            begin = i + 1;
            bytes = 0;
        }
    }
    return batches;
}

// Examines batches on helper threads, a bounded distance ahead of the
// consumer, which takes the results strictly in manifest order.
class Lookahead {
  public:
    Lookahead(const fs::path& packDir, const std::vector<ManifestEntry>& entries, const LocalIndex& previous,
              const std::atomic<bool>& cancel)
        : packDir_(open_or_none(packDir)), entries_(entries),
          previous_(previous), cancel_(cancel), batches_(make_batches(entries)), ring_(kRing) {
        // A pack folder that cannot be opened makes every file pending, as each lookup fails.
        const unsigned cores = std::max(2U, std::thread::hardware_concurrency());
        // With lanes, one hashing thread does the hashing; enough files are
        // read at once to fill its widest kernel.
        const std::size_t helpers = lanes_ ? lanes::kMaxLanes : std::min<std::size_t>(cores, 4);
        const std::size_t count = std::min<std::size_t>(batches_.size(), helpers);
        for (std::size_t i = 0; i < count; ++i) {
            workers_.emplace_back([this] { work(); });
        }
    }
    Lookahead(const Lookahead&) = delete;
    Lookahead& operator=(const Lookahead&) = delete;

    ~Lookahead() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        consumedChanged_.notify_all();
        for (auto& worker : workers_) {
            worker.join();
        }
    }

    const std::vector<Batch>& batches() const { return batches_; }

    // The results of batch `number`, once ready; valid until release(number).
    std::vector<Measurement>& wait(std::size_t number) {
        Slot& slot = ring_[number % kRing];
        std::unique_lock lock(mutex_);
        readyChanged_.wait(lock, [&] { return slot.ready == number + 1; });
        return slot.results;
    }

    void release(std::size_t number) {
        {
            std::lock_guard lock(mutex_);
            consumed_ = number + 1;
        }
        consumedChanged_.notify_all();
    }

  private:
    static constexpr std::size_t kRing = 16; // batches examined ahead of the consumer

    struct Slot {
        std::size_t ready = 0; // batch number + 1 of the results it holds (under mutex_)
        std::vector<Measurement> results;
    };

    void work() {
        std::vector<char> buffer; // sized on first use
        ReadBuffers buffers;
        const FileHashing hashing{lanes_.get(), &buffers, &buffer};
        for (;;) {
            const std::size_t number = next_.fetch_add(1);
            if (number >= batches_.size()) {
                return;
            }
            {
                std::unique_lock lock(mutex_);
                consumedChanged_.wait(lock, [&] { return stop_ || number < consumed_ + kRing; });
                if (stop_) {
                    return;
                }
            }
            Slot& slot = ring_[number % kRing];
            slot.results.clear();
            const Batch batch = batches_[number];
            for (std::size_t i = batch.begin; i < batch.end; ++i) {
                try {
                    slot.results.push_back(examine(packDir_, entries_[i], previous_, cancel_, hashing));
                } catch (const std::exception& failure) {
                    slot.results.push_back(Measurement::of(Measurement::Kind::Failed, failure.what()));
                }
            }
            {
                std::lock_guard lock(mutex_);
                slot.ready = number + 1;
            }
            readyChanged_.notify_all();
        }
    }

    files::Folder packDir_;
    const std::vector<ManifestEntry>& entries_;
    const LocalIndex& previous_;
    const std::atomic<bool>& cancel_;
    std::vector<Batch> batches_;
    std::vector<Slot> ring_;
    std::atomic<std::size_t> next_{0};
    // Condition variables, not atomic waits: those miss wake-ups on some
    // systems' runtimes.
    std::mutex mutex_;
    std::condition_variable readyChanged_;
    std::condition_variable consumedChanged_;
    std::size_t consumed_ = 0;
    bool stop_ = false;
    std::unique_ptr<LaneHasher> lanes_ = LaneHasher::when_faster();
    std::vector<std::thread> workers_; // last: joined before the members above go away
};

} // namespace

AssetResult<CheckResult> check_pack(const fs::path& packDir, std::vector<ManifestEntry> entries,
                                    const LocalIndex& previous, const std::atomic<bool>& cancel,
                                    const ProgressSink& emit) {
    CheckResult result;
    result.index.files.reserve(entries.size());
    std::vector<std::size_t> pending;
    const std::uint64_t total = entries.size();
    {
        Lookahead lookahead(packDir, entries, previous, cancel);
        const auto& batches = lookahead.batches();
        for (std::size_t number = 0; number < batches.size(); ++number) {
            std::vector<Measurement>* results = nullptr;
            for (std::size_t i = batches[number].begin; i < batches[number].end; ++i) {
                if (cancel.load()) {
                    return kestrova::fail(cancelled_error());
                }
                if (i % kEventEvery == 0) {
                    emit(CheckingProgress{i, total});
                }
                if (results == nullptr) {
                    results = &lookahead.wait(number);
                }
                Measurement& measured = (*results)[i - batches[number].begin];
                switch (measured.kind) {
                case Measurement::Kind::Cancelled:
                    return kestrova::fail(cancelled_error());
                case Measurement::Kind::Failed:
                    return kestrova::fail(io_error_text(measured.failure));
                case Measurement::Kind::Pending:
                    pending.push_back(i);
                    break;
                case Measurement::Kind::Measured: {
                    const bool upToDate = same_digest(measured.entry.digest, entries[i].digest);
                    result.index.files.insert_or_assign(entries[i].path, std::move(measured.entry));
                    if (!upToDate) {
                        pending.push_back(i);
                    }
                    break;
                }
                }
            }
            lookahead.release(number);
        }
    }
    result.pending.reserve(pending.size());
    for (const std::size_t i : pending) {
        result.pending.push_back(std::move(entries[i]));
    }
    emit(CheckingProgress{total, total});
    return result;
}

} // namespace kestrova::assets
