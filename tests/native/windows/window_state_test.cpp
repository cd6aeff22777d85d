// The window's position memory on Windows: in the roaming application-data
// folder, and a round trip that keeps what other windows and fields hold.
#include "lib/window_state.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <shlobj.h>
#include <windows.h>

namespace kestrova {
namespace {

namespace fs = std::filesystem;

TEST(WindowStateOnWindows, KeptInTheRoamingApplicationDataFolder) {
    PWSTR roaming = nullptr;
    ASSERT_EQ(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &roaming), S_OK);
    fs::path expected = fs::path(roaming) / L"com.kestrova.launcher" / L".window-state.json";
    CoTaskMemFree(roaming);
    auto path = window_state_path();
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, expected);
}

TEST(WindowStateOnWindows, PositionRoundTripKeepsTheRest) {
    fs::path folder = fs::temp_directory_path() / fs::u8path("kestrova-window-state-é");
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::path file = folder / ".window-state.json";
    {
        std::ofstream out(file, std::ios::binary);
        out << R"({"main":{"width":1500,"height":900,"x":10,"y":20,"maximized":false},"other":{"x":1,"y":2}})";
    }
    // A monitor left of the primary one has negative coordinates.
    ASSERT_TRUE(save_window_position(file, "main", {-1400, 35}));
    EXPECT_EQ(load_window_position(file, "main"), (Position{-1400, 35}));
    EXPECT_EQ(load_window_position(file, "other"), (Position{1, 2}));
    std::ifstream in(file, std::ios::binary);
    auto saved = nlohmann::json::parse(in);
    EXPECT_EQ(saved["main"]["width"], 1500);
    EXPECT_EQ(saved["main"]["maximized"], false);
    in.close();
    fs::remove_all(folder);
}

} // namespace
} // namespace kestrova
