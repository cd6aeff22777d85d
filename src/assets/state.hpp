// The one synchroniser state of the process: the busy flag and the cancel flag.
#pragma once

#include "assets/context.hpp"

#include <atomic>
#include <memory>
#include <mutex>

namespace kestrova::assets {

class AssetsState {
  public:
    AssetsState() : AssetsState(AssetsContext::from_environment()) {}
    explicit AssetsState(AssetsContext context) : context_(std::move(context)) {}
    AssetsState(const AssetsState&) = delete;
    AssetsState& operator=(const AssetsState&) = delete;

    // Takes the service; false when a synchronisation already holds it.
    // On success the cancel flag is cleared, forgetting a cancel sent while idle.
    bool try_begin();
    void end();
    void request_cancel() { cancel_->store(true); }

    std::shared_ptr<std::atomic<bool>> cancel_flag() const { return cancel_; }
    const AssetsContext& context() const { return context_; }

  private:
    AssetsContext context_;
    std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);
    std::mutex runningMutex_;
    bool running_ = false;
};

// Holds the service for one run and releases it however the run ends.
class RunSlot {
  public:
    explicit RunSlot(AssetsState& state) : state_(state), held_(state.try_begin()) {}
    RunSlot(const RunSlot&) = delete;
    RunSlot& operator=(const RunSlot&) = delete;
    ~RunSlot() {
        if (held_) {
            state_.end();
        }
    }
    bool held() const { return held_; }

  private:
    AssetsState& state_;
    bool held_;
};

} // namespace kestrova::assets
