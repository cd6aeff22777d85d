/*
 * Tests the Windows-only pieces of asset discovery. It covers how the SteamPath registry value is
 * read for each string type and for a non-string type, and that the game folder is found through a
 * registered Steam folder and its library list. It also checks that the local and roaming app
 * folders are distinct and named per user.
 */
#include "assets/discovery.hpp"
#include "platform/files.hpp"
#include "platform/known_folders.hpp"
#include "platform/windows/steam_registry.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <windows.h>

namespace kestrova::assets {
namespace {

namespace fs = std::filesystem;

// A key of the test's own under HKCU, removed afterwards.
class SteamKey : public ::testing::Test {
  protected:
    static constexpr const wchar_t* kKey = L"Software\\KestrovaTests\\Steam";

    // Deletes the whole parent test key, so each test starts with no SteamPath value.
    void TearDown() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\KestrovaTests"); }

    // Creates the key if needed and writes the wide string's raw bytes, counting any embedded
    // nulls the string holds.
    void set(DWORD type, const std::wstring& data) {
        HKEY key = nullptr;
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(::RegSetValueExW(key, L"SteamPath", 0, type, reinterpret_cast<const BYTE*>(data.data()),
                                   static_cast<DWORD>(data.size() * sizeof(wchar_t))),
                  ERROR_SUCCESS);
        ::RegCloseKey(key);
    }
};

TEST_F(SteamKey, ReadsEachStringKindAsStored) {
    // With the key absent, the reader gives nullopt rather than an empty value.
    EXPECT_EQ(read_steam_path(HKEY_CURRENT_USER, kKey), std::nullopt) << "no key";

    struct Case {
        DWORD type;
        std::wstring stored;
        SteamPathValue::Kind kind;
        std::optional<std::string> folder;
    };
    // The first three entries store their terminators explicitly; the last has none and must still
    // be read. REG_MULTI_SZ parts come back joined by a newline, and non-ASCII text comes back as
    // UTF-8.
    const Case cases[] = {
        {REG_SZ, std::wstring(L"C:/Program Files (x86)/Steam\0", 29), SteamPathValue::Kind::String,
         "C:/Program Files (x86)/Steam"},
        // Used as stored, never expanded.
        {REG_EXPAND_SZ, std::wstring(L"%ProgramFiles%\\Steam\0", 21), SteamPathValue::Kind::ExpandableString,
         "%ProgramFiles%\\Steam"},
        {REG_MULTI_SZ, std::wstring(L"D:\\Steam\0E:\\Other\0\0", 19), SteamPathValue::Kind::MultiString,
         "D:\\Steam\nE:\\Other"},
        {REG_SZ, L"C:\\Jeux\\Stéam", SteamPathValue::Kind::String, "C:\\Jeux\\St\xC3\xA9" "am"},
    };
    for (const auto& c : cases) {
        set(c.type, c.stored);
        const auto value = read_steam_path(HKEY_CURRENT_USER, kKey);
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(value->kind, c.kind);
        EXPECT_EQ(steam_path_text(*value), c.folder);
    }

    HKEY key = nullptr;
    ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_WRITE, &key), ERROR_SUCCESS);
    // A DWORD still yields a value, but it has no folder text.
    const DWORD number = 7;
    ::RegSetValueExW(key, L"SteamPath", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
    ::RegCloseKey(key);
    const auto other = read_steam_path(HKEY_CURRENT_USER, kKey);
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(steam_path_text(*other), std::nullopt) << "another type is no folder";
}

TEST_F(SteamKey, FindsTheGameThroughTheRegisteredSteamFolder) {
    // The non-ASCII folder names exercise wide-path handling through the whole discovery chain.
    const fs::path root = fs::temp_directory_path() / L"kestrova-steam-é";
    fs::remove_all(root);
    const fs::path steam = root / L"Steam";
    const fs::path library = root / L"Bibliothèque";
    fs::create_directories(steam / "steamapps");
    fs::create_directories(library / "steamapps" / "common" / "nanos world");
    std::ofstream(steam / "steamapps" / "libraryfolders.vdf")
        << "\"libraryfolders\"\n{\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" << files::utf8_text(library) << "\"\n\t}\n}\n";
    std::ofstream(library / "steamapps" / "appmanifest_1841660.acf") << "\"AppState\"\n{\n\t\"installdir\"\t\t\"nanos world\"\n}\n";
    set(REG_SZ, steam.wstring());

    const SteamPathSource source = [] { return read_steam_path(HKEY_CURRENT_USER, kKey); };
    const auto found = find_game_dir(std::nullopt, source);
    ASSERT_TRUE(found.has_value());
    // The game is expected in the library listed in libraryfolders.vdf, under the installdir named
    // by the app manifest, not under the Steam folder itself.
    EXPECT_EQ(*found, library / "steamapps" / "common" / "nanos world");
    fs::remove_all(root);
}

TEST(KnownFolders, LocalAndRoamingAreTheUsersOwnAndDistinct) {
    const auto local = platform::app_folder(platform::KnownFolder::LocalData);
    const auto roaming = platform::app_folder(platform::KnownFolder::RoamingData);
    ASSERT_TRUE(local && roaming);
    EXPECT_TRUE(local->is_absolute());
    EXPECT_EQ(local->filename(), "com.kestrova.launcher");
    EXPECT_EQ(roaming->filename(), "com.kestrova.launcher");
    EXPECT_NE(*local, *roaming);
    // The parent names confirm each path sits in the user's Local and Roaming data folders.
    EXPECT_EQ(local->parent_path().filename(), "Local");
    EXPECT_EQ(roaming->parent_path().filename(), "Roaming");
}

} // namespace
} // namespace kestrova::assets
