/*
 * Checks small rules used around the shell: atomic file writes, deep-link and autostart argument
 * parsing, and quoting for desktop-entry Exec lines. It also covers UTF-16 sizing for the secret
 * vault and the scripts that carry the bridge key and deliveries into the page. Each test feeds
 * fixed inputs and compares exact outputs.
 */
#include "common/atomic_file.hpp"
#include "lib/bridge_script.hpp"
#include "lib/deep_links.hpp"
#include "platform/linux/secret_vault.hpp"
#include "platform/linux/desktop_exec_quote.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace kestrova {
namespace {

TEST(AtomicFile, CreatesFoldersReplacesContentAndReportsWhatFailed) {
    const auto root = std::filesystem::temp_directory_path() / ("kestrova-atomic-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    const auto file = root / "a" / "b" / "state.json";
    // The parent folders do not exist yet. The first write creates them, the second replaces the
    // content, and no .tmp sibling is left afterwards.
    ASSERT_TRUE(write_file_atomically(file, "first"));
    ASSERT_TRUE(write_file_atomically(file, "second"));
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "second");
    EXPECT_FALSE(std::filesystem::exists(root / "a" / "b" / "state.json.tmp"));

    // A folder where the file should go: the rename fails, its reason is kept
    // and no temporary file is left behind.
    const auto blocked = root / "blocked";
    std::filesystem::create_directories(blocked / "inside");
    const auto failed = write_file_atomically(blocked, "x");
    ASSERT_FALSE(failed);
    // The error joins the target path with the system's message for the failed rename.
    EXPECT_EQ(failed.error(), blocked.string() + ": Is a directory");
    EXPECT_FALSE(std::filesystem::exists(root / "blocked.tmp"));
    std::filesystem::remove_all(root);
}

// A link is taken only when it is the sole argument and uses the program's scheme, in any letter
// case. A second argument of any kind, another scheme, a longer scheme name or the bare word are
// all refused.
TEST(DeepLinks, TakenOnlyWhenTheOnlyArgumentIsAKestrovaUrl) {
    const std::string callback = "kestrova://auth/callback?code=abc&state=xyz";
    EXPECT_EQ(deep_link_from_arguments({callback}), callback);
    EXPECT_EQ(deep_link_from_arguments({"kestrova://shop/orders/42"}), "kestrova://shop/orders/42");
    EXPECT_EQ(deep_link_from_arguments({"KESTROVA://auth/callback"}), "KESTROVA://auth/callback");
    EXPECT_EQ(deep_link_from_arguments({}), std::nullopt);
    EXPECT_EQ(deep_link_from_arguments({callback, callback}), std::nullopt);
    EXPECT_EQ(deep_link_from_arguments({"--autostart", callback}), std::nullopt);
    EXPECT_EQ(deep_link_from_arguments({"https://kestrova.fr/"}), std::nullopt);
    EXPECT_EQ(deep_link_from_arguments({"kestrovax://auth"}), std::nullopt);
    EXPECT_EQ(deep_link_from_arguments({"kestrova"}), std::nullopt);
}

TEST(Autostart, ExactCaseSensitiveWholeArgumentAnywhere) {
    EXPECT_TRUE(has_autostart_flag({"--autostart"}));
    EXPECT_TRUE(has_autostart_flag({"kestrova://x", "--verbose", "--autostart"}));
    EXPECT_FALSE(has_autostart_flag({"--AUTOSTART"}));
    EXPECT_FALSE(has_autostart_flag({"--autostart=1"}));
    EXPECT_FALSE(has_autostart_flag({"-autostart", " --autostart"}));
}

TEST(SchemeRegistration, ExecQuotesAndEscapesThePath) {
    EXPECT_EQ(*platform::desktop_exec_quote("/opt/kestrova/kestrova-launcher"), R"("/opt/kestrova/kestrova-launcher")");
    EXPECT_EQ(*platform::desktop_exec_quote("/home/léa/Mes jeux/kestrova"), R"("/home/léa/Mes jeux/kestrova")");
    // Worked example: " becomes \", $ becomes \$ and ` becomes \`. % is doubled to %%, because %
    // starts field codes in Exec lines.
    EXPECT_EQ(*platform::desktop_exec_quote("/a\"b/$c`d/100%"), R"("/a\"b/\$c\`d/100%%")");
    // One backslash becomes four, escaped once for the quoted argument and again for the desktop
    // file's string value.
    EXPECT_EQ(*platform::desktop_exec_quote("/a\\b"), R"("/a\\\\b")");
    // A newline would start a new key in the entry, so quoting fails instead of escaping it.
    EXPECT_FALSE(platform::desktop_exec_quote("/a\nExec=/bin/evil"));
}

TEST(Vault, Utf16SizeCountsSurrogatePairs) {
    EXPECT_EQ(platform::utf16_size(""), 0u);
    // Sizes are two bytes per UTF-16 unit. "abc" is 3 units, so 6 bytes, and é and € are one unit
    // each, so 4 bytes. The emoji is a surrogate pair, so 4 bytes, and 1280 ASCII characters give
    // 2560.
    EXPECT_EQ(platform::utf16_size("abc"), 6u);
    EXPECT_EQ(platform::utf16_size("é€"), 4u);
    EXPECT_EQ(platform::utf16_size("😀"), 4u);
    EXPECT_EQ(platform::utf16_size(std::string(1280, 'a')), 2560u);
}

TEST(BridgeScript, OnlyTheRelayCarriesTheKeyAndOnlyAsAJsonString) {
    // The expected text shows the key written as a JSON string literal, with its quote escaped.
    auto relay = bridge::relay_script("ab\"c</script>", "const send = (text) => transport(text);");
    EXPECT_NE(relay.find(R"(const key = "ab\"c</script>";)"), std::string::npos);
    EXPECT_NE(relay.find("const send = (text) => transport(text);"), std::string::npos);
    auto page = bridge::page_script("main");
    // The page script must contain neither the word key nor messageHandlers.
    EXPECT_EQ(page.find("key"), std::string::npos);
    EXPECT_EQ(page.find("messageHandlers"), std::string::npos);
    auto delivery = bridge::delivery_script({{3, nlohmann::ordered_json{{"index", 0}, {"message", "x"}}}});
    // Deliveries go out as one array of [id, payload] pairs. The call is guarded, so nothing runs
    // while the page has not defined the receiver.
    EXPECT_EQ(delivery, R"(window.__KESTROVA_DELIVER__ && window.__KESTROVA_DELIVER__([[3,{"index":0,"message":"x"}]]);)");
}

} // namespace
} // namespace kestrova
