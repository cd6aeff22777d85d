// Single instance: the first process to claim the launcher's identifier is the
// running instance; every later one hands its launch (working directory and
// arguments) over to it and ends.
#pragma once

#include "common/result.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kestrova::platform {

struct ForwardedLaunch {
    std::string working_directory;
    std::vector<std::string> arguments; // with the program path first
};

class InstanceChannel {
  public:
    // Called once for each launch handed over, one at a time; its result is
    // answered to the later process. Linux calls it on the main loop; Windows
    // on the channel's own thread, so there the receiver posts the launch to
    // the window's loop without waiting for it (destroying the channel waits
    // for that thread).
    using Receiver = std::function<int(const ForwardedLaunch&)>;

    virtual ~InstanceChannel() = default;

    // Claims the instance. Returns a channel when this process is the running
    // instance (it then serves `receive` until destroyed), or nothing after
    // having handed `launch` over to the running one.
    static Result<std::unique_ptr<InstanceChannel>, std::string> claim_or_forward(const std::string& identifier,
                                                                                  const ForwardedLaunch& launch,
                                                                                  Receiver receive);
};

} // namespace kestrova::platform
