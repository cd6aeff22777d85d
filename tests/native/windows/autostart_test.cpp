/*
 * Exercises Autostart against a registry root unique to the test process, so each run writes its
 * own Run and StartupApproved keys, and TearDown deletes the whole tree afterwards. The tests
 * enable and disable the entry and write the shell's binary startup record directly with
 * mark_in_startup_list. They read values back with read_value and check what is_enabled reports.
 * The last test uses the one-argument constructor, which writes to the current user's real Run key
 * and removes the value before it ends.
 */
#include "platform/autostart.hpp"
#include "registry_test_support.hpp"

#include <gtest/gtest.h>

namespace kestrova::platform {
namespace {

using test::read_value;

// The command expected below wraps this path in quotes because it contains spaces, and the
// non-ASCII letters in this narrow string must arrive as the same wide characters.
const std::string executable = "C:\\Users\\Léa\\AppData\\Local\\Kestrova Launcher\\kestrova-launcher.exe";
const std::wstring expected_command =
    L"\"C:\\Users\\Léa\\AppData\\Local\\Kestrova Launcher\\kestrova-launcher.exe\" --autostart";

class AutostartRegistry : public ::testing::Test {
  protected:
    // Deleting root_ recursively removes both the Run value and the StartupApproved record, so one
    // test's record cannot change the next test's result.
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str()); }

    void mark_in_startup_list(std::vector<BYTE> flags) {
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, approval_key_.c_str(), L"Kestrova Launcher", REG_BINARY,
                                  flags.data(), static_cast<DWORD>(flags.size())),
                  ERROR_SUCCESS);
    }

    // The process id keeps test processes running at the same time from sharing a root.
    std::wstring root_ = L"Software\\Kestrova Tests\\autostart-" + std::to_wstring(GetCurrentProcessId());
    std::wstring run_key_ = root_ + L"\\Run";
    std::wstring approval_key_ = root_ + L"\\Explorer\\StartupApproved\\Run";
    // The root is narrowed one character at a time, which keeps its text only because root_ is
    // plain ASCII here.
    Autostart autostart_{executable, std::string(root_.begin(), root_.end())};
};

TEST_F(AutostartRegistry, EnableWritesTheRunValueAndDisableRemovesIt) {
    EXPECT_EQ(*autostart_.is_enabled(), false);
    ASSERT_TRUE(autostart_.enable());
    auto value = read_value(run_key_, L"Kestrova Launcher");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(value->text(), expected_command);
    EXPECT_EQ(*autostart_.is_enabled(), true);
    ASSERT_TRUE(autostart_.enable()) << "enabling twice is fine";

    ASSERT_TRUE(autostart_.disable());
    EXPECT_FALSE(read_value(run_key_, L"Kestrova Launcher"));
    EXPECT_EQ(*autostart_.is_enabled(), false);
    EXPECT_TRUE(autostart_.disable()) << "disabling twice is fine";
}

TEST_F(AutostartRegistry, TheShellsStartupListDecidesWhetherAnEntryIsOn) {
    // These bytes are appended after a four-byte head, so each off record is twelve bytes long,
    // the same length as the on records.
    const BYTE stamp[] = {0x17, 0x79, 0xBD, 0x01, 0x17, 0xD9, 0xD1, 0x01};
    auto flags = [&](BYTE first) {
        std::vector<BYTE> value{first, 0, 0, 0};
        value.insert(value.end(), std::begin(stamp), std::end(stamp));
        return value;
    };
    struct Case {
        std::vector<BYTE> flags;
        bool enabled;
    };
    // An empty record still counts as on, so is_enabled has to accept a record too short to hold
    // any flags without reporting an error.
    const Case cases[] = {
        {{0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true},
        {{0x06, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true},
        {flags(0x03), false},
        {flags(0x07), false},
        {{}, true},
    };
    ASSERT_TRUE(autostart_.enable());
    for (const auto& c : cases) {
        mark_in_startup_list(c.flags);
        auto enabled = autostart_.is_enabled();
        ASSERT_TRUE(enabled) << enabled.error();
        // The first byte is streamed to identify the failing case, and -1 marks the empty record.
        EXPECT_EQ(*enabled, c.enabled) << (c.flags.empty() ? -1 : c.flags[0]);
    }

    // Switched off there and then removed here: off.
    mark_in_startup_list(flags(0x03));
    ASSERT_TRUE(autostart_.disable());
    EXPECT_EQ(*autostart_.is_enabled(), false);
    EXPECT_FALSE(read_value(approval_key_, L"Kestrova Launcher")) << "the shell's record goes with the entry";
}

TEST_F(AutostartRegistry, EnablingOverridesTheUsersEarlierOffSwitch) {
    ASSERT_TRUE(autostart_.enable());
    // These are the same bytes that flags(0x03) builds in the previous test.
    mark_in_startup_list({0x03, 0, 0, 0, 0x17, 0x79, 0xBD, 0x01, 0x17, 0xD9, 0xD1, 0x01});
    ASSERT_EQ(*autostart_.is_enabled(), false);
    ASSERT_TRUE(autostart_.enable());
    EXPECT_EQ(*autostart_.is_enabled(), true);
    auto record = read_value(approval_key_, L"Kestrova Launcher");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->type, static_cast<DWORD>(REG_BINARY));
    // After a second enable the record has the same twelve bytes as the first on case above, with
    // the earlier tail bytes zeroed.
    EXPECT_EQ(record->data, std::vector<BYTE>({0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// The real place, in this test run's own Wine prefix.
TEST(AutostartDefaultLocation, IsTheCurrentUsersRunKey) {
    const std::wstring run = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
    // With no root argument the entry goes to the real Run key. disable runs before the ASSERT on
    // value, so a failed check still leaves that key clean.
    Autostart autostart{executable};
    ASSERT_TRUE(autostart.enable());
    auto value = read_value(run, L"Kestrova Launcher");
    ASSERT_TRUE(autostart.disable());
    ASSERT_TRUE(value);
    EXPECT_EQ(value->text(), expected_command);
    EXPECT_FALSE(read_value(run, L"Kestrova Launcher"));
}

} // namespace
} // namespace kestrova::platform
