// The operating system's credential vault, holding the one refresh token.
// Calls never block: each answers through its callback on the main thread.
#pragma once

#include "common/result.hpp"

#include <functional>
#include <optional>
#include <string>

namespace kestrova::platform {

class RefreshTokenVault {
  public:
    using TokenReply = std::function<void(Result<std::optional<std::string>, std::string>)>;
    using DoneReply = std::function<void(Result<void, std::string>)>;

    virtual ~RefreshTokenVault() = default;
    virtual void get(TokenReply reply) = 0;
    virtual void set(std::string token, DoneReply reply) = 0;
    virtual void clear(DoneReply reply) = 0;
};

} // namespace kestrova::platform
