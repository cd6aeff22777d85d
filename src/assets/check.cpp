#include "assets/check.hpp"

#include "assets/digest_text.hpp"
#include "assets/file_ops.hpp"
#include "assets/sha256.hpp"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kestrova::assets {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kHashBlock = 1 << 20;
constexpr std::size_t kLookahead = 64; // files examined ahead of the one being reported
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

Measurement examine(const fs::path& packDir, const ManifestEntry& wanted, const LocalIndex& previous,
                    const std::atomic<bool>& cancel, std::vector<char>& buffer) {
    const fs::path local = packDir / wanted.path;
    struct stat info{};
    if (::stat(local.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uint64_t>(info.st_size) != wanted.size) {
        return {};
    }
    Measurement result = Measurement::of(Measurement::Kind::Measured);
    result.entry.size = static_cast<std::uint64_t>(info.st_size);
    result.entry.mtimeMs = epoch_millis(info.st_mtim);
    if (auto known = previous.files.find(wanted.path);
        known != previous.files.end() && known->second.size == result.entry.size &&
        known->second.mtimeMs == result.entry.mtimeMs) {
        result.entry.digest = known->second.digest;
        return result;
    }

    UniqueFd fd(::open(local.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        return {};
    }
    ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    Sha256 hash;
    for (;;) {
        if (cancel.load()) {
            return Measurement::of(Measurement::Kind::Cancelled);
        }
        const ssize_t got = ::read(fd.get(), buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return {};
        }
        if (got == 0) {
            break;
        }
        hash.update(buffer.data(), static_cast<std::size_t>(got));
    }
    result.entry.digest = hash.hex_digest();
    return result;
}

// Examines entries on helper threads, at most kLookahead ahead of the consumer,
// and hands the results over strictly in manifest order.
class Lookahead {
  public:
    Lookahead(const fs::path& packDir, const std::vector<ManifestEntry>& entries, const LocalIndex& previous,
              const std::atomic<bool>& cancel)
        : packDir_(packDir), entries_(entries), previous_(previous), cancel_(cancel), ring_(kLookahead) {
        const unsigned cores = std::max(2U, std::thread::hardware_concurrency());
        const std::size_t count = std::min<std::size_t>({entries.size(), cores, 4});
        for (std::size_t i = 0; i < count; ++i) {
            workers_.emplace_back([this] { work(); });
        }
    }
    Lookahead(const Lookahead&) = delete;
    Lookahead& operator=(const Lookahead&) = delete;

    ~Lookahead() {
        stop_.store(true);
        consumed_.store(entries_.size() + kLookahead);
        consumed_.notify_all();
        for (auto& worker : workers_) {
            worker.join();
        }
    }

    Measurement take(std::size_t position) {
        Slot& slot = ring_[position % kLookahead];
        for (;;) {
            const std::size_t ready = slot.ready.load(std::memory_order_acquire);
            if (ready == position + 1) {
                break;
            }
            slot.ready.wait(ready, std::memory_order_acquire);
        }
        Measurement result = std::move(slot.value);
        consumed_.store(position + 1, std::memory_order_release);
        consumed_.notify_all();
        return result;
    }

  private:
    struct Slot {
        std::atomic<std::size_t> ready{0}; // position + 1 of the result it holds
        Measurement value;
    };

    void work() {
        std::vector<char> buffer(kHashBlock);
        for (;;) {
            const std::size_t position = next_.fetch_add(1);
            if (position >= entries_.size()) {
                return;
            }
            for (;;) {
                const std::size_t consumed = consumed_.load(std::memory_order_acquire);
                if (stop_.load()) {
                    return;
                }
                if (position < consumed + kLookahead) {
                    break;
                }
                consumed_.wait(consumed, std::memory_order_acquire);
            }
            Measurement result;
            try {
                result = examine(packDir_, entries_[position], previous_, cancel_, buffer);
            } catch (const std::exception& failure) {
                result = Measurement::of(Measurement::Kind::Failed, failure.what());
            }
            Slot& slot = ring_[position % kLookahead];
            slot.value = std::move(result);
            slot.ready.store(position + 1, std::memory_order_release);
            slot.ready.notify_all();
        }
    }

    const fs::path& packDir_;
    const std::vector<ManifestEntry>& entries_;
    const LocalIndex& previous_;
    const std::atomic<bool>& cancel_;
    std::vector<Slot> ring_;
    std::atomic<std::size_t> next_{0};
    std::atomic<std::size_t> consumed_{0};
    std::atomic<bool> stop_{false};
    std::vector<std::thread> workers_;
};

} // namespace

AssetResult<CheckResult> check_pack(const fs::path& packDir, const std::vector<ManifestEntry>& entries,
                                    const LocalIndex& previous, const std::atomic<bool>& cancel,
                                    const ProgressSink& emit) {
    CheckResult result;
    result.index.files.reserve(entries.size());
    const std::uint64_t total = entries.size();
    {
        Lookahead lookahead(packDir, entries, previous, cancel);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (cancel.load()) {
                return kestrova::fail(cancelled_error());
            }
            if (i % kEventEvery == 0) {
                emit(CheckingProgress{i, total});
            }
            Measurement measured = lookahead.take(i);
            switch (measured.kind) {
            case Measurement::Kind::Cancelled:
                return kestrova::fail(cancelled_error());
            case Measurement::Kind::Failed:
                return kestrova::fail(io_error_text(measured.failure));
            case Measurement::Kind::Pending:
                result.pending.push_back(entries[i]);
                break;
            case Measurement::Kind::Measured: {
                const bool upToDate = same_digest(measured.entry.digest, entries[i].digest);
                result.index.files.insert_or_assign(entries[i].path, std::move(measured.entry));
                if (!upToDate) {
                    result.pending.push_back(entries[i]);
                }
                break;
            }
            }
        }
    }
    emit(CheckingProgress{total, total});
    return result;
}

} // namespace kestrova::assets
