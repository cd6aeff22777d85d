/*
 * Table-driven checks of the asset validators for identifiers, manifest-relative paths and SHA-256
 * hex digests, and of the URL builders that join a base with a pack name and percent-encode file
 * paths. Each row pairs an input with the expected verdict, and a failing row prints its input so
 * it is easy to find.
 */
#include "assets/downloads.hpp"
#include "assets/rules.hpp"

#include <gtest/gtest.h>

namespace kestrova::assets {
namespace {

// One table row: the input and whether the validator under test must accept it.
struct Case {
    std::string text;
    bool valid;
};

TEST(Rules, Identifiers) {
    // The rows expect a first character that is an ASCII letter or digit and at most 64 bytes in
    // all. A leading dot, dash or underscore, a space, a non-ASCII letter, a slash or a 65th byte
    // each make the identifier invalid.
    const Case cases[] = {
        {"a", true},
        {"Pack_1.2-beta", true},
        {"9lives", true},
        {std::string(64, 'x'), true},
        {"", false},
        {".hidden", false},
        {"-dash", false},
        {"_under", false},
        {"two words", false},
        {"café", false},
        {"a/b", false},
        {std::string(65, 'x'), false},
    };
    for (const auto& [text, valid] : cases) {
        // Quotes around the text make an empty input visible in a failure message.
        EXPECT_EQ(valid_identifier(text), valid) << '"' << text << '"';
    }
}

TEST(Rules, ManifestPaths) {
    const std::string segment500 = std::string(500, 'a');
    // The rows expect relative, slash-separated UTF-8 paths of at most 512 bytes. Empty, absolute,
    // trailing or doubled slashes, dot segments, hidden names, backslashes, drive prefixes and
    // control characters (tab, U+0085, DEL, NUL) are all refused.
    const Case cases[] = {
        {"maps/town/house.glb", true},
        {"musique/été.ogg", true},
        {"a b+c.txt", true},
        {"file.tar.gz", true},
        {std::string(256, 'a') + "/" + std::string(255, 'b'), true}, // exactly 512 bytes
        {std::string(256, 'a') + "/" + std::string(256, 'b'), false}, // 513 bytes
        {"", false},
        {"/abs/path", false},
        {"trailing/", false},
        {"double//slash", false},
        {"up/../escape", false},
        {"..", false},
        {"dir/.hidden", false},
        {".git/config", false},
        {"back\\slash", false},
        {"C:/drive", false},
        {"tab\there", false},
        {"nel\u0085here", false},
        {"del\x7fhere", false},
        {"nul" + std::string(1, '\0') + "here", false},
    };
    for (const auto& [text, valid] : cases) {
        // The byte count is printed because the two boundary rows differ only by length, 512
        // against 513 bytes.
        EXPECT_EQ(valid_manifest_path(text), valid) << '"' << text << '"' << " (" << text.size() << " bytes)";
    }
}

TEST(Rules, Digests) {
    const std::string lower(64, 'a');
    // A digest must be exactly 64 hex characters, and mixed case is accepted. 63 or 65 characters,
    // a non-hex letter or an empty string are refused.
    const Case cases[] = {
        {lower, true},
        {"0123456789abcdef0123456789ABCDEF0123456789abcdef0123456789ABCDEF", true},
        {std::string(63, 'a'), false},
        {std::string(65, 'a'), false},
        {std::string(63, 'a') + "g", false},
        {"", false},
    };
    for (const auto& [text, valid] : cases) {
        EXPECT_EQ(valid_sha256_hex(text), valid) << text;
    }
}

} // namespace
} // namespace kestrova::assets

namespace kestrova::assets {
namespace {

TEST(FileUrls, BaseAndPercentEncodedSegments) {
    // Trailing slashes on the base collapse, so exactly one slash joins it to the pack name, and a
    // base with no path still gets that slash.
    EXPECT_EQ(pack_base_url("https://files.example/srv///", "main"), "https://files.example/srv/main");
    EXPECT_EQ(pack_base_url("https://files.example", "main"), "https://files.example/main");
    // Each segment is encoded on its own and the slashes between segments are kept. A space
    // becomes %20, é becomes its two UTF-8 bytes %C3%A9 and '+' becomes %2B, while ~ _ - . stay
    // literal.
    EXPECT_EQ(file_url("http://h/p", "dir one/é+x~y_z-1.bin"), "http://h/p/dir%20one/%C3%A9%2Bx~y_z-1.bin");
    // An existing escape is encoded again: '%' becomes %25, so "a%2F" cannot turn into a slash. ?
    // # & = are encoded so they cannot start a query or fragment.
    EXPECT_EQ(file_url("http://h/p", "a%2F?#&="), "http://h/p/a%252F%3F%23%26%3D");
    // The unreserved set of letters, digits and -._~ passes through unchanged.
    EXPECT_EQ(percent_encode("AZaz09-._~"), "AZaz09-._~");
}

} // namespace
} // namespace kestrova::assets
