/*
 * Parses minisign public keys and signatures and checks a file against them with libsodium. A
 * signature holds two Ed25519 signatures: one over the 64-byte BLAKE2b hash of the file, the only
 * form accepted, and a global one over that signature followed by the trusted comment.
 * check_statement verifies the key id and the global signature, check_binding ties the trusted
 * comment to a file name and version, and FileVerifier hashes the file piece by piece before
 * finish checks both.
 */
#include "update/minisign.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <sodium.h>

namespace kestrova::update {
namespace {

constexpr std::string_view untrusted_prefix = "untrusted comment:";
constexpr std::string_view trusted_prefix = "trusted comment: ";

// Splits on '\n' and drops one trailing '\r'; a final newline adds no empty line, e.g. "a\r\nb\n"
// gives "a" and "b", while empty lines inside are kept.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        auto end = text.find('\n');
        auto line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) {
        s.remove_prefix(1);
    }
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) {
        s.remove_suffix(1);
    }
    return s;
}

std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text) {
    // Three bytes per four characters plus slack, e.g. 56 characters give 45 bytes of room for a
    // 42-byte key; sodium_base642bin fails on characters outside the alphabet.
    std::vector<std::uint8_t> out(text.size() / 4 * 3 + 3);
    std::size_t length = 0;
    if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0) {
        return std::nullopt;
    }
    out.resize(length);
    return out;
}

// Text given as base64 of a minisign file is decoded to the file's text first.
std::string file_text(std::string_view text) {
    text = trim(text);
    if (text.starts_with(untrusted_prefix)) {
        return std::string(text);
    }
    auto decoded = base64_decode(text);
    if (decoded && std::string_view(reinterpret_cast<const char*>(decoded->data()), decoded->size())
                       .starts_with(untrusted_prefix)) {
        return std::string(decoded->begin(), decoded->end());
    }
    // Neither form matched, such as a bare key line: it comes back trimmed for the caller to
    // parse.
    return std::string(text);
}

bool init_sodium() { return sodium_init() >= 0; }

} // namespace

std::string key_id_text(const std::array<std::uint8_t, 8>& id) {
    // minisign prints the id as a little-endian 64-bit number.
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    // Bytes from last to first, two hex digits each, e.g. bytes 01 02 … 08 give
    // "0807060504030201".
    for (auto it = id.rbegin(); it != id.rend(); ++it) {
        out += digits[*it >> 4];
        out += digits[*it & 15];
    }
    return out;
}

Result<PublicKey, std::string> parse_public_key(std::string_view text) {
    const std::string file = file_text(text);
    auto lines = lines_of(file);
    // The key is the line after the untrusted comment in a full file, or the only line of a bare
    // key; otherwise an empty line fails the checks below.
    std::string_view key_line = lines.size() >= 2 && lines[0].starts_with(untrusted_prefix) ? lines[1]
                                : lines.size() == 1                                        ? lines[0]
                                                                                            : std::string_view();
    auto bytes = base64_decode(trim(key_line));
    // 42 bytes: the algorithm "Ed", an 8-byte key id and the 32-byte public key, copied out below
    // at those offsets.
    if (!bytes || bytes->size() != 42 || (*bytes)[0] != 'E' || (*bytes)[1] != 'd') {
        return fail(std::string("clé publique de mise à jour illisible"));
    }
    PublicKey key;
    std::copy_n(bytes->begin() + 2, 8, key.key_id.begin());
    std::copy_n(bytes->begin() + 10, 32, key.key.begin());
    return key;
}

Result<Signature, std::string> parse_signature(std::string_view text) {
    const std::string file = file_text(text);
    auto lines = lines_of(file);
    auto unreadable = [](const char* what) { return fail(std::string("signature illisible : ") + what); };
    if (lines.size() < 4 || !lines[0].starts_with(untrusted_prefix) || !lines[2].starts_with(trusted_prefix)) {
        return unreadable("quatre lignes attendues");
    }
    auto body = base64_decode(trim(lines[1]));
    if (!body || body->size() != 74) {
        return unreadable("ligne de signature");
    }
    Signature signature;
    // "Ed" marks a signature over the file itself rather than its hash, refused with its own
    // message before the generic algorithm check.
    if ((*body)[0] == 'E' && (*body)[1] == 'd') {
        return unreadable("forme non pré-hachée refusée (signer sans -l)");
    }
    if ((*body)[0] != 'E' || (*body)[1] != 'D') {
        return unreadable("algorithme inconnu");
    }
    std::copy_n(body->begin() + 2, 8, signature.key_id.begin());
    std::copy_n(body->begin() + 10, 64, signature.signature.begin());
    // Everything after the prefix, spaces included, since the global signature covers these exact
    // bytes.
    signature.trusted_comment = std::string(lines[2].substr(trusted_prefix.size()));
    auto global = base64_decode(trim(lines[3]));
    if (!global || global->size() != 64) {
        return unreadable("signature globale");
    }
    std::copy(global->begin(), global->end(), signature.global_signature.begin());
    return signature;
}

Result<void, std::string> check_statement(const PublicKey& key, const Signature& signature) {
    if (!init_sodium()) {
        return fail(std::string("bibliothèque de signature indisponible"));
    }
    // Compared before any cryptography, so a wrong key is reported by id rather than as a bad
    // signature.
    if (key.key_id != signature.key_id) {
        return fail("signature faite avec une autre clé (" + key_id_text(signature.key_id) + " au lieu de " +
                    key_id_text(key.key_id) + ")");
    }
    std::vector<std::uint8_t> signed_part(signature.signature.begin(), signature.signature.end());
    signed_part.insert(signed_part.end(), signature.trusted_comment.begin(), signature.trusted_comment.end());
    if (crypto_sign_verify_detached(signature.global_signature.data(), signed_part.data(), signed_part.size(),
                                    key.key.data()) != 0) {
        return fail(std::string("commentaire de confiance de la signature altéré"));
    }
    return {};
}

Result<void, std::string> check_binding(const Signature& signature, std::string_view file_name,
                                        std::string_view version) {
    std::string_view named_file;
    std::string_view named_version;
    // Fields split on one space or tab; a later field of the same name replaces an earlier one,
    // e.g. "timestamp:1 file:app.tar.gz version:2.1" names app.tar.gz and 2.1.
    std::string_view rest = signature.trusted_comment;
    while (!rest.empty()) {
        auto end = rest.find_first_of(" \t");
        auto field = rest.substr(0, end);
        if (field.starts_with("file:")) {
            named_file = field.substr(5);
        } else if (field.starts_with("version:")) {
            named_version = field.substr(8);
        }
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    // A comment with no file: or version: field compares as an empty string here.
    if (named_file != file_name) {
        return fail("la signature porte sur un autre fichier (« " + std::string(named_file) + " » au lieu de « " +
                    std::string(file_name) + " »)");
    }
    if (named_version != version) {
        return fail("la signature porte sur une autre version (« " + std::string(named_version) +
                    " » au lieu de « " + std::string(version) + " »)");
    }
    return {};
}

struct FileVerifier::Digest {
    crypto_generichash_state state;
};

FileVerifier::FileVerifier(const PublicKey& key, const Signature& signature) : key_(key), signature_(signature) {
    if (init_sodium()) {
        digest_ = std::make_unique<Digest>();
        // No key and the longest digest, 64 bytes, the hash length the signature line is checked
        // against.
        crypto_generichash_init(&digest_->state, nullptr, 0, crypto_generichash_BYTES_MAX);
    }
}

FileVerifier::~FileVerifier() = default;

// Pieces must come in file order and before finish; without a digest they are dropped.
void FileVerifier::update(std::span<const std::uint8_t> bytes) {
    if (digest_) {
        crypto_generichash_update(&digest_->state, bytes.data(), bytes.size());
    }
}

Result<void, std::string> FileVerifier::finish() {
    // The key id and trusted comment are checked first, so an altered comment fails even when the
    // file matches.
    if (auto statement = check_statement(key_, signature_); !statement) {
        return statement;
    }
    std::array<std::uint8_t, crypto_generichash_BYTES_MAX> hash{};
    crypto_generichash_final(&digest_->state, hash.data(), hash.size());
    if (crypto_sign_verify_detached(signature_.signature.data(), hash.data(), hash.size(), key_.key.data()) != 0) {
        return fail(std::string("signature invalide : le fichier téléchargé ne correspond pas"));
    }
    return {};
}

Result<void, std::string> verify(const PublicKey& key, const Signature& signature,
                                 std::span<const std::uint8_t> file) {
    // The same checks for a file already wholly in memory, fed as one piece.
    FileVerifier verifier(key, signature);
    verifier.update(file);
    return verifier.finish();
}

} // namespace kestrova::update
