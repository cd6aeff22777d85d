// Sends a "downloading" event at once, then one per report interval, until
// stopped; a stop wakes it at once rather than after its sleep.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace kestrova::assets {

struct DownloadContext;

class ProgressReporter {
  public:
    explicit ProgressReporter(DownloadContext& context);
    ProgressReporter(const ProgressReporter&) = delete;
    ProgressReporter& operator=(const ProgressReporter&) = delete;
    ~ProgressReporter() { stop(); }

    // Returns once the reporter has sent its last event.
    void stop();

  private:
    void run();

    DownloadContext& context_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopped_ = false;
    std::thread thread_;
};

} // namespace kestrova::assets
