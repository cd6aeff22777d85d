// The threads that do the downloads' file work (folders, part files, writes,
// flushes, renames) off the network thread. Each download's jobs run one at
// a time and in order, on whichever thread is free.
#pragma once

#include "assets/download_state.hpp"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kestrova::assets {

class FileWorkers {
  public:
    using Handler = std::function<void(const DownloadPtr&, FileJob&)>;

    FileWorkers(std::size_t count, Handler handler);
    FileWorkers(const FileWorkers&) = delete;
    FileWorkers& operator=(const FileWorkers&) = delete;
    // Runs the jobs already queued, then stops the threads.
    ~FileWorkers();

    void post(const DownloadPtr& download, FileJob job);

  private:
    void run();

    Handler handler_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<DownloadPtr> ready_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace kestrova::assets
