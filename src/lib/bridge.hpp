// Entry point of every page → native call: the bridge key, the origin of the
// calling page, the grant of platform operations, then the command itself.
#pragma once

#include "lib/own_commands.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace kestrova::bridge {

inline constexpr const char* invalid_key_text = "Invalid bridge key";

// What a web view host hands each page call to: the message text, whether the
// view still shows the interface, and the one reply.
using CallHandler = std::function<void(std::string_view, bool, Responder)>;

std::string not_allowed(std::string_view name);

// The granted platform operations (window, events, opener…), served by the shell.
class PlatformOperations {
  public:
    virtual ~PlatformOperations() = default;
    virtual void call(const std::string& operation, const nlohmann::json& args, Responder respond) = 0;
};

class Bridge {
  public:
    Bridge(std::string key, OwnCommandContext own, PlatformOperations& platform)
        : key_(std::move(key)), own_(std::move(own)), platform_(platform) {}

    // `message` is the JSON text the injected script posts: {key, cmd, args}.
    // `from_content_origin` tells whether the view still shows the interface.
    void handle(std::string_view message, bool from_content_origin, Responder respond);

  private:
    std::string key_;
    OwnCommandContext own_;
    PlatformOperations& platform_;
};

// 16 bytes from the system's random source, Z85-encoded (20 characters).
Result<std::string, std::string> draw_bridge_key();

} // namespace kestrova::bridge
