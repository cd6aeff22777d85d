/*
 * Tests decode_release_manifest, which reads a release feed document, together with artefact_for,
 * which picks this system's download entry from it, and manifest_json, which writes back only the
 * keys that were read. Entries are keyed by platform_target, and the other system's entry is there
 * to show it is dropped. Most entry faults surface only when artefact_for is asked, not at
 * decoding. Errors are recognised by a fragment of their text.
 */
#include "update/release_manifest.hpp"

#include <gtest/gtest.h>

namespace kestrova::update {
namespace {

using Json = nlohmann::ordered_json;

// This system's key in the feed, and another system's.
std::string here() {
    return platform_target;
}
std::string other() {
    // Any platform other than linux-x86_64 gets linux-x86_64 as the other one, so the two keys
    // always differ.
    return here() == "linux-x86_64" ? "windows-x86_64" : "linux-x86_64";
}

// A valid manifest with entries for both systems; each test starts from it and changes one part.
Json good_manifest() {
    return Json{{"version", "0.6.3"},
                {"notes", "Corrections"},
                {"pub_date", "2026-12-16T21:00:00Z"},
                {"platforms",
                 {{here(),
                   {{"url", "https://dl.example/launcher/kestrova-launcher_0.6.3_amd64.deb"},
                    {"signature", "untrusted comment: …"}}},
                  {other(), {{"url", "https://dl.example/x.msi"}, {"signature", "s"}}}}}};
}

TEST(ReleaseManifest, ReadsTheEntryOfThisPlatform) {
    auto manifest = decode_release_manifest(good_manifest().dump());
    ASSERT_TRUE(manifest) << manifest.error();
    EXPECT_EQ(manifest->version.text, "0.6.3");
    EXPECT_EQ(manifest->notes, "Corrections");
    EXPECT_EQ(manifest->pub_date, "2026-12-16T21:00:00Z");
    // Only what is read is kept: the other platform's entry and unknown keys are gone.
    Json kept = good_manifest();
    // What is kept must equal the input minus the other system's entry.
    kept["platforms"].erase(other());
    EXPECT_EQ(manifest_json(*manifest), kept);
    auto artefact = artefact_for(*manifest, false);
    ASSERT_TRUE(artefact) << artefact.error();
    EXPECT_EQ(artefact->url, "https://dl.example/launcher/kestrova-launcher_0.6.3_amd64.deb");
    EXPECT_EQ(artefact->signature, "untrusted comment: …");

    Json bare = good_manifest();
    bare.erase("notes");
    // A null pub_date reads as absent, just like a missing notes key.
    bare["pub_date"] = nullptr;
    auto without = decode_release_manifest(bare.dump());
    ASSERT_TRUE(without);
    EXPECT_FALSE(without->notes);
    EXPECT_FALSE(without->pub_date);
}

struct Fault {
    const char* name;
    std::function<void(Json&)> change;
    std::string reason;
};

TEST(ReleaseManifest, RefusesEachFault) {
    const Fault faults[] = {
        {"no version", [](Json& m) { m.erase("version"); }, "version"},
        {"version not semantic", [](Json& m) { m["version"] = "0.6"; }, "version invalide"},
        {"version a number", [](Json& m) { m["version"] = 7; }, "version"},
        {"notes not text", [](Json& m) { m["notes"] = Json::array(); }, "notes"},
        {"unreadable date", [](Json& m) { m["pub_date"] = "16/12/2026"; }, "date"},
        {"impossible date", [](Json& m) { m["pub_date"] = "2026-02-30T10:00:00Z"; }, "date"},
        {"date without zone", [](Json& m) { m["pub_date"] = "2026-12-16T21:00:00"; }, "date"},
        {"no platforms", [](Json& m) { m.erase("platforms"); }, "platforms"},
        {"no entry for this platform", [](Json& m) { m["platforms"].erase(here()); }, here()},
        {"no url", [](Json& m) { m["platforms"][here()].erase("url"); }, "url"},
        {"plain http artefact", [](Json& m) { m["platforms"][here()]["url"] = "http://dl.example/a.deb"; },
         "https"},
        {"url naming no file", [](Json& m) { m["platforms"][here()]["url"] = "https://dl.example/"; },
         "aucun fichier"},
        {"empty signature", [](Json& m) { m["platforms"][here()]["signature"] = ""; }, "signature"},
    };
    for (const auto& fault : faults) {
        Json manifest = good_manifest();
        fault.change(manifest);
        // A fault of the platform entry shows once the entry is asked for.
        auto decoded = decode_release_manifest(manifest.dump());
        // A decoding error is taken first; when decoding succeeds, the error from artefact_for is
        // taken instead, and an empty string means neither step refused.
        auto error = !decoded ? decoded.error() : [&] {
            auto artefact = artefact_for(*decoded, false);
            return artefact ? std::string() : artefact.error();
        }();
        ASSERT_FALSE(error.empty()) << fault.name;
        EXPECT_NE(error.find(fault.reason), std::string::npos) << fault.name << ": " << error;
    }
    // Empty text, an array, truncated JSON and a bare string are each refused.
    for (const char* text : {"", "[]", "{", "\"0.6.3\""}) {
        EXPECT_FALSE(decode_release_manifest(text)) << text;
    }
}

TEST(ReleaseManifest, KeepsNothingButTheKeysItReads) {
    Json manifest = good_manifest();
    manifest["extra"] = Json{{"big", std::string(1000, 'x')}};
    manifest["platforms"][here()]["extra"] = Json::array({1, 2, 3});
    auto decoded = decode_release_manifest(manifest.dump());
    ASSERT_TRUE(decoded) << decoded.error();
    const Json kept = manifest_json(*decoded);
    EXPECT_FALSE(kept.contains("extra"));
    EXPECT_EQ(kept["platforms"][here()].size(), 2u);
}

TEST(ReleaseManifest, RefusesDeepNestingBeforeParsing) {
    // Deep enough to exhaust the stack of a recursive parser, freer or printer: well
    // under the size cap of the feed.
    const std::size_t levels = 120'000;
    std::string objects;
    for (std::size_t i = 0; i < levels; ++i) {
        objects += "{\"a\":";
    }
    objects += "1" + std::string(levels, '}');
    for (const std::string& deep : {std::string(levels, '[') + std::string(levels, ']'), objects}) {
        std::string text = good_manifest().dump();
        // Adds the deep value as an extra key just before the closing brace, so only its nesting
        // can make decoding fail.
        text.insert(text.size() - 1, ",\"extra\":" + deep);
        auto decoded = decode_release_manifest(text);
        ASSERT_FALSE(decoded);
        EXPECT_NE(decoded.error().find("imbrication"), std::string::npos) << decoded.error();
    }
    Json nested = good_manifest();
    Json deep = Json::array();
    // Starting from one empty array, max_manifest_depth - 2 wrappings give depth max - 1, and the
    // document adds one level, giving exactly max; one more wrapping below goes past it.
    for (int i = 1; i < max_manifest_depth - 1; ++i) {
        deep = Json::array({deep});
    }
    nested["extra"] = deep; // exactly the limit, counting the document itself
    EXPECT_TRUE(decode_release_manifest(nested.dump()));
    nested["extra"] = Json::array({deep});
    EXPECT_FALSE(decode_release_manifest(nested.dump()));
    // Brackets inside texts are not nesting.
    Json quoted = good_manifest();
    // Brackets and an escaped quote inside a string: a depth count must follow strings and escapes
    // to leave these out.
    quoted["notes"] = std::string(1000, '[') + "\\\"" + std::string(1000, '{');
    EXPECT_TRUE(decode_release_manifest(quoted.dump()));
}

TEST(ReleaseManifest, PlainHttpArtefactsOnlyWhenAllowed) {
    Json manifest = good_manifest();
    manifest["platforms"][here()]["url"] = "http://localhost:3000/launcher/files/a.deb";
    // With plain http allowed an http URL passes, but a file URL is still refused.
    EXPECT_TRUE(artefact_for(*decode_release_manifest(manifest.dump()), true));
    manifest["platforms"][here()]["url"] = "file:///tmp/a.deb";
    EXPECT_FALSE(artefact_for(*decode_release_manifest(manifest.dump()), true));
}

TEST(ReleaseManifest, DateTimes) {
    // Accepted forms include a leap day, a numeric offset, a lower-case t and z with a fraction, a
    // space as separator, and a leap second.
    for (const char* good : {"2026-12-16T21:00:00Z", "2024-02-29T00:00:00+01:00", "2026-12-16t21:00:00.123z",
                             "2026-12-16 21:00:00-05:30", "2016-12-31T23:59:60Z"}) {
        EXPECT_TRUE(is_rfc3339_date_time(good)) << good;
    }
    // Refused: 29 February in a common year, month 13, hour 24, a fraction with no digits, an
    // offset without its colon, a date alone, and empty text.
    for (const char* bad : {"2025-02-29T00:00:00Z", "2026-13-01T00:00:00Z", "2026-12-16T24:00:00Z",
                            "2026-12-16T21:00:00.Z", "2026-12-16T21:00:00+0100", "2026-12-16", ""}) {
        EXPECT_FALSE(is_rfc3339_date_time(bad)) << bad;
    }
}

} // namespace
} // namespace kestrova::update
