// Single instance without a session bus: a lock file decides which process is
// the running instance, and a Unix socket next to it carries the forwarded
// command lines.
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
    using Receiver = std::function<int(const ForwardedLaunch&)>;

    virtual ~InstanceChannel() = default;

    // Claims the instance. Returns a channel when this process is the running
    // instance (it then serves `receive` on the main loop), or nothing after
    // having forwarded `launch` to the running one.
    static Result<std::unique_ptr<InstanceChannel>, std::string> claim_or_forward(const std::string& identifier,
                                                                                  const ForwardedLaunch& launch,
                                                                                  Receiver receive);
};

} // namespace kestrova::platform
