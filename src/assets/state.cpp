/*
 * Guards the busy flag with a mutex so only one synchronisation holds the service, and clears
 * cancellation when one begins.
 */
#include "assets/state.hpp"

namespace kestrova::assets {

bool AssetsState::try_begin() {
    {
        std::lock_guard lock(runningMutex_);
        if (running_) {
            return false;
        }
        running_ = true;
    }
    cancel_->store(false);
    return true;
}

void AssetsState::end() {
    std::lock_guard lock(runningMutex_);
    running_ = false;
}

} // namespace kestrova::assets
