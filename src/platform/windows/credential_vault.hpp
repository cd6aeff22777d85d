// The refresh token as a generic credential of the Windows Credential Manager.
// The Credential Manager answers at once: each call replies through its
// callback before it returns, on the calling thread.
#pragma once

#include "config/app_config.hpp"
#include "platform/refresh_token_vault.hpp"

#include <string>

namespace kestrova::platform {

class CredentialVault final : public RefreshTokenVault {
  public:
    // The entry of the (service, user) pair: the credential whose target name
    // is "<user>.<service>". Tests give a service of their own.
    explicit CredentialVault(const std::string& service = config::identifier,
                             const std::string& user = "refresh-token");

    void get(TokenReply reply) override;
    void set(std::string token, DoneReply reply) override;
    void clear(DoneReply reply) override;

  private:
    std::wstring target_;
    std::wstring user_;
};

// The rejection text for a Credential Manager error code (GetLastError).
std::string vault_error_text(unsigned long code);

} // namespace kestrova::platform
