// The transfer loop: one thread drives every transfer through the client's
// multi handle (network side, transfer_loop.cpp) and hands the received bytes
// to the file workers, which write, verify, install and record each file
// (file side, file_jobs.cpp) and report back through an event inbox.
#pragma once

#include "assets/checkpointer.hpp"
#include "assets/chunk_pool.hpp"
#include "assets/download_state.hpp"
#include "assets/downloads.hpp"
#include "assets/file_workers.hpp"
#include "assets/lane_hasher.hpp"
#include "assets/pack_folders.hpp"
#include "assets/transfer_slots.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kestrova::assets {

// Bytes waiting for the disk or the hashing thread before a transfer is
// paused: eight transfers of this much stay within the memory the
// synchroniser is allowed, with room for the rest.
inline constexpr std::size_t kPauseAbove = 3U << 20;
inline constexpr std::size_t kResumeBelow = 1U << 20;
inline constexpr std::uint64_t kWritebackEvery = 8U << 20; // start writing back early so the final flush is short
// Files whose bytes are all written and that are being verified and renamed
// into place. They hold no transfer slot.
inline constexpr std::size_t kMaxInstalling = 24;
// Downloads whose folders are made ahead of a free transfer slot, so that a
// slot never waits on mkdir.
inline constexpr std::size_t kPrepareAhead = 8;
// A transfer of a small file that ended with little left to write frees its
// slot at once; these few drain on the file side meanwhile. Large files keep
// their slot: memory stays bounded by the transfers' buffers.
inline constexpr std::size_t kMaxDraining = 16;
inline constexpr std::size_t kDrainAtMost = 512U << 10;
inline constexpr std::uint64_t kDrainFilesUpTo = 4U << 20;
inline constexpr auto kIdlePoll = std::chrono::milliseconds(100);

// What the file side reports back to the network loop.
struct LoopEvent {
    enum class Kind { Ready, Installing, AttemptFailed, Done, Resume };
    Kind kind;
    DownloadPtr download;
    std::optional<AssetError> error;
};

class DownloadLoop {
  public:
    DownloadLoop(DownloadContext& context, std::vector<ManifestEntry>& pending, files::SharedFolder packDir);
    DownloadLoop(const DownloadLoop&) = delete;
    DownloadLoop& operator=(const DownloadLoop&) = delete;
    ~DownloadLoop();

    DownloadOutcome run();

  private:
    using Clock = std::chrono::steady_clock;
    using Stage = DownloadStage;

    // ---- network side: the loop thread (transfer_loop.cpp) ----
    void start(ManifestEntry& entry);
    void set_stage(Download& download, Stage stage) { stages_.move(download.stage, stage); }
    void begin_attempt(const DownloadPtr& download);
    static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* owner);
    static int on_progress(void* owner, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow);
    std::size_t receive(Download& download, const char* data, std::size_t length);
    void hand_over(const DownloadPtr& download);
    std::optional<AssetError> status_failure(const Download& download) const;
    void transfer_done(CURL* easy, CURLcode result);
    // Why the attempt that just ended failed, if it did.
    std::optional<AssetError> transfer_failure(Download& download, CURLcode result);
    void attempt_failed(const DownloadPtr& download, AssetError error);
    void finish(const DownloadPtr& download, std::optional<AssetError> error);
    void start_due_retries();
    std::chrono::milliseconds poll_timeout() const;
    // Answers whether anything was handled (then the loop goes round without waiting).
    bool handle_events();
    void post_event(LoopEvent event);
    DownloadPtr shared(Download& download) const { return active_.at(download.request->easy.get()); }

    // ---- file side: worker threads (file_jobs.cpp) ----
    void handle_file_job(const DownloadPtr& download, FileJob& job);
    void prepare(const DownloadPtr& download);
    std::string part_path(const Download& download) const;
    void open_part(Download& download);
    void write_chunk(const DownloadPtr& download, std::vector<char>& data);
    // The chunk's bytes are written and hashed: its buffer goes back to the pool.
    void release_chunk(const DownloadPtr& download, std::vector<char>& data);
    // Waits for the digest of every byte written this attempt.
    std::string digest_of(Download& download);
    void finish_attempt(const DownloadPtr& download, std::optional<AssetError> netFailure);
    // Notes the installed file in the run index; every 200th makes a checkpoint due.
    std::optional<AssetError> record(Download& d);

    DownloadContext& context_;
    std::vector<ManifestEntry>& pending_;
    PackFolders folders_;
    std::string packBase_;
    std::size_t inFlight_ = 0;
    StageCounts stages_;
    std::deque<DownloadPtr> queued_; // folders ready, waiting for a transfer slot
    std::map<CURL*, DownloadPtr> active_;
    std::multimap<Clock::time_point, DownloadPtr> retries_;
    DownloadOutcome outcome_;
    std::mutex inboxMutex_;
    std::vector<LoopEvent> inbox_;
    ChunkPool chunks_;
    Checkpointer checkpointer_;
    std::unique_ptr<LaneHasher> hasher_; // null where one stream at a time is as fast
    FileWorkers workers_; // last: its threads stop before the members above go away
};

} // namespace kestrova::assets
