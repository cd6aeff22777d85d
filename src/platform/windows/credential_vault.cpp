/*
 * Stores one refresh token as a generic Credential Manager entry, keeping the text as UTF-16 in
 * the credential blob. get, set and clear each call their reply once before returning. A missing
 * entry reads as an empty optional, and clearing one is not an error. The intermediate copies of
 * the secret, narrow and wide, and the system's own blob are zeroed once they are no longer
 * needed.
 */
#include "platform/windows/credential_vault.hpp"

#include "platform/windows/wide_text.hpp"

#include <cstring>
#include <windows.h>
// Needs the types of windows.h.
#include <wincred.h>

namespace kestrova::platform {
namespace {

// Written for whoever inspects the vault; never read back.
constexpr const wchar_t* credential_comment = L"Kestrova Launcher token store 1 (Credential Manager)";

} // namespace

// A missing logon session is prefixed with vault_unreachable and every other code with
// vault_failure; the unnamed codes are given by number.
std::string vault_error_text(unsigned long code) {
    switch (code) {
    case ERROR_NO_SUCH_LOGON_SESSION:
        return std::string(vault_unreachable) + "Windows ERROR_NO_SUCH_LOGON_SESSION";
    case ERROR_INVALID_PARAMETER:
        return std::string(vault_failure) + "Windows ERROR_INVALID_PARAMETER";
    case ERROR_INVALID_FLAGS:
        return std::string(vault_failure) + "Windows ERROR_INVALID_FLAGS";
    case ERROR_BAD_USERNAME:
        return std::string(vault_failure) + "Windows ERROR_BAD_USERNAME";
    default:
        return std::string(vault_failure) + "Windows error code " + std::to_string(code);
    }
}

CredentialVault::CredentialVault(const std::string& service, const std::string& user)
    : target_(windows::widen(user + "." + service)), user_(windows::widen(user)) {}

void CredentialVault::get(TokenReply reply) {
    CREDENTIALW* credential = nullptr;
    if (!CredReadW(target_.c_str(), CRED_TYPE_GENERIC, 0, &credential)) {
        const DWORD error = GetLastError();
        // No entry is no error: the reply holds an empty optional.
        if (error == ERROR_NOT_FOUND) {
            return reply(std::optional<std::string>{});
        }
        return reply(fail(vault_error_text(error)));
    }
    const DWORD size = credential->CredentialBlobSize;
    std::wstring secret;
    // An odd byte count cannot be UTF-16 text, so secret stays empty and the token is refused
    // below as not UTF-8.
    if (size % 2 == 0) {
        // The blob need not be aligned for wchar_t: copy it.
        secret.resize(size / 2);
        if (size > 0) {
            std::memcpy(secret.data(), credential->CredentialBlob, size);
        }
    }
    // The system's copy is zeroed before CredFree releases it.
    if (size > 0) {
        SecureZeroMemory(credential->CredentialBlob, size);
    }
    CredFree(credential);
    auto token = size % 2 == 0 ? windows::narrow_exact(secret) : std::nullopt;
    // Zeroes the wide copy whether or not the conversion succeeded.
    SecureZeroMemory(secret.data(), secret.size() * sizeof(wchar_t));
    if (!token) {
        return reply(fail(std::string(vault_not_utf8)));
    }
    reply(std::optional<std::string>{std::move(*token)});
}

void CredentialVault::set(std::string token, DoneReply reply) {
    auto secret = windows::widen_exact(token);
    // The caller's narrow copy is zeroed at once; only the wide copy is used from here on.
    SecureZeroMemory(token.data(), token.size());
    if (!secret) {
        return reply(fail(vault_error_text(ERROR_NO_UNICODE_TRANSLATION)));
    }
    const std::size_t bytes = secret->size() * sizeof(wchar_t);
    // The limit counts UTF-16 bytes, so a 10-character ASCII token weighs 20 bytes.
    if (bytes > vault_token_limit_bytes) {
        SecureZeroMemory(secret->data(), bytes);
        return reply(fail(std::string(vault_token_too_long)));
    }
    CREDENTIALW credential{};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = target_.data();
    credential.UserName = user_.data();
    credential.Comment = const_cast<wchar_t*>(credential_comment);
    credential.CredentialBlobSize = static_cast<DWORD>(bytes);
    credential.CredentialBlob = reinterpret_cast<BYTE*>(secret->data());
    // Follows the user's roaming profile.
    credential.Persist = CRED_PERSIST_ENTERPRISE;
    // One write creates or replaces the entry: a failure leaves the old token.
    const bool written = CredWriteW(&credential, 0) != FALSE;
    // The code is read right after the write, before any other call can change it.
    const DWORD error = written ? ERROR_SUCCESS : GetLastError();
    SecureZeroMemory(secret->data(), bytes);
    if (!written) {
        return reply(fail(vault_error_text(error)));
    }
    reply({});
}

void CredentialVault::clear(DoneReply reply) {
    if (!CredDeleteW(target_.c_str(), CRED_TYPE_GENERIC, 0)) {
        const DWORD error = GetLastError();
        // Deleting an entry that does not exist counts as success, so clear can be repeated.
        if (error != ERROR_NOT_FOUND) {
            return reply(fail(vault_error_text(error)));
        }
    }
    reply({});
}

} // namespace kestrova::platform
