/*
 * Checks the three layers of manifest handling. decode_manifest turns text into pack, version and
 * entries, and its answers must match decode_manifest_strict exactly, error text included, with
 * decode_manifest_fast compared against the strict reader as well. parse_manifest decodes and then
 * validates paths, digests, sizes and the expected pack, returning an error whose text() is "code:
 * message". fetch_manifest gets the document over HTTP with the API token, caps the body at
 * kMaxManifestBytes and maps status codes to errors; it runs against a scripted FaultServer, and
 * against a bare httplib server for a response of no announced length.
 */
#include "assets/http_client.hpp"
#include "assets/manifest.hpp"
#include "assets/manifest_fast.hpp"
#include "assets/manifest_fetch.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

namespace kestrova::assets {
namespace {

using testing::FaultServer;
using testing::manifest_json;

// A digest of the required length of 64 hex digits.
const std::string kDigest(64, 'a');

// Gives `levels` opening brackets and then as many closing ones, so nested_arrays(2) is "[[]]".
std::string nested_arrays(std::size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// A well-formed manifest of pack "p" with `extra` (",key:value" text) among its keys.
std::string with_extra_key(const std::string& extra) {
    // The extra text goes after "files", just before the closing brace: with_extra_key(",\"x\":1")
    // ends in ...]],"x":1}.
    return R"({"pack":"p","version":"v","files":[["a",1,")" + kDigest + R"("]])" + extra + "}";
}

TEST(ManifestDecoding, AcceptsWellFormedDocuments) {
    // An unknown key with nested content comes first and is skipped; the known keys may come in
    // any order, and white space may trail the object.
    const auto decoded = decode_manifest(R"({"extra":{"nested":[1,{"x":null}]},"pack":"main","version":"v1",
        "files":[["a/b.txt",18446744073709551615,")" + kDigest + R"("],["c",0,")" + kDigest + R"("]]}  )");
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_EQ(decoded->pack, "main");
    EXPECT_EQ(decoded->version, "v1");
    ASSERT_EQ(decoded->files.size(), 2U);
    EXPECT_EQ(decoded->files[0].path, "a/b.txt");
    // The largest 64-bit value, 2^64 - 1, is a valid size.
    EXPECT_EQ(decoded->files[0].size, 18446744073709551615ULL);
    EXPECT_EQ(decoded->files[1].digest, kDigest);
}

TEST(ManifestDecoding, RefusesMalformedDocumentsWithTheReason) {
    const std::string d = "\"" + kDigest + "\"";
    // Each malformed document with the exact text decode_manifest must give. Duplicate keys are
    // refused even when the key is unknown. A negative size is an invalid value, while 2^64, one
    // past the maximum, is reported as a floating point. An entry needs exactly three elements. In
    // the trailing-object case the first object takes 37 columns, so the stray "{" after a space
    // is at column 39.
    const struct {
        std::string document;
        std::string reason;
    } cases[] = {
        {R"({"pack":"p","pack":"p","version":"v","files":[]})", "duplicate field `pack`"},
        {R"({"pack":"p","version":"v","files":[],"x":1,"x":2})", "duplicate field `x`"},
        {R"({"version":"v","files":[]})", "missing field `pack`"},
        {R"({"pack":"p","files":[]})", "missing field `version`"},
        {R"({"pack":"p","version":"v"})", "missing field `files`"},
        {R"({"pack":5,"version":"v","files":[]})", "invalid type: integer `5`, expected a string"},
        {R"({"pack":"p","version":null,"files":[]})", "invalid type: null, expected a string"},
        {R"({"pack":"p","version":"v","files":{}})", "invalid type: map, expected a sequence"},
        {R"({"pack":"p","version":"v","files":[["a",-1,)" + d + "]]}",
         "invalid value: integer `-1`, expected a file size"},
        {R"({"pack":"p","version":"v","files":[["a",1.5,)" + d + "]]}",
         "invalid type: floating point `1.5`, expected a file size"},
        {R"({"pack":"p","version":"v","files":[["a",18446744073709551616,)" + d + "]]}",
         "invalid type: floating point `1.8446744073709552e+19`, expected a file size"},
        {R"({"pack":"p","version":"v","files":[["a","1",)" + d + "]]}",
         "invalid type: string \"1\", expected a file size"},
        {R"({"pack":"p","version":"v","files":[["a",1]]})",
         "invalid length 2, expected a file entry [path, size, digest]"},
        {R"({"pack":"p","version":"v","files":[["a",1,)" + d + ",4]]}",
         "invalid length 4, expected a file entry [path, size, digest]"},
        {R"({"pack":"p","version":"v","files":[{"path":"a"}]})",
         "invalid type: map, expected a file entry [path, size, digest]"},
        {R"({"pack":"p","version":"v","files":["a"]})",
         "invalid type: string \"a\", expected a file entry [path, size, digest]"},
        {R"({"pack":"p","version":"v","files":[[1,1,)" + d + "]]}", "invalid type: integer `1`, expected a string"},
        {R"([])", "invalid type: sequence, expected a manifest object"},
        {R"({"pack":"p","version":"v","files":[]} {})",
         "parse error at line 1, column 39: syntax error while parsing value - unexpected '{'; expected end of "
         "input"},
        {"<!DOCTYPE html><html>Bad gateway</html>",
         "parse error at line 1, column 1: syntax error while parsing value - invalid literal; last read: '<'"},
        {"", "parse error at line 1, column 1: syntax error while parsing value - unexpected end of input; "
             "expected '[', '{', or a literal"},
    };
    // Every case must fail with exactly its reason.
    for (const auto& [document, reason] : cases) {
        const auto decoded = decode_manifest(document);
        ASSERT_FALSE(decoded) << document;
        EXPECT_EQ(decoded.error(), reason) << document;
    }
}

// The fast reading must never accept what the strict reader refuses, nor read
// anything differently: on these near-misses both answers must match exactly.
TEST(ManifestDecoding, FastReadingAgreesWithTheStrictReader) {
    const std::string d = "\"" + kDigest + "\"";
    // Builds a manifest with one entry whose size is given as raw text, and with `extra` inserted
    // after the version.
    const auto doc = [&](const std::string& size, const std::string& extra = "") {
        return R"({"pack":"p","version":"v")" + extra + R"(,"files":[["a",)" + size + "," + d + "]]}";
    };
    // Near misses for each part a fast reading could shortcut: sizes with a sign, a leading zero,
    // a fraction, an exponent or too many digits; duplicate keys inside an ignored value; cut-off
    // literals; a number beyond the range of a double; a lone surrogate escape; a key written with
    // an escape; raw control bytes and bad UTF-8; a byte-order mark, a NUL byte or text after the
    // object; and missing or extra commas and braces.
    const std::string documents[] = {
        doc("0"),
        doc("-0"),
        doc("01"),
        doc("1.0"),
        doc("1e3"),
        doc("1E3"),
        doc("18446744073709551615"),
        doc("18446744073709551616"),
        doc("99999999999999999999999"),
        doc("1", R"(,"x":{"k":1,"k":2})"),
        doc("1", R"(,"x":[true,false,null,-1.5e-3,"s",{},[]])"),
        doc("1", R"(,"x":nul)"),
        doc("1", R"(,"x":truex)"),
        doc("1", R"(,"x":1e400)"),
        doc("1", R"(,"x":"\ud800")"),
        doc("1", R"(,"p\u0061ck":"q")"),
        doc("1", R"(,"x":"tab\tnew\nline")"),
        doc("1", R"(,"x":"\q")"),
        doc("1", ",\"x\":\"ctl\x01\""),
        doc("1", ",\"x\":\"bad \xC3\x28 utf-8\""),
        doc("1", ",\"x\":\"ed \xED\xA0\x80 surrogate\""),
        "\xEF\xBB\xBF" + doc("1"),
        doc("1") + std::string(1, '\0') + "trailing",
        doc("1") + " \t\r\n",
        doc("1") + "x",
        R"({"pack":"p","version":"v","files":[["a",1,)" + d + "],]}",
        R"({"pack":"p","version":"v","files":[["a" 1,)" + d + "]]}",
        R"({"pack":"p","version":"v","files":[["a",1,)" + d + "]]",
        R"({"pack":"p","version":"v","files":[["a",1,)" + d + "]]}}",
        R"({"pack":"p","version":"v","files":[],})",
        R"({"pack":"p" "version":"v","files":[]})",
        R"({"pack":"p","version":"v","files":[]})",
        R"({"pack":"p","version":"v","files":[[]]})",
        R"({"pack":"a\/b\"c","version":"v","files":[]})",
        R"({"pack":"p","version":"v","files":[["a",1,)" + d + "],[\"b\",2," + d + "]]}",
        // The deepest an ignored value may go (64 levels with the root), and one level more.
        doc("1", ",\"x\":" + nested_arrays(63)),
        doc("1", ",\"x\":" + nested_arrays(64)),
        doc("1", ",\"x\":" + std::string(62, '[') + "{\"k\":1}" + std::string(62, ']')),
        doc("1", ",\"x\":" + std::string(63, '[') + "{\"k\":1}" + std::string(63, ']')),
    };
    // Otherwise the comparisons below would only compare the strict reader with itself.
    ASSERT_TRUE(decode_manifest_fast(doc("1", R"(,"x":[true,null,{"y":1.5e-3,"y":0}])")));
    // The root plus 63 arrays makes 64 levels, the deepest allowed, and the fast reading must
    // accept it.
    ASSERT_TRUE(decode_manifest_fast(doc("1", ",\"x\":" + nested_arrays(63))));
    // Compares decode_manifest with the strict reader: both accept or both refuse; when they
    // refuse, the texts must be equal, and when they accept, every field of every entry must be.
    const auto compare = [](const std::string& document) {
        const auto fast = decode_manifest(document);
        const auto strict = decode_manifest_strict(document);
        ASSERT_EQ(bool(fast), bool(strict)) << document;
        if (!strict) {
            EXPECT_EQ(fast.error(), strict.error()) << document;
            return;
        }
        EXPECT_EQ(fast->pack, strict->pack) << document;
        EXPECT_EQ(fast->version, strict->version) << document;
        ASSERT_EQ(fast->files.size(), strict->files.size()) << document;
        for (std::size_t i = 0; i < strict->files.size(); ++i) {
            EXPECT_EQ(fast->files[i].path, strict->files[i].path) << document;
            EXPECT_EQ(fast->files[i].size, strict->files[i].size) << document;
            EXPECT_EQ(fast->files[i].digest, strict->files[i].digest) << document;
        }
    };
    for (const auto& original : documents) {
        // Once read from a copy, once in place from the string's spare capacity.
        for (const std::size_t spare : {0, 64}) {
            std::string document;
            document.reserve(original.size() + spare);
            document.assign(original);
            compare(document);
        }
    }
}

TEST(ManifestDecoding, DeepNestingIsRefusedWithoutHarm) {
    // Far past any parser's own limit and deep enough to exhaust a recursive
    // walk's stack: refused like any other malformed document.
    for (const std::size_t levels : {64, 1023, 1024, 1025, 200000}) {
        // Closed and unclosed brackets alike must give the same depth error, not a syntax error.
        for (const std::string& value : {nested_arrays(levels), std::string(levels, '[')}) {
            const auto decoded = decode_manifest(with_extra_key(",\"x\":" + value));
            ASSERT_FALSE(decoded) << levels;
            EXPECT_EQ(decoded.error(), "nesting deeper than 64 levels") << levels;
        }
    }
}

TEST(ManifestDecoding, ListCapacityFollowsTheEntriesRead) {
    // Brackets that are no entries, in a string or as values of an ignored key,
    // once reserved a list slot each: 30 megabytes of them took gigabytes.
    std::string emptyArrays = "[]";
    // "[]" and then 2^18 - 1 copies of ",[]": 2^18 empty arrays, none of them an entry.
    for (int i = 1; i < (1 << 18); ++i) {
        emptyArrays += ",[]";
    }
    // A string of 2^20 opening brackets, and the 2^18 empty arrays, each held in an ignored key.
    const std::string floods[] = {
        with_extra_key(R"(,"x":")" + std::string(std::size_t{1} << 20, '[') + "\""),
        with_extra_key(R"(,"x":[)" + emptyArrays + "]"),
    };
    for (const auto& document : floods) {
        std::string spare;
        // The fast reading gets 64 spare bytes so it works in place; the strict reader reads the
        // plain copy.
        spare.reserve(document.size() + 64);
        spare.assign(document);
        const auto fast = decode_manifest_fast(spare);
        const auto strict = decode_manifest_strict(document);
        ASSERT_TRUE(fast);
        ASSERT_TRUE(strict) << strict.error();
        EXPECT_EQ(fast->files.size(), 1U);
        // One entry read, so at most 16 slots reserved, however many brackets the text holds.
        EXPECT_LE(fast->files.capacity(), 16U);
        EXPECT_LE(strict->files.capacity(), 16U);
    }
}

// parse_manifest(document, pack) also checks that the manifest's pack equals the one asked for,
// case included ("Main" is refused), that paths are relative with no "..", and that digests are 64
// hex digits in either case.
TEST(ManifestValidation, PackPathsAndDigests) {
    const auto text = [](const std::string& pack, const std::string& path, const std::string& digest) {
        return R"({"pack":")" + pack + R"(","version":"v","files":[[")" + path + R"(",1,")" + digest + R"("]]})";
    };
    EXPECT_TRUE(parse_manifest(text("main", "ok/file.txt", kDigest), "main"));
    EXPECT_TRUE(parse_manifest(text("main", "ok", std::string(64, 'F')), "main"));
    const std::string bad[] = {text("Main", "ok", kDigest), text("main", "../up", kDigest),
                               text("main", "/abs", kDigest), text("main", "ok", std::string(63, 'a'))};
    for (const auto& document : bad) {
        const auto parsed = parse_manifest(document, "main");
        ASSERT_FALSE(parsed) << document;
        EXPECT_EQ(parsed.error().text(), "invalid_manifest: manifeste invalide") << document;
    }
    // A decoding failure keeps the decoder's text after the prefix "error decoding response body:
    // ".
    const auto undecodable = parse_manifest("{}", "main");
    ASSERT_FALSE(undecodable);
    EXPECT_EQ(undecodable.error().text(), "invalid_manifest: error decoding response body: missing field `pack`");
}

// Reserved device names are refused in any case, with or without an extension, and even with a
// space before the dot ("COM1 .dat"); so are names ending in a dot or space and names holding
// forbidden characters. A longer stem such as "CONSOLE", "COM10" or "nul-zone" is not reserved.
TEST(ManifestValidation, PathsAWindowsFileSystemCannotHoldAreRefusedEverywhere) {
    const auto text = [](const std::string& path) {
        return R"({"pack":"main","version":"v","files":[[")" + path + R"(",1,")" + std::string(kDigest) + R"("]]})";
    };
    const std::pair<std::string, std::string> refused[] = {
        {"maps/CON", "nom réservé"},
        {"maps/con.txt", "nom réservé"},
        {"Aux/readme", "nom réservé"},
        {"lpt9.log", "nom réservé"},
        {"COM1 .dat", "nom réservé"},
        {"maps/name.", "nom terminé par un point ou une espace"},
        {"maps /x", "nom terminé par un point ou une espace"},
        {"what?.txt", "caractère interdit"},
        {"a<b", "caractère interdit"},
        {"pipe|name", "caractère interdit"},
        {"star*", "caractère interdit"},
        {"say\\\"hi\\\"", "caractère interdit"},
    };
    for (const auto& [path, reason] : refused) {
        const auto parsed = parse_manifest(text(path), "main");
        ASSERT_FALSE(parsed) << path;
        EXPECT_EQ(parsed.error().code, "invalid_manifest") << path;
        // Only the part of the message that names the reason is checked.
        EXPECT_NE(parsed.error().message.find("impossible sous Windows (" + reason + ")"), std::string::npos)
            << parsed.error().message;
    }
    for (const std::string fine : {"console/CONSOLE.txt", "COM10", "maps/nul-zone", "LPT", "é/à b.txt"}) {
        EXPECT_TRUE(parse_manifest(text(fine), "main")) << fine;
    }
}

// Sizes are summed in 64 bits: 2^63 plus 2^63 - 1 is 2^64 - 1 and fits, while 2^63 plus 2^63, or
// the maximum plus 1, overflows and is refused. The same path with a different size or digest is
// refused, while an exact repeat counts once, with the digest compared without regard to case.
// Paths that differ only by case are refused, accented and Greek letters included, but "straße"
// and "STRASSE" both pass, as do "é" and "e".
TEST(ManifestValidation, EveryEntryIsAFileOfItsOwnAndTheTotalFits) {
    struct Entry {
        std::string path;
        std::string size;
        std::string digest = kDigest;
    };
    const auto manifest = [](const std::vector<Entry>& entries) {
        std::string files;
        for (const auto& [path, size, digest] : entries) {
            files += (files.empty() ? "" : ",") + ("[\"" + path + "\"," + size + ",\"" + digest + "\"]");
        }
        return R"({"pack":"main","version":"v","files":[)" + files + "]}";
    };
    const std::string half = "9223372036854775808"; // 2^63
    const struct {
        std::vector<Entry> entries;
        std::string error; // empty: accepted
    } cases[] = {
        {{{"a", half}, {"b", "9223372036854775807"}}, ""},
        {{{"a", half}, {"b", half}}, "invalid_manifest: taille totale des fichiers trop grande"},
        {{{"a", "18446744073709551615"}, {"b", "0"}, {"c", "1"}},
         "invalid_manifest: taille totale des fichiers trop grande"},
        {{{"d/a.txt", "1"}, {"d/a.txt", "2"}},
         "invalid_manifest: «\u00A0d/a.txt\u00A0» figure deux fois dans le manifeste avec des contenus différents"},
        {{{"d/a.txt", "1"}, {"x", "1"}, {"d/a.txt", "1", std::string(64, 'b')}},
         "invalid_manifest: «\u00A0d/a.txt\u00A0» figure deux fois dans le manifeste avec des contenus différents"},
        // An exact repeat names one file (downloaded once) and counts once in the total.
        {{{"d/a.txt", "1"}, {"d/a.txt", "1", std::string(64, 'A')}}, ""},
        {{{"a", half}, {"a", half}, {"b", "9223372036854775807"}}, ""},
        {{{"A", "1"}, {"a", "1"}},
         "invalid_manifest: «\u00A0A\u00A0» et «\u00A0a\u00A0» ne diffèrent que par la casse"},
        {{{"Textures/Sol.png", "1"}, {"textures/sol.png", "1"}},
         "invalid_manifest: «\u00A0Textures/Sol.png\u00A0» et «\u00A0textures/sol.png\u00A0» "
         "ne diffèrent que par la casse"},
        {{{"été/Ça.txt", "1"}, {"ÉTÉ/ça.TXT", "2"}},
         "invalid_manifest: «\u00A0été/Ça.txt\u00A0» et «\u00A0ÉTÉ/ça.TXT\u00A0» ne diffèrent que par la casse"},
        {{{"Ωμέγα", "1"}, {"ωΜΈΓΑ", "1"}},
         "invalid_manifest: «\u00A0Ωμέγα\u00A0» et «\u00A0ωΜΈΓΑ\u00A0» ne diffèrent que par la casse"},
        // Distinct names on a case-insensitive file system too.
        {{{"straße", "1"}, {"STRASSE", "1"}, {"a", "1"}, {"a.b", "1"}, {"é", "1"}, {"e", "1"}}, ""},
    };
    for (const auto& [entries, error] : cases) {
        // The entries are joined into one document, so every case goes through the whole of
        // parse_manifest.
        const std::string document = manifest(entries);
        const auto parsed = parse_manifest(document, "main");
        if (error.empty()) {
            EXPECT_TRUE(parsed) << document << ": " << parsed.error().text();
        } else {
            ASSERT_FALSE(parsed) << document;
            EXPECT_EQ(parsed.error().text(), error) << document;
        }
    }
}

// Each fetch makes a new client with default settings and asks the fixture's server for pack
// "main" at the given path, sending the given token.
class ManifestFetch : public ::testing::Test {
  protected:
    AssetResult<Manifest> fetch(const std::string& path, const std::string& apiToken = "api-token") {
        auto client = HttpClient::create(HttpSettings{});
        EXPECT_TRUE(client);
        SyncRequest request;
        request.pack = "main";
        request.manifestUrl = server.base_url() + path;
        request.apiToken = apiToken;
        return fetch_manifest(**client, request);
    }
    FaultServer server;
};

TEST_F(ManifestFetch, SendsTheApiTokenAndDecodes) {
    server.serve("/manifest", manifest_json("main", "v7", {{"a.txt", "hello"}}));
    const auto manifest = fetch("/manifest");
    ASSERT_TRUE(manifest) << manifest.error().text();
    EXPECT_EQ(manifest->version, "v7");
    ASSERT_EQ(server.requests().size(), 1U);
    // The token goes in the Authorization header as "Bearer " followed by the token.
    EXPECT_EQ(server.requests()[0].authorization, "Bearer api-token");

    ASSERT_TRUE(fetch("/manifest", ""));
    // With an empty token the server sees just "Bearer".
    EXPECT_EQ(server.requests()[1].authorization, "Bearer");
}

TEST_F(ManifestFetch, StatusesAndBrokenBodies) {
    using testing::Fault;
    server.serve("/manifest", manifest_json("main", "v7", {}));
    server.serve("/html", "<html><body>Maintenance</body></html>");
    // The scripted faults meet the next requests in order: 401, 403, 404, 500, then a body cut
    // short.
    server.script("/manifest", {Fault{Fault::Kind::Status, 401}, Fault{Fault::Kind::Status, 403},
                                Fault{Fault::Kind::Status, 404}, Fault{Fault::Kind::Status, 500},
                                Fault{Fault::Kind::BrokenBody}});
    // Both 401 and 403 are reported as an expired session with code "unauthorized".
    EXPECT_EQ(fetch("/manifest").error().text(), "unauthorized: session expirée");
    EXPECT_EQ(fetch("/manifest").error().text(), "unauthorized: session expirée");
    // Other statuses become "network" errors that name the status, its reason phrase and the URL.
    EXPECT_EQ(fetch("/manifest").error().text(),
              "network: HTTP status 404 Not Found for url (" + server.base_url() + "/manifest)");
    EXPECT_EQ(fetch("/manifest").error().text(),
              "network: HTTP status 500 Internal Server Error for url (" + server.base_url() + "/manifest)");
    const auto broken = fetch("/manifest");
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error().code, "invalid_manifest");
    EXPECT_TRUE(broken.error().message.starts_with("error decoding response body: ")) << broken.error().message;

    // An HTML page fails decoding at its first character and is reported as an invalid manifest.
    const auto html = fetch("/html");
    ASSERT_FALSE(html);
    EXPECT_EQ(html.error().text(), "invalid_manifest: error decoding response body: parse error at line 1, column 1: "
                                   "syntax error while parsing value - invalid literal; last read: '<'");
}

TEST_F(ManifestFetch, TheBodyIsCappedWithOrWithoutAnAnnouncedLength) {
    // Padded with white space to the cap exactly, the manifest still reads.
    const std::string manifest = manifest_json("main", "v7", {{"a.txt", "hello"}});
    std::string padded = manifest;
    // White space after the object is allowed, so a body of exactly kMaxManifestBytes still
    // decodes; one byte more is refused.
    padded.resize(kMaxManifestBytes, ' ');
    server.serve("/at-cap", padded);
    padded += ' ';
    server.serve("/over-cap", std::move(padded));
    const auto atCap = fetch("/at-cap");
    ASSERT_TRUE(atCap) << atCap.error().text();
    EXPECT_EQ(atCap->files.size(), 1U);
    EXPECT_EQ(fetch("/over-cap").error().text(), "invalid_manifest: manifeste trop volumineux");

    // Without an announced length the transfer is cut at the cap.
    auto client = HttpClient::create(HttpSettings{});
    ASSERT_TRUE(client);
    httplib::Server unannounced;
    // A chunked response carries no length: it sends the manifest first, then 64 KiB of spaces per
    // call until more than the cap has gone out, so the client has to stop on its own count.
    unannounced.Get("/manifest", [&manifest](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("application/json", [&manifest](std::size_t sent,
                                                                               httplib::DataSink& sink) {
            static const std::string spaces(std::size_t{1} << 16, ' ');
            if (sent == 0) {
                return sink.write(manifest.data(), manifest.size());
            }
            if (sent > kMaxManifestBytes) {
                sink.done();
                return true;
            }
            return sink.write(spaces.data(), spaces.size());
        });
    });
    // The server listens on a free loopback port from its own thread; it is stopped and joined
    // once the fetch returns, before the result is checked.
    const int port = unannounced.bind_to_any_port("127.0.0.1");
    std::thread serving([&unannounced] { unannounced.listen_after_bind(); });
    SyncRequest request;
    request.pack = "main";
    request.manifestUrl = "http://127.0.0.1:" + std::to_string(port) + "/manifest";
    const auto cut = fetch_manifest(**client, request);
    unannounced.stop();
    serving.join();
    ASSERT_FALSE(cut);
    EXPECT_EQ(cut.error().text(), "invalid_manifest: manifeste trop volumineux");
}

TEST_F(ManifestFetch, UnreachableServerIsANetworkFailure) {
    auto client = HttpClient::create(HttpSettings{});
    ASSERT_TRUE(client);
    SyncRequest request;
    request.pack = "main";
    // Port 1 on the loopback address is expected to refuse the connection.
    request.manifestUrl = "http://127.0.0.1:1/manifest";
    const auto manifest = fetch_manifest(**client, request);
    ASSERT_FALSE(manifest);
    EXPECT_EQ(manifest.error().code, "network");
    EXPECT_FALSE(manifest.error().message.empty());

    // A text that is no URL is also reported with code "network".
    request.manifestUrl = "not a url";
    EXPECT_EQ(fetch_manifest(**client, request).error().code, "network");
}

} // namespace
} // namespace kestrova::assets
