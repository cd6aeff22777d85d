/*
 * Checks the Linux environment helpers: which Steam folder under the home folder steam_root_source
 * reports, and how xdg_app_folder builds the application's folder from an XDG variable or from the
 * home folder.
 */
#include "platform/linux/assets_environment.hpp"
#include "platform/linux/known_folders.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

namespace kestrova::assets {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

// Each folder created outranks those made before it: ".steam/steam" first, then
// ".local/share/Steam", then the snap folder; with none present the source gives nothing.
TEST(LinuxEnvironment, SteamRootsInTheirOrder) {
    TempDir temp;
    const fs::path home = temp.path() / "home";
    EXPECT_EQ(steam_root_source(home)(), std::nullopt);
    fs::create_directories(home / "snap" / "steam" / "common" / ".local" / "share" / "Steam");
    EXPECT_EQ(steam_root_source(home)()->data, (home / "snap/steam/common/.local/share/Steam").string());
    fs::create_directories(home / ".local" / "share" / "Steam");
    EXPECT_EQ(steam_root_source(home)()->data, (home / ".local/share/Steam").string());
    fs::create_directories(home / ".steam" / "steam");
    EXPECT_EQ(steam_root_source(home)()->data, (home / ".steam/steam").string());
}

TEST(LinuxEnvironment, AppFoldersFollowXdgThenHome) {
    // An absolute XDG value is used as the base; a relative value and a null one both fall back to
    // the home folder joined with the given default.
    EXPECT_EQ(platform::xdg_app_folder("/xdg", "/home/u", ".local/share"), fs::path("/xdg/com.kestrova.launcher"));
    EXPECT_EQ(platform::xdg_app_folder("relative", "/home/u", ".local/share"),
              fs::path("/home/u/.local/share/com.kestrova.launcher"));
    EXPECT_EQ(platform::xdg_app_folder(nullptr, "/home/u", ".config"), fs::path("/home/u/.config/com.kestrova.launcher"));
}

} // namespace
} // namespace kestrova::assets
