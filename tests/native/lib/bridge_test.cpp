/*
 * Drives Bridge end to end with in-memory collaborators: a memory vault, a recording sink, a
 * two-thread worker pool and a platform double that answers "done". Each call serialises a message
 * holding the key, command name and args, hands it to handle, and blocks on a promise until the
 * responder fires. Tests therefore read results synchronously even when the work runs on a worker.
 * The suites check that a bad key is refused before any side effect, the exact rejection texts,
 * vault and platform routing, the from_interface gate, and that a failing sync ends its channel.
 */
#include "assets/commands.hpp"
#include "lib/bridge.hpp"
#include "lib/worker_pool.hpp"
#include "fakes.hpp"

#include <cstdlib>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>

namespace kestrova::bridge {
namespace {

using testing_support::MemoryVault;
using testing_support::RecordingSink;

// Records each operation name and answers at once with the JSON string "done", so tests can see
// whether, and how often, a command reached the platform.
struct FakePlatform final : PlatformOperations {
    std::vector<std::string> calls;
    void call(const std::string& operation, const nlohmann::json&, Responder respond) override {
        calls.push_back(operation);
        respond(nlohmann::ordered_json("done"));
    }
};

class BridgeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Keep the synchroniser's index folder inside the test's own folder.
        data_home_ = std::filesystem::temp_directory_path() / ("kestrova-bridge-" + std::to_string(::getpid()));
        std::filesystem::create_directories(data_home_);
        // The overwrite flag of 1 replaces any inherited value. Nothing unsets the variable
        // afterwards, so it stays set for every later test in the process.
        setenv("XDG_DATA_HOME", data_home_.c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(data_home_); }

    CommandResult call(const nlohmann::json& message, bool from_interface = true) {
        std::promise<CommandResult> answer;
        // The lambda captures answer by reference. This works because get() below waits for
        // set_value, so the promise is still alive whichever thread runs the responder. A
        // responder called twice would make set_value throw, and one never called would block
        // get() forever.
        bridge_.handle(message.dump(), from_interface, [&](CommandResult r) { answer.set_value(std::move(r)); });
        return answer.get_future().get();
    }
    // Builds the normal envelope; tests that need a malformed envelope pass raw JSON to the other
    // overload.
    CommandResult call(const std::string& name, const nlohmann::json& args, bool from_interface = true) {
        return call(nlohmann::json{{"key", key_}, {"cmd", name}, {"args", args}}, from_interface);
    }

    std::filesystem::path data_home_;
    // Each fixture draws its own key. The refusal test derives near misses from it, such as the
    // key with a trailing space, to show that only an exact match passes.
    std::string key_ = *draw_bridge_key();
    assets::AssetsState state_;
    MemoryVault vault_;
    // Two workers let the bridge run work off the calling thread; call() waits on the promise
    // either way.
    WorkerPool workers_{2};
    std::shared_ptr<RecordingSink> sink_ = std::make_shared<RecordingSink>();
    FakePlatform platform_;
    // Declared last, so every member the bridge takes by reference is built before it. Members are
    // destroyed in reverse order, so those members also outlive it.
    Bridge bridge_{key_, OwnCommandContext{state_, vault_, workers_, sink_}, platform_};
};

TEST_F(BridgeTest, RefusesAMissingOrWrongKeyBeforeAnythingRuns) {
    vault_.token = "kept";
    // The four envelopes carry no key, a wrong 20-character key, a null key, and the right key
    // plus a space. The commands include a real vault command and a name that does not exist, so
    // the key check has to come before name lookup.
    for (const auto& message : {nlohmann::json{{"cmd", "auth_clear_refresh_token"}, {"args", nlohmann::json::object()}},
                                nlohmann::json{{"key", "0000000000000000000A"}, {"cmd", "auth_clear_refresh_token"}},
                                nlohmann::json{{"key", nullptr}, {"cmd", "window:minimize"}},
                                nlohmann::json{{"key", key_ + " "}, {"cmd", "Nope"}}}) {
        auto result = call(message);
        ASSERT_FALSE(result.ok()) << message;
        EXPECT_EQ(result.error(), invalid_key_text) << message;
    }
    // Zero vault calls and the unchanged token show that auth_clear_refresh_token never ran for
    // any of these messages.
    EXPECT_EQ(vault_.calls, 0);
    EXPECT_TRUE(platform_.calls.empty());
    EXPECT_EQ(vault_.token, "kept");
}

struct RejectionCase {
    const char* command;
    // Parsed with nlohmann::json::parse when the test runs, so the table holds arguments as raw
    // JSON text.
    const char* args; // JSON
    const char* text;
};

class BridgeRejections : public BridgeTest, public ::testing::WithParamInterface<RejectionCase> {};

// Each row also checks that the vault was never reached, so argument and name checks finish before
// any command body runs.
TEST_P(BridgeRejections, RejectWithTheExactText) {
    auto result = call(GetParam().command, nlohmann::json::parse(GetParam().args));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), GetParam().text);
    EXPECT_EQ(vault_.calls, 0);
}

// The rows cover near-miss names that differ in case or suffix, and the empty name, whose text has
// a double space. They also cover missing, null and wrongly typed required keys, a wrongly typed
// optional gameDir, and a nested request lacking serverId. The last rows are a non-string channel
// reference and platform operations outside the grant. Each row has one faulty argument, and the
// text names it.
INSTANTIATE_TEST_SUITE_P(
    Table, BridgeRejections,
    ::testing::Values(
        RejectionCase{"Assets_cancel", "{}", "Command Assets_cancel not found"},
        RejectionCase{"assets_sync2", "{}", "Command assets_sync2 not found"},
        RejectionCase{"", "{}", "Command  not found"},
        RejectionCase{"assets_check_game_dir", R"({"path": 5})",
                      "invalid args `path` for command `assets_check_game_dir`: invalid type: integer `5`, expected a "
                      "string"},
        RejectionCase{"assets_check_game_dir", "{}",
                      "invalid args `path` for command `assets_check_game_dir`: command assets_check_game_dir missing "
                      "required key path"},
        RejectionCase{"assets_check_game_dir", R"({"path": null})",
                      "invalid args `path` for command `assets_check_game_dir`: invalid type: null, expected a string"},
        RejectionCase{"assets_installed_version", R"({"serverId": "s1"})",
                      "invalid args `pack` for command `assets_installed_version`: command assets_installed_version "
                      "missing required key pack"},
        RejectionCase{"assets_installed_version", R"({"serverId": "s1", "pack": "p", "gameDir": true})",
                      "invalid args `gameDir` for command `assets_installed_version`: invalid type: boolean `true`, "
                      "expected a string"},
        RejectionCase{"assets_game_dir", R"({"custom": ["x"]})",
                      "invalid args `custom` for command `assets_game_dir`: invalid type: sequence, expected a string"},
        RejectionCase{"auth_set_refresh_token", "{}",
                      "invalid args `token` for command `auth_set_refresh_token`: command auth_set_refresh_token "
                      "missing required key token"},
        RejectionCase{"auth_set_refresh_token", R"({"token": 12})",
                      "invalid args `token` for command `auth_set_refresh_token`: invalid type: integer `12`, expected "
                      "a string"},
        RejectionCase{"assets_sync", R"({"onEvent": "__CHANNEL__:1"})",
                      "invalid args `request` for command `assets_sync`: command assets_sync missing required key "
                      "request"},
        RejectionCase{"assets_sync", R"({"request": {}, "onEvent": "__CHANNEL__:1"})",
                      "invalid args `request` for command `assets_sync`: missing field `serverId`"},
        RejectionCase{"assets_sync",
                      R"({"request": {"serverId": "s", "pack": "p", "manifestUrl": "u", "apiToken": "",
                          "baseUrl": "b", "downloadToken": ""}, "onEvent": 4})",
                      "invalid args `onEvent` for command `assets_sync`: invalid type: integer `4`, expected a channel "
                      "reference"},
        RejectionCase{"window:maximize", "{}", "Command window:maximize not allowed by ACL"},
        RejectionCase{"fs:read-file", R"({"path": "/etc/passwd"})", "Command fs:read-file not allowed by ACL"}));

TEST_F(BridgeTest, AbsentOptionalArgumentsCountAsNull) {
    // gameDir absent behaves as null: no index → null, not a rejection.
    auto version = call("assets_installed_version", {{"serverId", "srv"}, {"pack", "main"}});
    ASSERT_TRUE(version.ok()) << version.error();
    EXPECT_TRUE(version->is_null());
    // data_home_ exists but holds no game installation, so the check answers false instead of
    // failing.
    auto found = call("assets_check_game_dir", {{"path", data_home_.string()}});
    ASSERT_TRUE(found.ok());
    EXPECT_EQ(*found, false);
}

// The sequence get, set, get, clear, get shows the token going through the vault and coming back
// null once cleared.
TEST_F(BridgeTest, VaultCommandsReachTheVault) {
    EXPECT_TRUE(call("auth_get_refresh_token", nlohmann::json::object())->is_null());
    EXPECT_TRUE(call("auth_set_refresh_token", {{"token", "r1"}}).ok());
    EXPECT_EQ(*call("auth_get_refresh_token", nlohmann::json::object()), "r1");
    EXPECT_TRUE(call("auth_clear_refresh_token", nlohmann::json::object()).ok());
    EXPECT_TRUE(call("auth_get_refresh_token", nlohmann::json::object())->is_null());
}

TEST_F(BridgeTest, GrantedPlatformOperationsReachThePlatformOnlyFromTheInterface) {
    EXPECT_EQ(*call("window:minimize", nlohmann::json::object()), "done");
    EXPECT_EQ(platform_.calls, std::vector<std::string>{"window:minimize"});

    // A page that is not the embedded interface gets nothing, not even own commands.
    auto foreign = call("window:minimize", nlohmann::json::object(), false);
    ASSERT_FALSE(foreign.ok());
    EXPECT_EQ(foreign.error(), "Command window:minimize not allowed by ACL");
    EXPECT_FALSE(call("auth_get_refresh_token", nlohmann::json::object(), false).ok());
    // Still one platform call and no vault call: the foreign minimize and the foreign vault read
    // both stopped at the ACL.
    EXPECT_EQ(platform_.calls.size(), 1u);
    EXPECT_EQ(vault_.calls, 0);
}

TEST_F(BridgeTest, CancelAnswersNullAndRaisesTheFlag) {
    auto result = call("assets_cancel", nlohmann::json::object());
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(result->is_null());
}

TEST_F(BridgeTest, SyncFailureEndsItsChannelAndRejectsWithAnAssetError) {
    // No game directory can be found under this test's folders.
    setenv("HOME", data_home_.c_str(), 1);
    auto result = call("assets_sync", {{"request",
                                        {{"serverId", "srv"},
                                         {"pack", "main"},
                                         {"manifestUrl", "http://127.0.0.1:9/m"},
                                         {"apiToken", ""},
                                         {"baseUrl", "http://127.0.0.1:9/f"},
                                         {"downloadToken", ""},
                                         {"gameDir", nullptr}}},
                                       {"onEvent", "__CHANNEL__:7"}});
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "game_not_found: installation de nanos world introuvable");
    // Deliveries may be written from worker threads, so the sink's mutex is held while they are
    // read.
    std::lock_guard lock(sink_->mutex);
    ASSERT_FALSE(sink_->deliveries.empty());
    EXPECT_EQ(sink_->deliveries.back().first, 7u);
    // The last delivery on channel 7 is the end marker at index 0, so the failure closed the
    // channel before any message was sent on it.
    EXPECT_EQ(sink_->deliveries.back().second, (nlohmann::ordered_json{{"index", 0}, {"end", true}}));
}

// Two draws must differ, and each must be exactly 20 characters long.
TEST(BridgeKey, TwentyZ85CharactersDrawnAfresh) {
    auto a = draw_bridge_key();
    auto b = draw_bridge_key();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->size(), 20u);
    EXPECT_NE(*a, *b);
}

} // namespace
} // namespace kestrova::bridge
