// Every failure of the synchroniser is a code plus a French message; the
// interface splits the joined text at the first ": ".
#pragma once

#include "common/result.hpp"

#include <string>
#include <string_view>
#include <system_error>

namespace kestrova::assets {

namespace code {
inline constexpr std::string_view busy = "busy";
inline constexpr std::string_view invalid_manifest = "invalid_manifest";
inline constexpr std::string_view game_not_found = "game_not_found";
inline constexpr std::string_view unauthorized = "unauthorized";
inline constexpr std::string_view token_expired = "token_expired";
inline constexpr std::string_view network = "network";
inline constexpr std::string_view io = "io";
inline constexpr std::string_view cancelled = "cancelled";
} // namespace code

namespace message {
inline constexpr std::string_view busy = "synchronisation déjà en cours";
inline constexpr std::string_view bad_identifier = "identifiant invalide";
inline constexpr std::string_view bad_manifest = "manifeste invalide";
inline constexpr std::string_view manifest_too_large = "manifeste trop volumineux";
inline constexpr std::string_view total_too_large = "taille totale des fichiers trop grande";
inline constexpr std::string_view game_not_found = "installation de nanos world introuvable";
inline constexpr std::string_view session_expired = "session expirée";
inline constexpr std::string_view files_refused = "accès aux fichiers refusé";
inline constexpr std::string_view bad_download = "fichier reçu incomplet ou différent";
inline constexpr std::string_view unknown_path = "unknown path";
inline constexpr std::string_view cancelled = "annulé";
} // namespace message

// The one place where an error text is put together.
std::string error_text(std::string_view errorCode, std::string_view errorMessage);

struct AssetError {
    std::string code;
    std::string message;

    std::string text() const { return error_text(code, message); }
    // Only network trouble is worth another attempt.
    bool retryable() const { return code == code::network; }
};

inline AssetError make_error(std::string_view errorCode, std::string_view errorMessage) {
    return AssetError{std::string(errorCode), std::string(errorMessage)};
}

inline AssetError cancelled_error() { return make_error(code::cancelled, message::cancelled); }

// An operating-system failure: the system's description, then the path involved.
AssetError io_error(int systemError, const std::string& path);
AssetError io_error(const std::error_code& error, const std::string& path);
AssetError io_error_text(std::string_view description);

template <typename T> using AssetResult = kestrova::Result<T, AssetError>;

} // namespace kestrova::assets
