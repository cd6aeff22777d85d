// The refresh-token vault against a real Secret Service (gnome-keyring in a
// throwaway HOME), and with no Secret Service at all.
#include "platform/linux/secret_vault.hpp"

#include <filesystem>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <libsecret/secret.h>
#include <optional>
#include <signal.h>
#include <string>

namespace kestrova::platform {
namespace {

// Spins the default GLib main context until the vault's callback fills the slot, which turns each
// asynchronous vault call into a blocking one. There is no timeout here. The value is moved out,
// so the optional stays engaged but holds a moved-from result.
template <typename T> T wait_for(std::optional<T>& slot) {
    while (!slot) {
        g_main_context_iteration(nullptr, TRUE);
    }
    return std::move(*slot);
}

// The callback captures the local optional by reference. That is only sound because wait_for does
// not return until the callback has run.
Result<std::optional<std::string>, std::string> get(SecretVault& vault) {
    std::optional<Result<std::optional<std::string>, std::string>> answer;
    vault.get([&](auto r) { answer.emplace(std::move(r)); });
    return wait_for(answer);
}

Result<void, std::string> set(SecretVault& vault, const std::string& token) {
    std::optional<Result<void, std::string>> answer;
    vault.set(token, [&](auto r) { answer.emplace(std::move(r)); });
    return wait_for(answer);
}

Result<void, std::string> clear(SecretVault& vault) {
    std::optional<Result<void, std::string>> answer;
    vault.clear([&](auto r) { answer.emplace(std::move(r)); });
    return wait_for(answer);
}

// Asks the session bus daemon whether any connection owns the given well-known name. A missing
// bus, a failed call or the 2000 ms call timeout all read as "not owned".
bool name_has_owner(const char* name) {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (bus == nullptr) {
        return false;
    }
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", name),
                                                  G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    gboolean owned = FALSE;
    if (reply != nullptr) {
        g_variant_get(reply, "(b)", &owned);
        g_variant_unref(reply);
    }
    g_object_unref(bus);
    return owned != FALSE;
}

class Vault : public ::testing::Test {
  protected:
    // Points HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR at a folder named after the process id before
    // the daemon starts, so the daemon's keyring files land there. Runs in separate processes get
    // separate folders.
    static void SetUpTestSuite() {
        home_ = std::filesystem::temp_directory_path() / ("kestrova-vault-" + std::to_string(::getpid()));
        std::filesystem::create_directories(home_);
        setenv("HOME", home_.c_str(), 1);
        setenv("XDG_DATA_HOME", (home_ / "data").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", home_.c_str(), 1);
        // The keyring needs a line on its standard input to create and unlock
        // the login keyring.
        const char* argv[] = {"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets", nullptr};
        GError* error = nullptr;
        gint input = -1;
        // Only standard input is piped. keyring_ receives the daemon's pid, which
        // TearDownTestSuite uses to stop it.
        ASSERT_TRUE(g_spawn_async_with_pipes(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr,
                                             nullptr, &keyring_, &input, nullptr, nullptr, &error))
            << (error != nullptr ? error->message : "");
        ASSERT_EQ(write(input, "\n", 1), 1);
        close(input);
        // Polls up to 100 times at 100 ms, about ten seconds, until the daemon owns the Secret
        // Service name on the bus. The assertion after the loop is what reports a daemon that
        // never came up.
        for (int i = 0; i < 100 && !name_has_owner("org.freedesktop.secrets"); ++i) {
            g_usleep(100 * 1000);
        }
        ASSERT_TRUE(name_has_owner("org.freedesktop.secrets"));
    }

    static void TearDownTestSuite() {
        // keyring_ stays 0 when the spawn assertion failed, so no process is signalled then.
        // Removing the folder also removes the keyring files the daemon wrote.
        if (keyring_ > 0) {
            kill(keyring_, SIGTERM);
            g_spawn_close_pid(keyring_);
        }
        std::filesystem::remove_all(home_);
    }

    // Every test starts with nothing stored. This relies on clear succeeding when there is nothing
    // to clear, which ClearOfNothingSucceedsAndClearRemoves checks.
    void SetUp() override { ASSERT_TRUE(clear(vault_)); }

    // Counts items in the keyring through libsecret, not through SecretVault, using the attribute
    // pair under which ASecretThatIsNotTextIsReported stores a secret that the vault's get then
    // reads. SECRET_SEARCH_ALL returns every match, so duplicates would raise the count. The table
    // owns no strings: the casts only drop const, and no free functions are given.
    static int stored_items() {
        GHashTable* attributes = g_hash_table_new(g_str_hash, g_str_equal);
        g_hash_table_insert(attributes, const_cast<char*>("service"), const_cast<char*>("com.kestrova.launcher"));
        g_hash_table_insert(attributes, const_cast<char*>("user"), const_cast<char*>("refresh-token"));
        GList* items = secret_service_search_sync(nullptr, nullptr, attributes, SECRET_SEARCH_ALL, nullptr, nullptr);
        int count = static_cast<int>(g_list_length(items));
        g_list_free_full(items, g_object_unref);
        g_hash_table_unref(attributes);
        return count;
    }

    static inline std::filesystem::path home_;
    static inline GPid keyring_ = 0;
    SecretVault vault_{10000};
};

// Two sets must replace the one item, not add a second. The count reaches 1 after storing "first"
// then "second".
TEST_F(Vault, NothingStoredIsNullAndSetOverwrites) {
    auto empty = get(vault_);
    ASSERT_TRUE(empty) << empty.error();
    EXPECT_EQ(*empty, std::nullopt);

    ASSERT_TRUE(set(vault_, "first"));
    ASSERT_TRUE(set(vault_, "second"));
    EXPECT_EQ(*get(vault_), "second");
    EXPECT_EQ(stored_items(), 1);
}

TEST_F(Vault, NonAsciiTokensRoundTrip) {
    const std::string token = "jéton-✓-😀-ключ";
    ASSERT_TRUE(set(vault_, token));
    EXPECT_EQ(*get(vault_), token);
}

TEST_F(Vault, ClearOfNothingSucceedsAndClearRemoves) {
    ASSERT_TRUE(set(vault_, "kept"));
    EXPECT_TRUE(clear(vault_));
    EXPECT_TRUE(clear(vault_));
    EXPECT_EQ(*get(vault_), std::nullopt);
    EXPECT_EQ(stored_items(), 0);
}

// The limit counts UTF-16 code units, not bytes. 1279 'a' plus "é" is 1280 units and is accepted.
// 1280 'b' plus "é" is 1281 units and is refused with the library's message.
TEST_F(Vault, TheUtf16LimitIs1280CodeUnits) {
    const std::string fits(1279, 'a');
    ASSERT_TRUE(set(vault_, fits + "é")); // 1280 units, 1281 bytes of UTF-8
    EXPECT_EQ(*get(vault_), fits + "é");

    auto refused = set(vault_, std::string(1280, 'b') + "é");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "Attribute 'password encoded as UTF-16' is longer than platform limit of 2560 chars");
    EXPECT_EQ(*get(vault_), fits + "é") << "a refused set leaves the old token";

    // Outside the BMP a character takes two code units.
    EXPECT_FALSE(set(vault_, std::string(1279, 'c') + "😀"));
    // An emoji outside the BMP is a surrogate pair. So 1278 'c' plus the emoji is 1278 + 2 = 1280
    // units and fits, while 1279 + 2 = 1281 units is refused.
    ASSERT_TRUE(set(vault_, std::string(1278, 'c') + "😀"));
    EXPECT_EQ(*get(vault_), std::string(1278, 'c') + "😀");
}

// Stores a binary secret with bytes that are not valid UTF-8, written directly through libsecret
// so that SecretVault's set cannot refuse it. The vault's get must then report the decoding error
// instead of returning a token.
TEST_F(Vault, ASecretThatIsNotTextIsReported) {
    const guchar bytes[] = {0xff, 0xfe, 0x41};
    SecretValue* value = secret_value_new(reinterpret_cast<const gchar*>(bytes), sizeof bytes, "application/octet-stream");
    ASSERT_TRUE(secret_password_store_binary_sync(
        [] {
            // The schema is built once, in a static inside the lambda, so its address stays valid
            // for the call. SECRET_SCHEMA_DONT_MATCH_NAME keeps the schema name from being added
            // as a search attribute; the service and user attributes alone identify the item.
            static const SecretSchema schema = {"com.kestrova.launcher.RefreshToken",
                                                SECRET_SCHEMA_DONT_MATCH_NAME,
                                                {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                                 {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                                 {nullptr, {}}},
                                                0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
            return &schema;
        }(),
        SECRET_COLLECTION_DEFAULT, "test", value, nullptr, nullptr, "service", "com.kestrova.launcher", "user",
        "refresh-token", nullptr));
    // The store call is synchronous, so the value can be released as soon as it returns.
    secret_value_unref(value);
    auto token = get(vault_);
    ASSERT_FALSE(token);
    EXPECT_EQ(token.error(), "Data is not UTF-8 encoded");
}

// Run without a reachable Secret Service (see CMakeLists.txt).
TEST(VaultUnavailable, EveryCommandSaysTheStorageCannotBeReached) {
    // This suite gets no gnome-keyring daemon, so each of the three commands must fail.
    // rfind(prefix, 0) == 0 is a starts-with test on the error.
    SecretVault vault(5000);
    const std::string prefix = "Couldn't access platform secure storage: ";
    auto token = get(vault);
    ASSERT_FALSE(token);
    EXPECT_EQ(token.error().rfind(prefix, 0), 0u) << token.error();
    auto stored = set(vault, "t");
    ASSERT_FALSE(stored);
    EXPECT_EQ(stored.error().rfind(prefix, 0), 0u) << stored.error();
    // The error from set must carry some detail after the fixed prefix.
    EXPECT_GT(stored.error().size(), prefix.size());
    auto cleared = clear(vault);
    ASSERT_FALSE(cleared);
    EXPECT_EQ(cleared.error().rfind(prefix, 0), 0u) << cleared.error();
}

} // namespace
} // namespace kestrova::platform
