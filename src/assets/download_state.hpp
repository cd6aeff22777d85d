// One download in flight: what the network thread and the file worker each
// keep about it, and the jobs the network side queues for the file side.
#pragma once

#include "assets/asset_error.hpp"
#include "assets/file_ops.hpp"
#include "assets/http_client.hpp"
#include "assets/lane_hasher.hpp"
#include "assets/manifest.hpp"
#include "common/sha256.hpp"
#include "assets/transfer_slots.hpp"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kestrova::assets {

struct FileJob {
    enum class Kind { Prepare, Open, Chunk, Finish };
    Kind kind;
    std::vector<char> data;                // Chunk
    std::optional<AssetError> netFailure;  // Finish
};

class DownloadLoop;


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
    DownloadStage stage = DownloadStage::Preparing;
    std::optional<HttpRequest> request;
    bool statusSeen = false;
    bool openPosted = false; // the part file's Open job is queued for this attempt
    std::optional<AssetError> netFailure;
    std::vector<char> staging; // received bytes not yet handed to the file side
    // Written by the network thread during a transfer, read by the file
    // worker once the Finish job is queued (the queue orders them).
    std::uint64_t received = 0;
    // Set by the network thread before it queues Finish: the transfer slot is
    // already free (Draining), so the file side need not report Installing.
    bool slotReleased = false;

    // Shared between the two sides.
    std::atomic<std::size_t> buffered{0};
    std::atomic<bool> paused{false};
    std::atomic<bool> abortTransfer{false}; // the file side failed: stop receiving

    // File worker only.
    files::SharedFolder parentDir;
    Handle partFile;
    bool partCreated = false; // this attempt made the part file: it may remove it
    std::optional<Sha256> hash;              // or, for files worth it, bytes go to the lanes:
    LaneHasher::StreamPtr laneStream;
    std::optional<AssetError> fileFailure;
    std::uint64_t written = 0;
    std::uint64_t writtenBack = 0;

    // Strand: jobs of one download run one at a time, in order.
    std::mutex jobMutex;
    std::deque<FileJob> jobs;
    bool scheduled = false;
};

using DownloadPtr = std::shared_ptr<Download>;

} // namespace kestrova::assets
