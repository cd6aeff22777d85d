// minisign signatures checked with libsodium: Ed25519 over the file's
// BLAKE2b-512 digest (the pre-hashed "ED" form, the only one accepted), and the
// global signature over the signature and its trusted comment. The legacy "Ed"
// form signs the file itself, and the algorithm label is covered by nothing: a
// pre-hashed signature relabelled legacy would pass for a file holding the digest.
#pragma once

#include "common/result.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::update {

struct PublicKey {
    std::array<std::uint8_t, 8> key_id{};
    std::array<std::uint8_t, 32> key{};
};

struct Signature {
    std::array<std::uint8_t, 8> key_id{};
    std::array<std::uint8_t, 64> signature{};
    std::string trusted_comment;
    std::array<std::uint8_t, 64> global_signature{};
};

// The key as the build gives it: the base64 text of the whole public-key
// file, the key file's text itself, or its base64 key line alone.
Result<PublicKey, std::string> parse_public_key(std::string_view text);

// The text of a .minisig file, or the base64 text of that file.
Result<Signature, std::string> parse_signature(std::string_view text);

// Checks what can be checked before any byte of the file: the key id and the
// global signature over the trusted comment.
Result<void, std::string> check_statement(const PublicKey& key, const Signature& signature);

// The trusted comment binds the artefact: its "file:" and "version:" fields
// must name this file and this version.
Result<void, std::string> check_binding(const Signature& signature, std::string_view file_name,
                                        std::string_view version);

// Fed with the file's bytes as they arrive; `finish` tells whether they match.
class FileVerifier {
  public:
    FileVerifier(const PublicKey& key, const Signature& signature);
    ~FileVerifier();
    FileVerifier(const FileVerifier&) = delete;
    FileVerifier& operator=(const FileVerifier&) = delete;

    void update(std::span<const std::uint8_t> bytes);
    Result<void, std::string> finish();

  private:
    struct Digest;
    PublicKey key_;
    Signature signature_;
    std::unique_ptr<Digest> digest_;
};

// The whole check of a file held in memory: statement, then the file.
Result<void, std::string> verify(const PublicKey& key, const Signature& signature,
                                 std::span<const std::uint8_t> file);

std::string key_id_text(const std::array<std::uint8_t, 8>& id);

} // namespace kestrova::update
