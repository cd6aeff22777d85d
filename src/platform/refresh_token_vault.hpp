// The operating system's credential vault, holding the one refresh token.
// Calls never block the window: each answers through its callback on the
// calling (main) thread, either later from the main loop (Linux: the secret
// service may prompt) or before the call returns (Windows: the Credential
// Manager answers at once).
#pragma once

#include "common/result.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace kestrova::platform {

// The rejection texts the interface receives.
inline constexpr const char* vault_unreachable = "Couldn't access platform secure storage: ";
inline constexpr const char* vault_failure = "Platform secure storage failure: ";
inline constexpr const char* vault_token_too_long =
    "Attribute 'password encoded as UTF-16' is longer than platform limit of 2560 chars";
inline constexpr const char* vault_not_utf8 = "Data is not UTF-8 encoded";
// The token is stored as UTF-16: at most this many bytes.
inline constexpr std::size_t vault_token_limit_bytes = 2560;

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
