/*
 * Checks Autostart against a real entry file in a temporary folder for this process. Enabling
 * writes an entry whose Exec line quotes the program path and adds --autostart. Disabling removes
 * the entry and may be repeated. Lines a user appends to switch the entry off make is_enabled
 * report false. A folder sitting where the file belongs turns both is_enabled and enable into
 * errors.
 */
#include "platform/autostart.hpp"

#include "support/text_file.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace kestrova::platform {
namespace {

namespace fs = std::filesystem;

using test::read_text;

class AutostartEntry : public ::testing::Test {
  protected:
    void SetUp() override { fs::create_directories(folder_); }
    void TearDown() override { fs::remove_all(folder_); }

    // The process id in the folder name keeps parallel test runs from sharing each other's folder
    // or removing it.
    fs::path folder_ = fs::temp_directory_path() / ("kestrova-autostart-" + std::to_string(::getpid()));
    fs::path entry_ = folder_ / "autostart" / "com.kestrova.launcher.desktop";
    Autostart autostart_{"/opt/Kestrova Launcher/kestrova-launcher", entry_.string()};
};

TEST_F(AutostartEntry, EnableWritesAnEntryStartingHiddenAndDisableRemovesIt) {
    EXPECT_EQ(*autostart_.is_enabled(), false);
    ASSERT_TRUE(autostart_.enable());
    auto text = read_text(entry_);
    EXPECT_NE(text.find("Exec=\"/opt/Kestrova Launcher/kestrova-launcher\" --autostart\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Name=Kestrova Launcher\n"), std::string::npos);
    EXPECT_EQ(*autostart_.is_enabled(), true);

    ASSERT_TRUE(autostart_.disable());
    EXPECT_FALSE(fs::exists(entry_));
    EXPECT_EQ(*autostart_.is_enabled(), false);
    EXPECT_TRUE(autostart_.disable()) << "disabling twice is fine";
}

TEST_F(AutostartEntry, SwitchedOffByTheUserIsNotEnabled) {
    for (const char* line : {"Hidden=true", "X-GNOME-Autostart-enabled=false"}) {
        ASSERT_TRUE(autostart_.enable());
        std::ofstream(entry_, std::ios::app) << line << "\n";
        EXPECT_EQ(*autostart_.is_enabled(), false) << line;
    }
}

TEST_F(AutostartEntry, AnUnreadableEntryIsAnError) {
    fs::create_directories(entry_); // a folder where the file should be
    // The result itself is tested here, not its value. A failed read is told apart from an absent
    // entry, which is a successful false.
    EXPECT_FALSE(autostart_.is_enabled());
    EXPECT_FALSE(autostart_.enable());
}

} // namespace
} // namespace kestrova::platform
