/*
 * Tests the asset commands: parse_sync_request decoding a JSON sync request, with defaults for
 * optional fields and the decoder's own wording for errors, then assets_sync run against a local
 * FaultServer, and a few small queries. The sync cases show that a cancel sent while idle is
 * forgotten, that a second sync during a running one is refused as busy without emitting events,
 * and that the busy slot is released after both success and failure. The queries cover game folder
 * checks, the game folder as JSON, the installed version and clearing indexes.
 */
#include "assets/commands.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

namespace kestrova::assets {
namespace {

using testing::Fault;
using testing::FaultServer;
using testing::manifest_json;
using testing::World;
using nlohmann::json;

// Holds every required field; an empty apiToken is still a valid string.
const json kRequest = {{"serverId", "srv"},       {"pack", "main"},
                       {"manifestUrl", "http://x"}, {"apiToken", ""},
                       {"baseUrl", "http://y"},     {"downloadToken", "t"}};

TEST(ParseSyncRequest, DecodesWithDefaults) {
    auto parsed = parse_sync_request(kRequest);
    ASSERT_TRUE(parsed) << parsed.error();
    EXPECT_EQ(parsed->serverId, "srv");
    EXPECT_EQ(parsed->downloadToken, "t");
    // An absent gameDir stays empty, and an absent dryRun is false.
    EXPECT_EQ(parsed->gameDir, std::nullopt);
    EXPECT_FALSE(parsed->dryRun);

    json full = kRequest;
    full["gameDir"] = "/games/nanos";
    full["dryRun"] = true;
    // An unknown field is ignored rather than refused.
    full["unknown"] = {1, 2};
    parsed = parse_sync_request(full);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->gameDir, "/games/nanos");
    EXPECT_TRUE(parsed->dryRun);

    // A null optional field is treated the same as an absent one.
    full["gameDir"] = nullptr;
    full["dryRun"] = nullptr;
    parsed = parse_sync_request(full);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->gameDir, std::nullopt);
    EXPECT_FALSE(parsed->dryRun);
}

TEST(ParseSyncRequest, RefusesWithTheDecoderReason) {
    // Helpers that build a copy of the request with one field replaced or removed.
    const auto with = [](const char* key, json value) {
        json r = kRequest;
        r[key] = std::move(value);
        return r;
    };
    const auto without = [](const char* key) {
        json r = kRequest;
        r.erase(key);
        return r;
    };
    // Each malformed request must fail with exactly this text, whatever its wording convention.
    const struct {
        json value;
        std::string reason;
    } cases[] = {
        {without("pack"), "missing field `pack`"},
        {without("downloadToken"), "missing field `downloadToken`"},
        {with("serverId", 5), "invalid type: integer `5`, expected a string"},
        {with("apiToken", nullptr), "invalid type: null, expected a string"},
        {with("gameDir", false), "invalid type: boolean `false`, expected a string"},
        {with("dryRun", "yes"), "invalid type: string \"yes\", expected a boolean"},
        {json::array(), "invalid type: sequence, expected struct SyncRequest"},
    };
    for (const auto& [value, reason] : cases) {
        const auto parsed = parse_sync_request(value);
        ASSERT_FALSE(parsed) << value.dump();
        EXPECT_EQ(parsed.error(), reason) << value.dump();
    }
}

class Commands : public ::testing::Test {
  protected:
    // Points both the manifest and the files at the fault server and the game folder at the test
    // world.
    SyncRequest request() const {
        SyncRequest r;
        r.serverId = "srv";
        r.pack = "main";
        r.manifestUrl = server.base_url() + "/manifest";
        r.baseUrl = server.base_url();
        r.gameDir = world.gameDir.string();
        return r;
    }
    World world;
    FaultServer server;
};

TEST_F(Commands, ACancelWhileIdleIsForgotten) {
    server.serve("/manifest", manifest_json("main", "v1", {{"a", "a"}}));
    server.serve("/main/a", "a");
    AssetsState state(world.context);
    // Cancelling with no sync running returns null and leaves nothing behind that would stop the
    // next sync.
    EXPECT_EQ(assets_cancel(state), nullptr);
    std::vector<std::string> events;
    const auto result = assets_sync(state, request(), [&](const Json& event) { events.push_back(event.dump()); });
    ASSERT_TRUE(result) << result.error();
    // One file of one byte downloaded for version v1.
    EXPECT_EQ(result->dump(), R"({"version":"v1","downloadedFiles":1,"downloadedBytes":1})");
    // The first event is the checking start, with the manifest's single file; the last is the
    // final download progress.
    EXPECT_EQ(events.front(), R"({"phase":"checking","done":0,"total":1})");
    EXPECT_EQ(events.back(), R"({"phase":"downloading","doneBytes":1,"totalBytes":1,"doneFiles":1,"totalFiles":1})");
}

TEST_F(Commands, ASecondSyncIsBusyAndTheFirstIsUndisturbed) {
    const std::string big(1 << 20, 'x');
    server.serve("/manifest", manifest_json("main", "v1", {{"big", big}}));
    server.serve("/main/big", big);
    // The Hold fault keeps the response for big back until release is called, so the first sync
    // stays busy.
    server.script("/main/big", {{Fault::Kind::Hold}});
    std::atomic<bool> requested{false};
    // Signals once the first sync asks for big, which proves it already holds the busy slot.
    server.on_request([&](const std::string& path) {
        if (path == "/main/big") {
            requested.store(true);
            requested.notify_all();
        }
    });
    AssetsState state(world.context);
    kestrova::Result<Json, std::string> first = kestrova::fail(std::string("not run"));
    std::thread running([&] { first = assets_sync(state, request(), nullptr); });
    requested.wait(false);

    // The listener fails the test if a refused sync emits any event.
    const auto second = assets_sync(state, request(), [](const Json&) { ADD_FAILURE() << "no event when busy"; });
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error(), "busy: synchronisation déjà en cours");

    // Lets the held response go so the first sync can finish.
    server.release();
    running.join();
    ASSERT_TRUE(first) << first.error();
    EXPECT_EQ((*first)["downloadedFiles"], 1);

    // Released after success, and after failure too.
    server.serve("/manifest", "not json");
    const auto failed = assets_sync(state, request(), nullptr);
    ASSERT_FALSE(failed);
    const auto split = failed.error().find(": ");
    ASSERT_NE(split, std::string::npos);
    EXPECT_EQ(failed.error().substr(0, split), "invalid_manifest");
    // A manifest with no files succeeds, so the slot was released after the failure as well.
    server.serve("/manifest", manifest_json("main", "v2", {}));
    EXPECT_TRUE(assets_sync(state, request(), nullptr));
}

TEST_F(Commands, SmallQueries) {
    // The test world's folder counts as a game folder; a path naming its executable file does not.
    EXPECT_EQ(assets_check_game_dir(world.gameDir.string()), true);
    EXPECT_EQ(assets_check_game_dir((world.gameDir / "NanosWorld.exe").string()), false);
    EXPECT_EQ(assets_check_game_dir(" " + world.gameDir.string()), false); // taken exactly as received
    // game_dir_json trims surrounding spaces, unlike the check above, and gives null when nothing
    // was chosen.
    EXPECT_EQ(game_dir_json(world.context, " " + world.gameDir.string() + " "), world.gameDir.string());
    EXPECT_EQ(game_dir_json(world.context, std::nullopt), nullptr);
    // No version installed yet gives null.
    EXPECT_EQ(installed_version_json(world.context, "srv", "main", world.gameDir.string()).value(), nullptr);
    // A pack name containing a space is refused as an invalid identifier.
    EXPECT_EQ(installed_version_json(world.context, "srv", "bad pack", std::nullopt).error(),
              "invalid_manifest: identifiant invalide");
    EXPECT_EQ(clear_indexes_json(world.context).value(), nullptr);
}

} // namespace
} // namespace kestrova::assets
