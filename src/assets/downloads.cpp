#include "assets/downloads.hpp"

#include "assets/digest_text.hpp"
#include "assets/file_ops.hpp"
#include "assets/sha256.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <fcntl.h>
#include <map>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unordered_map>
#include <utility>
#include <unistd.h>

namespace kestrova::assets {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// ---- URLs -------------------------------------------------------------------

std::string pack_base_url(std::string_view baseUrl, std::string_view pack) {
    while (!baseUrl.empty() && baseUrl.back() == '/') {
        baseUrl.remove_suffix(1);
    }
    std::string url(baseUrl);
    url += '/';
    url += pack;
    return url;
}

std::string percent_encode(std::string_view segment) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(segment.size() * 3);
    for (char c : segment) {
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

std::string file_url(std::string_view packBaseUrl, std::string_view path) {
    std::string url(packBaseUrl);
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        url += '/';
        url += percent_encode(path.substr(start, slash == std::string_view::npos ? slash : slash - start));
        if (slash == std::string_view::npos) {
            return url;
        }
        start = slash + 1;
    }
}

namespace {

// Folder flushes wait on the disk one by one: spread them over a few threads.
void flush_dirs(const fs::path& packDir, const std::vector<std::string>& dirs) {
    std::atomic<std::size_t> next{0};
    const auto flush = [&] {
        for (std::size_t i = next++; i < dirs.size(); i = next++) {
            (void)sync_directory(dirs[i].empty() ? packDir : packDir / dirs[i]);
        }
    };
    std::vector<std::thread> helpers;
    for (std::size_t i = 1; i < std::min<std::size_t>(dirs.size(), 8); ++i) {
        helpers.emplace_back(flush);
    }
    flush();
    for (auto& helper : helpers) {
        helper.join();
    }
}

// What was installed since the last save, and the folders to flush for it.
struct InstalledBatch {
    std::vector<std::pair<std::string, IndexEntry>> files;
    std::vector<std::string> dirs;
    std::uint64_t covered = 0; // `recorded` when taken
};

// Call with `mutex` held.
InstalledBatch take_installed(RunIndex& runIndex) {
    InstalledBatch batch;
    batch.files.swap(runIndex.installed);
    batch.dirs.assign(runIndex.unsyncedDirs.begin(), runIndex.unsyncedDirs.end());
    runIndex.unsyncedDirs.clear();
    batch.covered = runIndex.recorded;
    return batch;
}

// Makes the batch's renames durable, then adds its files to the index. Call
// with `writeMutex` held.
void commit_installed(const fs::path& packDir, RunIndex& runIndex, InstalledBatch& batch) {
    flush_dirs(packDir, batch.dirs);
    for (auto& [path, entry] : batch.files) {
        runIndex.index.files.insert_or_assign(std::move(path), std::move(entry));
    }
}

} // namespace

AssetResult<void> write_checkpoint(const fs::path& indexPath, const fs::path& packDir, RunIndex& runIndex,
                                   std::uint64_t completed) {
    // The index is written straight to the file in pieces, never held encoded
    // in memory: it is tens of megabytes for the largest packs.
    std::lock_guard writer(runIndex.writeMutex);
    InstalledBatch batch;
    {
        std::lock_guard lock(runIndex.mutex);
        if (runIndex.checkpointed >= completed) {
            return {};
        }
        batch = take_installed(runIndex);
    }
    commit_installed(packDir, runIndex, batch);
    if (auto saved = save_index(indexPath, runIndex.index); !saved) {
        return saved;
    }
    runIndex.checkpointed = batch.covered;
    return {};
}

AssetResult<void> save_run_index(const fs::path& indexPath, const fs::path& packDir, RunIndex& runIndex) {
    std::lock_guard writer(runIndex.writeMutex);
    InstalledBatch batch;
    {
        std::lock_guard lock(runIndex.mutex);
        batch = take_installed(runIndex);
    }
    commit_installed(packDir, runIndex, batch);
    return save_index(indexPath, runIndex.index);
}

namespace {

constexpr std::size_t kPauseAbove = 4U << 20;  // bytes waiting for the disk before a transfer is paused
constexpr std::size_t kResumeBelow = 1U << 20;
constexpr std::size_t kChunkBytes = 256U << 10; // the disk prefers bigger writes than some of curl's pieces
// A chunk is handed over once it reaches kChunkBytes, so one more piece always fits.
constexpr std::size_t kStagingBytes = kChunkBytes + kReceiveBufferBytes;
constexpr std::size_t kPooledBuffers = 4;
constexpr std::uint64_t kWritebackEvery = 8U << 20; // start writing back early so the final flush is short
// Files whose bytes are all written and that only wait for their flush. They
// hold no transfer slot: concurrent flushes share the file system's journal
// commits, and the next transfers run meanwhile.
constexpr std::size_t kMaxFlushing = 24;
// Downloads whose folders are made ahead of a free transfer slot, so that a
// slot never waits on mkdir.
constexpr std::size_t kPrepareAhead = 8;
// A transfer of a small file that ended with little left to write frees its
// slot at once; these few drain on the file side meanwhile. Large files keep
// their slot: memory stays bounded by the transfers' buffers.
constexpr std::size_t kMaxDraining = 8;
constexpr std::size_t kDrainAtMost = 512U << 10;
constexpr std::uint64_t kDrainFilesUpTo = 4U << 20;
constexpr auto kIdlePoll = std::chrono::milliseconds(100);

// ---- Per-download state ------------------------------------------------------

struct FileJob {
    enum class Kind { Prepare, Open, Chunk, Finish };
    Kind kind;
    std::vector<char> data;                // Chunk
    std::optional<AssetError> netFailure;  // Finish
};

class DownloadLoop;

using SharedFd = std::shared_ptr<const UniqueFd>;

struct Download {
    Download(ManifestEntry& wanted, DownloadLoop& owner) : entry(wanted), loop(owner) {}

    ManifestEntry& entry; // its path and digest move into the run index once recorded
    DownloadLoop& loop;
    std::string url;
    std::string parentRel; // folder of the file relative to the pack
    std::string leaf;
    std::string partName;

    // Network thread only.
    unsigned attempt = 0;
    // Where the download stands for the loop's counts (a slot is held only
    // while transferring).
    enum class Stage { Preparing, Queued, Transferring, Draining, Retrying, Flushing };
    Stage stage = Stage::Preparing;
    std::optional<HttpRequest> request;
    bool statusSeen = false;
    std::optional<AssetError> netFailure;
    std::vector<char> staging; // received bytes not yet handed to the file side
    // Written by the network thread during a transfer, read by the file
    // worker once the Finish job is queued (the queue orders them).
    std::uint64_t received = 0;

    // Shared between the two sides.
    std::atomic<std::size_t> buffered{0};
    std::atomic<bool> paused{false};
    std::atomic<bool> abortTransfer{false}; // the file side failed: stop receiving

    // File worker only.
    SharedFd parentDir;
    UniqueFd partFile;
    std::optional<Sha256> hash;
    std::optional<AssetError> fileFailure;
    std::uint64_t written = 0;
    std::uint64_t writtenBack = 0;

    // Strand: jobs of one download run one at a time, in order.
    std::mutex jobMutex;
    std::deque<FileJob> jobs;
    bool scheduled = false;
};

using DownloadPtr = std::shared_ptr<Download>;

// Full-size chunk buffers come back here after their write: a fresh block
// for every chunk costs page faults and zeroing on both cores.
class ChunkPool {
  public:
    std::vector<char> take() {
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

    void give(std::vector<char>& buffer) {
        if (buffer.capacity() != kStagingBytes) {
            return;
        }
        buffer.clear();
        std::lock_guard lock(mutex_);
        if (free_.size() < kPooledBuffers) {
            free_.push_back(std::move(buffer));
        }
    }

  private:
    std::mutex mutex_;
    std::vector<std::vector<char>> free_;
};

// What the file side reports back to the network loop.
struct LoopEvent {
    enum class Kind { Ready, Flushing, AttemptFailed, Done, Resume };
    Kind kind;
    DownloadPtr download;
    std::optional<AssetError> error;
};

// ---- File workers ------------------------------------------------------------

// A small pool that runs each download's jobs in order, on any free thread.
class FileWorkers {
  public:
    using Handler = std::function<void(const DownloadPtr&, FileJob&)>;

    FileWorkers(std::size_t count, Handler handler) : handler_(std::move(handler)) {
        for (std::size_t i = 0; i < count; ++i) {
            threads_.emplace_back([this] { run(); });
        }
    }
    FileWorkers(const FileWorkers&) = delete;
    FileWorkers& operator=(const FileWorkers&) = delete;
    ~FileWorkers() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (auto& thread : threads_) {
            thread.join();
        }
    }

    void post(const DownloadPtr& download, FileJob job) {
        {
            std::lock_guard lock(download->jobMutex);
            download->jobs.push_back(std::move(job));
            if (download->scheduled) {
                return;
            }
            download->scheduled = true;
        }
        {
            std::lock_guard lock(mutex_);
            ready_.push_back(download);
        }
        wake_.notify_one();
    }

  private:
    void run() {
        for (;;) {
            DownloadPtr download;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !ready_.empty(); });
                if (ready_.empty()) {
                    return;
                }
                download = std::move(ready_.front());
                ready_.pop_front();
            }
            for (;;) {
                FileJob job;
                {
                    std::lock_guard lock(download->jobMutex);
                    if (download->jobs.empty()) {
                        download->scheduled = false;
                        break;
                    }
                    job = std::move(download->jobs.front());
                    download->jobs.pop_front();
                }
                handler_(download, job);
            }
        }
    }

    Handler handler_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<DownloadPtr> ready_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

// ---- Progress reporter -------------------------------------------------------

class ProgressReporter {
  public:
    explicit ProgressReporter(DownloadContext& context) : context_(context) {
        thread_ = std::thread([this] { run(); });
    }
    ProgressReporter(const ProgressReporter&) = delete;
    ProgressReporter& operator=(const ProgressReporter&) = delete;
    ~ProgressReporter() { stop(); }

    void stop() {
        {
            std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) {
            thread_.join();
        }
    }

  private:
    void run() {
        std::unique_lock lock(mutex_);
        while (!stopped_) {
            lock.unlock();
            context_.emit(DownloadingProgress{context_.doneBytes.load(), context_.totalBytes,
                                              context_.doneFiles.load(), context_.totalFiles});
            lock.lock();
            wake_.wait_for(lock, context_.reportInterval, [this] { return stopped_; });
        }
    }

    DownloadContext& context_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopped_ = false;
    std::thread thread_;
};

// ---- Folders inside the pack, never through a symbolic link -------------------

// The pack's folders, opened once and shared by the downloads: a pack of many
// small files would otherwise walk the same levels again for every file.
// Missing levels are made; a symbolic link is never stepped through (it could
// lead out of the pack). The folder holding a level just made goes on the run
// index's list of folders to flush: files below it are durable only once the
// new level's own entry is.
class PackFolders {
  public:
    PackFolders(int packDir, fs::path packPath, RunIndex& runIndex)
        : packPath_(std::move(packPath)), runIndex_(runIndex) {
        root_ = std::make_shared<const UniqueFd>(::dup(packDir));
    }

    AssetResult<SharedFd> open(std::string_view relative) {
        if (!root_->valid()) {
            return kestrova::fail(io_error(EBADF, packPath_.string()));
        }
        if (relative.empty()) {
            return root_;
        }
        // The deepest level already open, then the rest one level at a time.
        SharedFd current = root_;
        std::size_t start = 0;
        {
            std::lock_guard lock(mutex_);
            for (std::size_t end = relative.size(); end != std::string_view::npos && end > 0;
                 end = relative.rfind('/', end - 1)) {
                if (auto found = open_.find(std::string(relative.substr(0, end))); found != open_.end()) {
                    current = found->second;
                    start = end + 1;
                    break;
                }
            }
        }
        while (start < relative.size()) {
            std::size_t slash = relative.find('/', start);
            if (slash == std::string_view::npos) {
                slash = relative.size();
            }
            const std::string name(relative.substr(start, slash - start));
            int next = ::openat(current->get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (next < 0 && errno == ENOENT) {
                if (::mkdirat(current->get(), name.c_str(), 0755) == 0) {
                    const std::string_view holder = relative.substr(0, start == 0 ? 0 : start - 1);
                    std::lock_guard lock(runIndex_.mutex);
                    runIndex_.unsyncedDirs.emplace(holder);
                } else if (errno != EEXIST) {
                    return kestrova::fail(io_error(errno, (packPath_ / std::string(relative.substr(0, slash))).string()));
                }
                next = ::openat(current->get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            }
            if (next < 0) {
                return kestrova::fail(io_error(errno, (packPath_ / std::string(relative.substr(0, slash))).string()));
            }
            current = std::make_shared<const UniqueFd>(next);
            remember(relative.substr(0, slash), current);
            start = slash + 1;
        }
        return current;
    }

  private:
    static constexpr std::size_t kMaxOpen = 128; // well below the usual limit of open files

    void remember(std::string_view relative, const SharedFd& folder) {
        std::lock_guard lock(mutex_);
        if (open_.size() >= kMaxOpen) {
            open_.clear(); // downloads still holding one keep it open
        }
        open_.try_emplace(std::string(relative), folder);
    }

    fs::path packPath_;
    RunIndex& runIndex_;
    SharedFd root_;
    std::mutex mutex_;
    std::unordered_map<std::string, SharedFd> open_;
};

// ---- The loop ------------------------------------------------------------------

// Drives every transfer from one thread through the client's multi handle;
// file work goes to the workers, which report back through an event inbox.
class DownloadLoop {
  public:
    DownloadLoop(DownloadContext& context, std::vector<ManifestEntry>& pending, int packDir)
        : context_(context), pending_(pending), folders_(packDir, context.packDir, context.runIndex),
          packBase_(pack_base_url(context.baseUrl, context.pack)),
          // One worker per download the file side can hold at once: most of their
          // time goes to waiting on the disk, not to the CPU.
          workers_(kPrepareAhead + kMaxTransfers + kMaxDraining + kMaxFlushing,
                   [this](const DownloadPtr& download, FileJob& job) { handle_file_job(download, job); }) {}
    DownloadLoop(const DownloadLoop&) = delete;
    DownloadLoop& operator=(const DownloadLoop&) = delete;

    ~DownloadLoop() {
        // Only reached with nothing in flight; detach any handle left by an exception path.
        for (auto& [easy, download] : active_) {
            curl_multi_remove_handle(context_.client.multi(), easy);
        }
    }

    DownloadOutcome run() {
        CURLM* multi = context_.client.multi();
        std::size_t next = 0;
        while (next < pending_.size() || inFlight_ > 0) {
            start_due_retries();
            while (!queued_.empty() && (count(Stage::Transferring) < kMaxTransfers || context_.cancel.load())) {
                DownloadPtr download = std::move(queued_.front());
                queued_.pop_front();
                set_stage(*download, Stage::Transferring);
                begin_attempt(download);
            }
            while (count(Stage::Preparing) + count(Stage::Queued) < kPrepareAhead &&
                   inFlight_ < kMaxTransfers + kMaxFlushing + kPrepareAhead && next < pending_.size()) {
                start(pending_[next++]);
            }

            int running = 0;
            curl_multi_perform(multi, &running);
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
                if (message->msg == CURLMSG_DONE) {
                    transfer_done(message->easy_handle, message->data.result);
                }
            }
            const bool handled = handle_events();
            // A transfer that just ended may have freed a slot: fill it before waiting.
            const bool startable = !queued_.empty() && count(Stage::Transferring) < kMaxTransfers;
            if (!handled && !startable && inFlight_ > 0) {
                curl_multi_poll(multi, nullptr, 0, static_cast<int>(poll_timeout().count()), nullptr);
            }
        }
        return std::move(outcome_);
    }

  private:
    // ---- network side: the loop thread ----

    void start(ManifestEntry& entry) {
        auto download = std::make_shared<Download>(entry, *this);
        download->url = file_url(packBase_, entry.path);
        const auto slash = entry.path.rfind('/');
        download->parentRel = slash == std::string::npos ? std::string() : entry.path.substr(0, slash);
        download->leaf = slash == std::string::npos ? entry.path : entry.path.substr(slash + 1);
        download->partName.assign(download->leaf).append(kPartSuffix);
        ++inFlight_;
        ++counts_[static_cast<std::size_t>(Stage::Preparing)];
        workers_.post(download, FileJob{FileJob::Kind::Prepare, {}, {}});
    }

    using Stage = Download::Stage;

    std::size_t count(Stage stage) const { return counts_[static_cast<std::size_t>(stage)]; }

    void set_stage(Download& download, Stage stage) {
        --counts_[static_cast<std::size_t>(download.stage)];
        ++counts_[static_cast<std::size_t>(stage)];
        download.stage = stage;
    }

    void begin_attempt(const DownloadPtr& download) {
        if (context_.cancel.load()) {
            finish(download, cancelled_error());
            return;
        }
        ++download->attempt;
        download->received = 0;
        download->statusSeen = false;
        download->netFailure.reset();
        download->paused.store(false);
        download->abortTransfer.store(false);
        auto prepared = context_.client.prepare_get(download->url, context_.downloadToken);
        if (!prepared) {
            attempt_failed(download, std::move(prepared.error()));
            return;
        }
        download->request.emplace(std::move(prepared).value());
        CURL* easy = download->request->easy.get();
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &DownloadLoop::on_body);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, download.get());
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &DownloadLoop::on_progress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, download.get());
        if (curl_multi_add_handle(context_.client.multi(), easy) != CURLM_OK) {
            download->request.reset();
            attempt_failed(download, make_error(code::network, "cannot start the HTTP request"));
            return;
        }
        active_.emplace(easy, download);
    }

    static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* owner) {
        auto* download = static_cast<Download*>(owner);
        return download->loop.receive(*download, data, size * count);
    }

    static int on_progress(void* owner, curl_off_t /*dltotal*/, curl_off_t /*dlnow*/, curl_off_t /*ultotal*/,
                           curl_off_t /*ulnow*/) {
        // Also called while the peer is silent, so a stalled transfer notices cancellation.
        auto* download = static_cast<Download*>(owner);
        return download->loop.context_.cancel.load() || download->abortTransfer.load() ? 1 : 0;
    }

    std::size_t receive(Download& download, const char* data, std::size_t length) {
        if (context_.cancel.load()) {
            download.netFailure = cancelled_error();
            return 0;
        }
        if (download.abortTransfer.load()) {
            return 0;
        }
        if (!download.statusSeen) {
            if (auto refused = status_failure(download); refused) {
                download.netFailure = std::move(refused);
                return 0;
            }
            download.statusSeen = true;
            workers_.post(shared(download), FileJob{FileJob::Kind::Open, {}, {}});
        }
        if (download.buffered.load() > kPauseAbove) {
            // Paused first, then looked again: a worker that drained meanwhile either
            // shows up here or sees the flag and asks for a resume.
            download.paused.store(true);
            if (download.buffered.load() > kResumeBelow) {
                return CURL_WRITEFUNC_PAUSE; // curl hands the same data again once resumed
            }
            download.paused.store(false);
        }
        // Never keep more than size + 1 bytes: one too many already proves the body wrong.
        const std::uint64_t room = download.entry.size + 1 - download.received;
        const std::size_t kept = static_cast<std::size_t>(std::min<std::uint64_t>(length, room));
        if (kept > 0) {
            download.received += kept;
            download.buffered.fetch_add(kept);
            context_.doneBytes.fetch_add(kept);
            if (download.staging.capacity() == 0) {
                // Sized to the file when it is small: most packs are many small files.
                const std::uint64_t left = download.entry.size + 1 - (download.received - kept);
                if (left >= kChunkBytes) {
                    download.staging = chunks_.take();
                } else {
                    download.staging.reserve(static_cast<std::size_t>(left));
                }
            }
            download.staging.insert(download.staging.end(), data, data + kept);
            if (download.staging.size() >= kChunkBytes) {
                hand_over(shared(download));
            }
        }
        if (kept < length) {
            download.netFailure = make_error(code::network, message::bad_download);
            return 0;
        }
        return length;
    }

    void hand_over(const DownloadPtr& download) {
        if (download->staging.empty()) {
            return;
        }
        std::vector<char> chunk;
        chunk.swap(download->staging);
        workers_.post(download, FileJob{FileJob::Kind::Chunk, std::move(chunk), {}});
    }

    std::optional<AssetError> status_failure(const Download& download) const {
        const long status = download.request->status();
        if (status == 401 || status == 403) {
            return make_error(code::token_expired, message::files_refused);
        }
        if (status >= 400 && status <= 599) {
            return make_error(code::network, describe_status(status, download.url));
        }
        return std::nullopt;
    }

    void transfer_done(CURL* easy, CURLcode result) {
        auto found = active_.find(easy);
        if (found == active_.end()) {
            return;
        }
        DownloadPtr download = found->second;
        active_.erase(found);
        curl_multi_remove_handle(context_.client.multi(), easy);

        std::optional<AssetError> failure = std::move(download->netFailure);
        if (!failure && result != CURLE_OK) {
            failure = context_.cancel.load() && result == CURLE_ABORTED_BY_CALLBACK
                          ? cancelled_error()
                          : make_error(code::network, download->request->describe(result));
        }
        if (!failure && !download->statusSeen) {
            // Nothing was received: an empty body, or an error status without one.
            failure = status_failure(*download);
            if (!failure) {
                download->statusSeen = true;
                workers_.post(download, FileJob{FileJob::Kind::Open, {}, {}});
            }
        }
        download->request.reset();
        if (!failure && download->entry.size <= kDrainFilesUpTo && download->buffered.load() <= kDrainAtMost &&
            count(Stage::Draining) < kMaxDraining) {
            // Only a little is left to write: the slot goes to the next transfer now.
            set_stage(*download, Stage::Draining);
        }
        hand_over(download);
        workers_.post(download, FileJob{FileJob::Kind::Finish, {}, std::move(failure)});
    }

    void attempt_failed(const DownloadPtr& download, AssetError error) {
        if (error.retryable() && download->attempt < kMaxAttempts) {
            const auto nominal = std::chrono::milliseconds(2000) * download->attempt;
            const auto wait = context_.backoff ? context_.backoff(nominal) : nominal;
            set_stage(*download, Stage::Retrying);
            retries_.emplace(Clock::now() + wait, download);
            return;
        }
        finish(download, std::move(error));
    }

    void finish(const DownloadPtr& download, std::optional<AssetError> error) {
        --counts_[static_cast<std::size_t>(download->stage)];
        if (error) {
            outcome_.failures.push_back(std::move(*error));
        } else {
            ++outcome_.succeeded;
        }
        --inFlight_;
    }

    void start_due_retries() {
        const auto now = Clock::now();
        const bool cancelled = context_.cancel.load();
        while (!retries_.empty() && (cancelled || retries_.begin()->first <= now)) {
            DownloadPtr download = retries_.begin()->second;
            retries_.erase(retries_.begin());
            // Ahead of the fresh downloads, but still within the transfer slots.
            set_stage(*download, Stage::Queued);
            queued_.push_front(std::move(download));
        }
    }

    std::chrono::milliseconds poll_timeout() const {
        auto timeout = kIdlePoll;
        if (!retries_.empty()) {
            const auto untilDue =
                std::chrono::duration_cast<std::chrono::milliseconds>(retries_.begin()->first - Clock::now());
            timeout = std::clamp(untilDue, std::chrono::milliseconds(0), timeout);
        }
        return timeout;
    }

    // Answers whether anything was handled (then the loop goes round without waiting).
    bool handle_events() {
        std::vector<LoopEvent> events;
        {
            std::lock_guard lock(inboxMutex_);
            events.swap(inbox_);
        }
        for (auto& event : events) {
            switch (event.kind) {
            case LoopEvent::Kind::Ready:
                set_stage(*event.download, Stage::Queued);
                queued_.push_back(std::move(event.download));
                break;
            case LoopEvent::Kind::Flushing:
                set_stage(*event.download, Stage::Flushing);
                break;
            case LoopEvent::Kind::AttemptFailed:
                attempt_failed(event.download, std::move(*event.error));
                break;
            case LoopEvent::Kind::Done:
                finish(event.download, std::move(event.error));
                break;
            case LoopEvent::Kind::Resume:
                if (event.download->request && event.download->paused.exchange(false)) {
                    curl_easy_pause(event.download->request->easy.get(), CURLPAUSE_CONT);
                }
                break;
            }
        }
        return !events.empty();
    }

    void post_event(LoopEvent event) {
        bool wake = false;
        {
            std::lock_guard lock(inboxMutex_);
            // One wake-up per batch: the loop reads the whole inbox once woken.
            wake = inbox_.empty();
            inbox_.push_back(std::move(event));
        }
        if (wake) {
            curl_multi_wakeup(context_.client.multi());
        }
    }

    DownloadPtr shared(Download& download) const { return active_.at(download.request->easy.get()); }

    // ---- file side: worker threads ----

    void handle_file_job(const DownloadPtr& download, FileJob& job) {
        switch (job.kind) {
        case FileJob::Kind::Prepare:
            prepare(download);
            break;
        case FileJob::Kind::Open:
            open_part(*download);
            break;
        case FileJob::Kind::Chunk:
            write_chunk(download, job.data);
            chunks_.give(job.data);
            break;
        case FileJob::Kind::Finish:
            finish_attempt(download, std::move(job.netFailure));
            break;
        }
    }

    void prepare(const DownloadPtr& download) {
        auto folder = folders_.open(download->parentRel);
        if (!folder) {
            post_event({LoopEvent::Kind::Done, download, std::move(folder.error())});
            return;
        }
        download->parentDir = std::move(folder).value();
        post_event({LoopEvent::Kind::Ready, download, std::nullopt});
    }

    std::string part_path(const Download& download) const {
        return (context_.packDir / download.entry.path).string() + std::string(kPartSuffix);
    }

    void open_part(Download& download) {
        download.fileFailure.reset();
        download.hash.emplace();
        download.written = 0;
        download.writtenBack = 0;
        const int fd = ::openat(download.parentDir->get(), download.partName.c_str(),
                                O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            download.fileFailure = io_error(errno, part_path(download));
            download.abortTransfer.store(true);
            return;
        }
        download.partFile = UniqueFd(fd);
    }

    void write_chunk(const DownloadPtr& download, const std::vector<char>& data) {
        if (!download->fileFailure) {
            download->hash->update(data.data(), data.size());
            if (const int err = write_all(download->partFile.get(), data.data(), data.size()); err != 0) {
                download->fileFailure = io_error(err, part_path(*download));
                download->abortTransfer.store(true);
            }
            download->written += data.size();
            if (download->written - download->writtenBack >= kWritebackEvery) {
                ::sync_file_range(download->partFile.get(), static_cast<off_t>(download->writtenBack),
                                  static_cast<off_t>(download->written - download->writtenBack), SYNC_FILE_RANGE_WRITE);
                download->writtenBack = download->written;
            }
        }
        const std::size_t left = download->buffered.fetch_sub(data.size()) - data.size();
        if (left < kResumeBelow && download->paused.load()) {
            post_event({LoopEvent::Kind::Resume, download, std::nullopt});
        }
    }

    void finish_attempt(const DownloadPtr& download, std::optional<AssetError> netFailure) {
        Download& d = *download;
        // A file-system failure explains a transfer we stopped ourselves.
        std::optional<AssetError> fileFailure = std::exchange(d.fileFailure, std::nullopt);
        std::optional<AssetError> failure = fileFailure ? std::move(fileFailure) : std::move(netFailure);
        if (!failure) {
            // Every byte is written: the transfer slot can go to the next file.
            post_event({LoopEvent::Kind::Flushing, download, std::nullopt});
            if (::fdatasync(d.partFile.get()) != 0) {
                failure = io_error(errno, part_path(d));
            } else if (const int err = d.partFile.close_checked(); err != 0) {
                failure = io_error(err, part_path(d));
            }
        }
        if (!failure && (d.received != d.entry.size || !same_digest(d.hash->hex_digest(), d.entry.digest))) {
            failure = make_error(code::network, message::bad_download);
        }
        if (!failure && ::renameat(d.parentDir->get(), d.partName.c_str(), d.parentDir->get(), d.leaf.c_str()) != 0) {
            failure = io_error(errno, (context_.packDir / d.entry.path).string());
        }
        if (failure) {
            d.partFile.reset();
            ::unlinkat(d.parentDir->get(), d.partName.c_str(), 0);
            context_.doneBytes.fetch_sub(d.received);
            post_event({LoopEvent::Kind::AttemptFailed, download, std::move(failure)});
            return;
        }
        post_event({LoopEvent::Kind::Done, download, record(d)});
    }

    // Notes the installed file in the run index; every 200th also saves it.
    std::optional<AssetError> record(Download& d) {
        struct stat info{};
        if (::fstatat(d.parentDir->get(), d.leaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            return io_error(errno, (context_.packDir / d.entry.path).string());
        }
        d.parentDir.reset();
        context_.doneFiles.fetch_add(1);
        std::uint64_t completed = 0; // this download's rank among the recorded ones
        {
            std::lock_guard lock(context_.runIndex.mutex);
            // The entry is not read again: its strings move rather than copy.
            context_.runIndex.installed.emplace_back(
                std::move(d.entry.path),
                IndexEntry{d.entry.size, epoch_millis(info.st_mtim), lower_digest(std::move(d.entry.digest))});
            context_.runIndex.unsyncedDirs.insert(d.parentRel);
            completed = ++context_.runIndex.recorded;
        }
        if (completed % kCheckpointEvery == 0) {
            if (auto saved = write_checkpoint(context_.indexPath, context_.packDir, context_.runIndex, completed);
                !saved) {
                return std::move(saved.error());
            }
        }
        return std::nullopt;
    }

    DownloadContext& context_;
    std::vector<ManifestEntry>& pending_;
    PackFolders folders_;
    std::string packBase_;
    std::size_t inFlight_ = 0;
    std::array<std::size_t, static_cast<std::size_t>(Stage::Flushing) + 1> counts_{}; // downloads in flight by stage
    std::deque<DownloadPtr> queued_;      // folders ready, waiting for a transfer slot
    std::map<CURL*, DownloadPtr> active_;
    std::multimap<Clock::time_point, DownloadPtr> retries_;
    DownloadOutcome outcome_;
    std::mutex inboxMutex_;
    std::vector<LoopEvent> inbox_;
    ChunkPool chunks_;
    FileWorkers workers_; // last: its threads stop before the members above go away
};

} // namespace

DownloadOutcome download_phase(DownloadContext& context, std::vector<ManifestEntry> pending) {
    DownloadOutcome results;
    {
        ProgressReporter reporter(context);
        UniqueFd packDir(::open(context.packDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!packDir.valid()) {
            const AssetError failure = io_error(errno, context.packDir.string());
            results.failures.assign(pending.size(), failure);
        } else {
            DownloadLoop loop(context, pending, packDir.get());
            results = loop.run();
        }
        reporter.stop();
    }
    context.emit(DownloadingProgress{context.doneBytes.load(), context.totalBytes, context.doneFiles.load(),
                                     context.totalFiles});
    return results;
}

} // namespace kestrova::assets
