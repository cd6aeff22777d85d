// The refresh token in the Secret Service (GNOME Keyring, KWallet…), through
// libsecret's asynchronous calls: a keyring prompt must never freeze the window.
#pragma once

#include "platform/refresh_token_vault.hpp"

#include <string>

namespace kestrova::platform {

// Number of bytes the token takes encoded as UTF-16.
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
