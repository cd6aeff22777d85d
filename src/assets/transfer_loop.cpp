/*
 * Drives each manifest entry through its download on one loop thread. start opens the entry's
 * folder, from the cache or through a Prepare job, and the download then waits in queued_ for a
 * transfer slot. begin_attempt adds a curl handle to the multi handle, and receive gathers the
 * body into chunks that go to the file workers. When curl reports a transfer done, transfer_done
 * posts the Open, last Chunk and Finish jobs. Workers answer through post_event, and handle_events
 * turns those answers into stage changes, retries or final results, while stages_ and inFlight_
 * count downloads per stage and in total.
 */
#include "assets/transfer_loop.hpp"

#include <algorithm>
#include <utility>

namespace kestrova::assets {

// context and pending are held by reference and must outlive the loop; each Download keeps a
// reference to its pending entry, so pending must not be resized while run goes on.
DownloadLoop::DownloadLoop(DownloadContext& context, std::vector<ManifestEntry>& pending, files::SharedFolder packDir)
    : context_(context), pending_(pending), folders_(std::move(packDir), context.runIndex.flush),
      packBase_(pack_base_url(context.baseUrl, context.pack)), checkpointer_(context.indexPath, context.runIndex),
      hasher_(LaneHasher::when_faster()),
      // One worker per download the file side can hold at once: most of their
      // time goes to waiting on the disk, not to the CPU.
      workers_(kPrepareAhead + kMaxTransfers + kMaxDraining + kMaxInstalling,
               [this](const DownloadPtr& download, FileJob& job) { handle_file_job(download, job); }) {}

DownloadLoop::~DownloadLoop() {
    // Only reached with nothing in flight; detach any handle left by an exception path.
    for (auto& [easy, download] : active_) {
        curl::loaded().multi_remove_handle(context_.client.multi(), easy);
    }
}

DownloadOutcome DownloadLoop::run() {
    CURLM* multi = context_.client.multi();
    std::size_t next = 0;
    // Ends only when every pending entry has been started and each started one has reached finish,
    // which is the sole place inFlight_ drops. With nothing pending, run returns an empty outcome
    // after stopping the checkpointer.
    while (next < pending_.size() || inFlight_ > 0) {
        start_due_retries();
        // Under cancellation the slot limit is lifted: begin_attempt finishes each queued download
        // as cancelled at once, so the queue drains without any transfer.
        while (!queued_.empty() && (stages_.count(Stage::Transferring) < kMaxTransfers || context_.cancel.load())) {
            DownloadPtr download = std::move(queued_.front());
            queued_.pop_front();
            set_stage(*download, Stage::Transferring);
            begin_attempt(download);
        }
        // Keeps up to kPrepareAhead downloads preparing or queued, within an overall cap on
        // inFlight_. With kPrepareAhead at 8, five preparing and two queued let one more entry
        // start.
        while (stages_.count(Stage::Preparing) + stages_.count(Stage::Queued) < kPrepareAhead &&
               inFlight_ < kMaxTransfers + kMaxInstalling + kPrepareAhead && next < pending_.size()) {
            start(pending_[next++]);
        }

        int running = 0;
        // Runs the transfers and their callbacks, on_body and on_progress, on this thread;
        // completion is read from the info queue below, not from the running count.
        curl::loaded().multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* message = curl::loaded().multi_info_read(multi, &queued)) {
            if (message->msg == CURLMSG_DONE) {
                transfer_done(message->easy_handle, message->data.result);
            }
        }
        const bool handled = handle_events();
        // A transfer that just ended may have freed a slot: fill it before waiting.
        const bool startable = !queued_.empty() && stages_.count(Stage::Transferring) < kMaxTransfers;
        // Waits only when nothing was handled, nothing can start and something is still in flight;
        // multi_wakeup from post_event ends the wait early.
        if (!handled && !startable && inFlight_ > 0) {
            curl::loaded().multi_poll(multi, nullptr, 0, static_cast<int>(poll_timeout().count()), nullptr);
        }
    }
    if (auto failed = checkpointer_.stop()) {
        outcome_.failures.push_back(std::move(*failed));
    }
    return std::move(outcome_);
}

// Splits the path at its last slash: "a/b/c.png" gives parentRel "a/b", leaf "c.png" and partName
// "c.png" followed by kPartSuffix; a path without a slash keeps an empty parentRel and the whole
// path as leaf.
void DownloadLoop::start(ManifestEntry& entry) {
    auto download = std::make_shared<Download>(entry, *this);
    download->url = file_url(packBase_, entry.path);
    const auto slash = entry.path.rfind('/');
    download->parentRel = slash == std::string::npos ? std::string() : entry.path.substr(0, slash);
    download->leaf = slash == std::string::npos ? entry.path : entry.path.substr(slash + 1);
    download->partName.assign(download->leaf).append(kPartSuffix);
    ++inFlight_;
    if (auto folder = folders_.cached(download->parentRel)) {
        // The folder is open already: no worker needed before the transfer.
        download->parentDir = std::move(folder);
        stages_.enter(Stage::Queued);
        queued_.push_back(std::move(download));
        return;
    }
    stages_.enter(Stage::Preparing);
    workers_.post(download, FileJob{FileJob::Kind::Prepare, {}, {}});
}

// Resets the per-attempt state, so a retry counts its bytes from zero. A cancel seen here finishes
// the download without counting an attempt.
void DownloadLoop::begin_attempt(const DownloadPtr& download) {
    const curl::Api& api = curl::loaded();
    if (context_.cancel.load()) {
        finish(download, cancelled_error());
        return;
    }
    ++download->attempt;
    download->received = 0;
    download->statusSeen = false;
    download->openPosted = false;
    download->slotReleased = false;
    download->netFailure.reset();
    download->paused.store(false);
    download->abortTransfer.store(false);
    auto prepared = context_.client.prepare_get(download->url, context_.downloadToken);
    if (!prepared) {
        // Goes through attempt_failed, so a retryable failure to prepare the request is retried
        // like a failed transfer.
        attempt_failed(download, std::move(prepared.error()));
        return;
    }
    download->request.emplace(std::move(prepared).value());
    CURL* easy = download->request->easy.get();
    // curl gets the raw Download pointer; the DownloadPtr stored in active_ keeps the download
    // alive while its handle is on the multi handle.
    api.easy_setopt(easy, CURLOPT_WRITEFUNCTION, &DownloadLoop::on_body);
    api.easy_setopt(easy, CURLOPT_WRITEDATA, download.get());
    api.easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    api.easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &DownloadLoop::on_progress);
    api.easy_setopt(easy, CURLOPT_XFERINFODATA, download.get());
    if (api.multi_add_handle(context_.client.multi(), easy) != CURLM_OK) {
        download->request.reset();
        attempt_failed(download, make_error(code::network, "cannot start the HTTP request"));
        return;
    }
    // Keyed by easy handle: transfer_done and shared() find the download this way.
    active_.emplace(easy, download);
}

std::size_t DownloadLoop::on_body(char* data, std::size_t size, std::size_t count, void* owner) {
    auto* download = static_cast<Download*>(owner);
    // curl treats any return other than size * count as a write error and fails the transfer.
    return download->loop.receive(*download, data, size * count);
}

int DownloadLoop::on_progress(void* owner, curl_off_t /*dltotal*/, curl_off_t /*dlnow*/, curl_off_t /*ultotal*/,
                       curl_off_t /*ulnow*/) {
    // Also called while the peer is silent, so a stalled transfer notices cancellation.
    auto* download = static_cast<Download*>(owner);
    // A nonzero return aborts the transfer with CURLE_ABORTED_BY_CALLBACK, which transfer_failure
    // reports as a cancel when the cancel flag is set.
    return download->loop.context_.cancel.load() || download->abortTransfer.load() ? 1 : 0;
}

// Returning 0 makes curl fail the transfer; netFailure records why, and transfer_failure returns
// it in place of curl's own code.
std::size_t DownloadLoop::receive(Download& download, const char* data, std::size_t length) {
    if (context_.cancel.load()) {
        download.netFailure = cancelled_error();
        return 0;
    }
    if (download.abortTransfer.load()) {
        return 0;
    }
    // The status is checked on the first body bytes, when the response headers are in.
    if (!download.statusSeen) {
        if (auto refused = status_failure(download); refused) {
            download.netFailure = std::move(refused);
            return 0;
        }
        download.statusSeen = true;
        if (download.entry.size >= kChunkBytes) {
            // Opened while the body comes; a small file's whole body is
            // handed over at once, with its Open, in one wake-up of a worker.
            download.openPosted = true;
            workers_.post(shared(download), FileJob{FileJob::Kind::Open, {}, {}});
        }
    }
    if (download.buffered.load() > kPauseAbove) {
        // Paused first, then looked again: a worker that drained meanwhile either
        // shows up here or sees the flag and asks for a resume.
        download.paused.store(true);
        // With 3.2 MiB buffered the transfer pauses; had a worker drained it to 0.8 MiB in
        // between, the flag is cleared and these bytes are taken.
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
        // Zero capacity means staging was never allocated or hand_over just swapped it out; left
        // counts what the file can still bring, this call's bytes included.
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
        // A full chunk goes to the workers at once; the rest waits for the next call or for
        // transfer_done.
        if (download.staging.size() >= kChunkBytes) {
            hand_over(shared(download));
        }
    }
    // Only a body longer than entry.size leaves bytes unkept.
    if (kept < length) {
        download.netFailure = make_error(code::network, message::bad_download);
        return 0;
    }
    return length;
}

void DownloadLoop::hand_over(const DownloadPtr& download) {
    if (download->staging.empty()) {
        return;
    }
    std::vector<char> chunk;
    // Swaps in an empty vector, so the next receive allocates staging afresh.
    chunk.swap(download->staging);
    workers_.post(download, FileJob{FileJob::Kind::Chunk, std::move(chunk), {}});
}

std::optional<AssetError> DownloadLoop::status_failure(const Download& download) const {
    const long status = download.request->status();
    // 401 and 403 mean the token was refused; any other 4xx or 5xx is a network error; every other
    // status passes.
    if (status == 401 || status == 403) {
        return make_error(code::token_expired, message::files_refused);
    }
    if (status >= 400 && status <= 599) {
        return make_error(code::network, describe_status(status, download.url));
    }
    return std::nullopt;
}

void DownloadLoop::transfer_done(CURL* easy, CURLcode result) {
    auto found = active_.find(easy);
    // A handle not in active_ has no download to report to, and its message is dropped.
    if (found == active_.end()) {
        return;
    }
    DownloadPtr download = found->second;
    active_.erase(found);
    curl::loaded().multi_remove_handle(context_.client.multi(), easy);

    std::optional<AssetError> failure = transfer_failure(*download, result);
    // A body that ended without Open posted, such as a small file's, gets its Open now, before the
    // last chunk and Finish.
    if (!failure && !download->openPosted) {
        download->openPosted = true;
        workers_.post(download, FileJob{FileJob::Kind::Open, {}, {}});
    }
    // Released only after transfer_failure, which reads the request's status and error
    // description.
    download->request.reset();
    // Bytes staged for a failed attempt that never opened a file are dropped and taken off the
    // buffered count.
    if (failure && download->openPosted == false) {
        // Nothing was opened for these bytes: the attempt failed anyway.
        download->buffered.fetch_sub(download->staging.size());
        download->staging.clear();
    }
    // A file of at most kDrainFilesUpTo with no more than kDrainAtMost buffered moves to Draining,
    // leaving the Transferring count, so a queued download can start on the next pass.
    if (!failure && download->entry.size <= kDrainFilesUpTo && download->buffered.load() <= kDrainAtMost &&
        stages_.count(Stage::Draining) < kMaxDraining) {
        // Only a little is left to write: the slot goes to the next transfer now.
        set_stage(*download, Stage::Draining);
        download->slotReleased = true;
    }
    hand_over(download);
    // Finish follows the last chunk and carries any failure to the worker that completes the
    // attempt.
    workers_.post(download, FileJob{FileJob::Kind::Finish, {}, std::move(failure)});
}

std::optional<AssetError> DownloadLoop::transfer_failure(Download& download, CURLcode result) {
    // The callbacks' own reason comes first, cleared by the exchange for the next attempt; then
    // curl's error; then the status of a body that never reached receive.
    if (download.netFailure) {
        return std::exchange(download.netFailure, std::nullopt);
    }
    if (result != CURLE_OK) {
        return context_.cancel.load() && result == CURLE_ABORTED_BY_CALLBACK
                   ? cancelled_error()
                   : make_error(code::network, download.request->describe(result));
    }
    if (!download.statusSeen) {
        // Nothing was received: an empty body, or an error status without one.
        auto refused = status_failure(download);
        download.statusSeen = !refused;
        return refused;
    }
    return std::nullopt;
}

void DownloadLoop::attempt_failed(const DownloadPtr& download, AssetError error) {
    if (error.retryable() && download->attempt < kMaxAttempts) {
        // The nominal wait grows with each attempt: 2000 ms after the first, 6000 ms after the
        // third, unless context_.backoff changes it.
        const auto nominal = std::chrono::milliseconds(2000) * download->attempt;
        const auto wait = context_.backoff ? context_.backoff(nominal) : nominal;
        set_stage(*download, Stage::Retrying);
        // A multimap keeps retries that fall due at the same instant.
        retries_.emplace(Clock::now() + wait, download);
        return;
    }
    // A non-retryable error, or one at kMaxAttempts, ends the download.
    finish(download, std::move(error));
}

void DownloadLoop::finish(const DownloadPtr& download, std::optional<AssetError> error) {
    // Leaves whichever stage the download is in, so the per-stage counts and inFlight_ stay in
    // step.
    stages_.leave(download->stage);
    if (error) {
        outcome_.failures.push_back(std::move(*error));
    } else {
        ++outcome_.succeeded;
    }
    --inFlight_;
}

void DownloadLoop::start_due_retries() {
    const auto now = Clock::now();
    const bool cancelled = context_.cancel.load();
    // Once cancelled, every waiting retry counts as due; begin_attempt then finishes each as
    // cancelled.
    while (!retries_.empty() && (cancelled || retries_.begin()->first <= now)) {
        DownloadPtr download = retries_.begin()->second;
        retries_.erase(retries_.begin());
        // Ahead of the fresh downloads, but still within the transfer slots.
        set_stage(*download, Stage::Queued);
        queued_.push_front(std::move(download));
    }
}

std::chrono::milliseconds DownloadLoop::poll_timeout() const {
    // At most kIdlePoll, shortened to the time until the earliest retry: a retry due in 40 ms
    // gives 40 ms, one already past gives 0.
    auto timeout = kIdlePoll;
    if (!retries_.empty()) {
        const auto untilDue =
            std::chrono::duration_cast<std::chrono::milliseconds>(retries_.begin()->first - Clock::now());
        timeout = std::clamp(untilDue, std::chrono::milliseconds(0), timeout);
    }
    return timeout;
}

bool DownloadLoop::handle_events() {
    std::vector<LoopEvent> events;
    {
        // Swapped out under the lock so that workers can keep posting while the batch is handled
        // without it.
        std::lock_guard lock(inboxMutex_);
        events.swap(inbox_);
    }
    for (auto& event : events) {
        switch (event.kind) {
        case LoopEvent::Kind::Ready:
            set_stage(*event.download, Stage::Queued);
            queued_.push_back(std::move(event.download));
            break;
        case LoopEvent::Kind::Installing:
            set_stage(*event.download, Stage::Installing);
            break;
        case LoopEvent::Kind::AttemptFailed:
            attempt_failed(event.download, std::move(*event.error));
            break;
        case LoopEvent::Kind::Done:
            finish(event.download, std::move(event.error));
            break;
        case LoopEvent::Kind::Resume:
            // Resumes only when this call clears the pause flag, so one pause gets one resume; a
            // download whose request has ended is skipped.
            if (event.download->request && event.download->paused.exchange(false)) {
                curl::loaded().easy_pause(event.download->request->easy.get(), CURLPAUSE_CONT);
            }
            break;
        }
    }
    return !events.empty();
}

// Called from worker threads; the loop thread reads the inbox in handle_events.
void DownloadLoop::post_event(LoopEvent event) {
    bool wake = false;
    {
        std::lock_guard lock(inboxMutex_);
        // One wake-up per batch: the loop reads the whole inbox once woken.
        wake = inbox_.empty();
        inbox_.push_back(std::move(event));
    }
    if (wake) {
        curl::loaded().multi_wakeup(context_.client.multi());
    }
}

} // namespace kestrova::assets
