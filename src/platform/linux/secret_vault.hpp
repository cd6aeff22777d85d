// The refresh token in the Secret Service (GNOME Keyring, KWallet…), through
// libsecret's asynchronous calls: a keyring prompt must never freeze the window.
#pragma once

#include "platform/refresh_token_vault.hpp"

#include <string>

namespace kestrova::platform {

inline constexpr const char* vault_unreachable = "Couldn't access platform secure storage: ";
inline constexpr const char* vault_failure = "Platform secure storage failure: ";
inline constexpr const char* vault_token_too_long =
    "Attribute 'password encoded as UTF-16' is longer than platform limit of 2560 chars";
inline constexpr const char* vault_not_utf8 = "Data is not UTF-8 encoded";

// Number of bytes the token takes encoded as UTF-16 (the platform's limit is 2560).
std::size_t utf16_size(const std::string& utf8);

class SecretVault final : public RefreshTokenVault {
  public:
    // Calls that get no answer within `timeout_ms` fail (a keyring prompt
    // nobody answers, a stuck service).
    explicit SecretVault(unsigned timeout_ms = 20000) : timeout_ms_(timeout_ms) {}

    void get(TokenReply reply) override;
    void set(std::string token, DoneReply reply) override;
    void clear(DoneReply reply) override;

  private:
    unsigned timeout_ms_;
};

} // namespace kestrova::platform
