/*
 * Tests minisign keys and signatures against fixture files: parse_public_key and parse_signature
 * read text, verify checks a whole file, FileVerifier checks it fed in pieces, and check_binding
 * compares the trusted comment with a file name and a version. Each refusal is recognised by a
 * fragment of its error text rather than by its full wording.
 */
#include "update/minisign.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sodium.h>

namespace kestrova::update {
namespace {

// Fixtures signed with a throwaway key by Debian's minisign: the default
// (pre-hashed) form, the legacy form (-l), and a signature by another key.
std::string fixture(const char* name) {
    // KESTROVA_UPDATE_FIXTURES names the fixture folder; a file that cannot be opened reads as
    // empty text.
    std::ifstream in(std::string(KESTROVA_UPDATE_FIXTURES) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::string base64(const std::string& text) {
    std::string out(sodium_base64_encoded_len(text.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    // sodium_base64_encoded_len counts the terminating NUL, so it is dropped here.
    out.resize(out.size() - 1);
    return out;
}

std::string replace_once(std::string text, const std::string& from, const std::string& to) {
    // Replaces only the first occurrence; `from` must be present, because a position of npos makes
    // replace throw.
    return text.replace(text.find(from), from.size(), to);
}

// Dereferenced without a check, so the key fixture has to parse for any test to run.
PublicKey test_key() { return *parse_public_key(fixture("test.pub")); }

TEST(Minisign, AcceptsThePreHashedSignatureOfTheSignedFile) {
    const auto file = bytes(fixture("artefact.deb"));
    auto signature = parse_signature(fixture("prehashed.minisig"));
    ASSERT_TRUE(signature) << signature.error();
    auto verified = verify(test_key(), *signature, file);
    EXPECT_TRUE(verified) << verified.error();
    // The same check, fed in pieces as a download arrives.
    FileVerifier streamed(test_key(), *signature);
    // Seven-byte pieces; min caps the last piece at the bytes left so that subspan stays in range.
    for (std::size_t at = 0; at < file.size(); at += 7) {
        streamed.update(std::span(file).subspan(at, std::min<std::size_t>(7, file.size() - at)));
    }
    EXPECT_TRUE(streamed.finish());
}

// The algorithm label is signed by nothing: a pre-hashed signature relabelled
// legacy would otherwise verify a "file" made of the real file's digest.
TEST(Minisign, RefusesTheLegacyFormAndARelabelledSignature) {
    const std::string prehashed = fixture("prehashed.minisig");
    const auto file = bytes(fixture("artefact.deb"));
    // The largest-size generic hash of the file: the value the pre-hashed form signs, later passed
    // off as a file.
    std::array<std::uint8_t, crypto_generichash_BYTES_MAX> digest{};
    crypto_generichash(digest.data(), digest.size(), file.data(), file.size(), nullptr, 0);
    // Both the legacy fixture and the pre-hashed one with its label swapped must be refused at
    // parse time, before any key is used.
    for (const std::string& text : {fixture("legacy.minisig"), replace_once(prehashed, "RUQ", "RWQ")}) {
        auto signature = parse_signature(text);
        ASSERT_FALSE(signature);
        EXPECT_NE(signature.error().find("non pré-hachée"), std::string::npos) << signature.error();
    }
    // The digest as a file never passes for the file under the genuine signature.
    auto genuine = parse_signature(prehashed);
    ASSERT_TRUE(genuine);
    EXPECT_FALSE(verify(test_key(), *genuine, digest));
}

TEST(Minisign, ReadsTheKeyInEachWayTheBuildMayGiveIt) {
    const std::string file = fixture("test.pub");
    // The line after the comment line, 56 characters long, is the bare key.
    const std::string key_line = file.substr(file.find('\n') + 1, 56);
    for (const std::string& text : {file, base64(file), key_line}) {
        auto key = parse_public_key(text);
        ASSERT_TRUE(key) << text;
        // Whole file, its base64, and the bare key line must all yield the same key id.
        EXPECT_EQ(key_id_text(key->key_id), "F27408CB5E954E1C");
    }
    EXPECT_FALSE(parse_public_key(""));
    // A well-formed file whose key line is too short is refused even when it comes wrapped in
    // base64.
    EXPECT_FALSE(parse_public_key(base64("untrusted comment: x\nRWQAAAA=\n")));
}

TEST(Minisign, ReadsASignatureGivenAsBase64OfItsFile) {
    auto signature = parse_signature(base64(fixture("prehashed.minisig")));
    ASSERT_TRUE(signature);
    EXPECT_TRUE(verify(test_key(), *signature, bytes(fixture("artefact.deb"))));
}

struct Refusal {
    const char* name;
    std::string signature_text;
    std::string file;
    const char* reason; // part of the refusal's text
};

TEST(Minisign, RefusesAnythingThatDoesNotMatch) {
    const std::string file = fixture("artefact.deb");
    const std::string prehashed = fixture("prehashed.minisig");
    // Every signature here parses, so each refusal comes from verify: another signer, an edited
    // trusted comment, one changed byte of the file, and one byte more.
    const Refusal cases[] = {
        {"another key's signature", fixture("other-key.minisig"), file, "autre clé"},
        {"altered trusted comment", replace_once(prehashed, "version:0.6.3", "version:9.9.9"), file,
         "commentaire de confiance"},
        {"altered file", prehashed, replace_once(file, "stand-in", "stand_in"), "ne correspond pas"},
        {"a byte more", prehashed, file + "x", "ne correspond pas"},
    };
    for (const auto& c : cases) {
        auto signature = parse_signature(c.signature_text);
        ASSERT_TRUE(signature) << c.name;
        auto verified = verify(test_key(), *signature, bytes(c.file));
        ASSERT_FALSE(verified) << c.name;
        EXPECT_NE(verified.error().find(c.reason), std::string::npos) << c.name << ": " << verified.error();
    }
}

TEST(Minisign, RefusesUnreadableSignatures) {
    const std::string good = fixture("prehashed.minisig");
    // Empty text, a comment line alone, a trusted comment line without its prefix, an unknown
    // label, and a signature line cut short are each refused.
    for (const std::string& text : {std::string(), std::string("untrusted comment: x\n"),
                                    replace_once(good, "trusted comment: ", "comment: "),
                                    replace_once(good, "RUQ", "RXQ"), replace_once(good, "RUQcTpVeywh08", "RUQ")}) {
        EXPECT_FALSE(parse_signature(text)) << text;
    }
}

TEST(Minisign, TheTrustedCommentBindsFileAndVersion) {
    auto signature = parse_signature(fixture("prehashed.minisig"));
    ASSERT_TRUE(signature);
    EXPECT_TRUE(check_binding(*signature, "artefact.deb", "0.6.3"));
    struct Case {
        const char* file;
        const char* version;
        const char* reason;
    };
    // The file name and the version must match whole: another name, a later, longer or shorter
    // version, or the name without its extension are each refused.
    for (const auto& c : {Case{"kestrova-launcher_0.6.3_amd64.deb", "0.6.3", "autre fichier"},
                          Case{"artefact.deb", "0.6.4", "autre version"}, Case{"artefact.deb", "0.6", "autre version"},
                          Case{"artefact", "0.6.3", "autre fichier"}}) {
        auto bound = check_binding(*signature, c.file, c.version);
        ASSERT_FALSE(bound) << c.file << " " << c.version;
        EXPECT_NE(bound.error().find(c.reason), std::string::npos) << bound.error();
    }
}

} // namespace
} // namespace kestrova::update
