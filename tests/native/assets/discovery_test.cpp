/*
 * Tests locating the game's folder: vdf_values scanning Steam files line by line for a key,
 * steam_path_text turning registry value kinds into text, and find_game_dir either checking a
 * folder the user chose or searching Steam's folder and the libraries in libraryfolders.vdf for
 * the game's app manifest and its folder. It also covers the markers is_game_dir accepts, the pack
 * folder layout, and the helpers that trim Unicode spaces and handle invalid UTF-8. Each test
 * builds its own Steam layout under a temporary directory and supplies the Steam path through a
 * source function.
 */
#include "assets/context.hpp"
#include "assets/discovery.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

namespace kestrova::assets {
namespace {

using testing::TempDir;
using testing::write_file;
namespace fs = std::filesystem;

// A source that returns the same registry value on every call.
SteamPathSource fixed(SteamPathValue::Kind kind, std::string data) {
    return [kind, data] { return std::optional<SteamPathValue>(SteamPathValue{kind, data}); };
}

SteamPathSource fixed(const fs::path& steam) { return fixed(SteamPathValue::Kind::String, steam.string()); }

// App manifest text with installdir set, laid out the way the Steam files found by the tests are.
std::string app_manifest(const std::string& installDir) {
    return "\"AppState\"\n{\n\t\"appid\"\t\t\"1841660\"\n\t\"installdir\"\t\t\"" + installDir + "\"\n}\n";
}

class Discovery : public ::testing::Test {
  protected:
    fs::path root() const { return temp.path(); }
    // A library holding the game's app manifest and, optionally, its folder.
    void install(const fs::path& library, const std::string& installDir, bool withFolder = true) {
        write_file(library / "steamapps" / "appmanifest_1841660.acf", app_manifest(installDir));
        if (withFolder) {
            fs::create_directories(library / "steamapps" / "common" / installDir);
        }
    }
    TempDir temp;
};

TEST(VdfValues, ScansLinesShallowly) {
    // Key "PATH" in any case, a nested "1" block whose key is not path, a value cut at an escaped
    // quote, a key with no value, and a value without its closing quote.
    const std::string text = "\"libraryfolders\"\r\n{\r\n\t\"0\"\r\n\t{\r\n\t\t\"PATH\"\t\t\"C:\\\\Steam\\\\Lib\"\r\n"
                             "\t\t\"label\"\t\t\"\"\r\n\t}\r\n\t\"1\" { \"path\" \"ignored: the key is 1\" }\n"
                             "\t\t\"path\"\t\t\"/mnt/games\"\n"
                             "\"Path\"\t\"cut\\\"here\"\n\"path\"\n\"path\" \"no closing quote\n";
    // Backslashes are kept as written, the value ends at the next quote with no escape handling, a
    // key alone gives nothing, and an unclosed value runs to the end of the line.
    EXPECT_EQ(vdf_values(text, "path"),
              (std::vector<std::string>{"C:\\Steam\\Lib", "/mnt/games", "cut\\", "no closing quote"}));
    // An empty quoted value still counts as a value.
    EXPECT_EQ(vdf_values(text, "label"), (std::vector<std::string>{""}));
    EXPECT_TRUE(vdf_values(text, "missing").empty());
    EXPECT_TRUE(vdf_values("", "path").empty());
}

TEST(SteamPathValue, RegistryValueKinds) {
    using Kind = SteamPathValue::Kind;
    // Trailing NULs are dropped, an expandable string is not expanded, a multi-string's lines are
    // joined by line feeds, and any other kind gives nothing.
    EXPECT_EQ(steam_path_text({Kind::String, std::string("C:/Steam\0\0", 10)}), "C:/Steam");
    EXPECT_EQ(steam_path_text({Kind::ExpandableString, "%ProgramFiles%/Steam"}), "%ProgramFiles%/Steam");
    EXPECT_EQ(steam_path_text({Kind::MultiString, std::string("a\0b\0\0", 5)}), "a\nb");
    EXPECT_EQ(steam_path_text({Kind::Other, "C:/Steam"}), std::nullopt);
}

TEST_F(Discovery, FindsTheGameInTheSecondLibraryAfterSkippingOthers) {
    const fs::path steam = root() / "Steam";
    const fs::path first = root() / "lib one";
    const fs::path second = root() / "lib2";
    // Steam's own folder has no app manifest; the first library lost its game folder.
    fs::create_directories(steam / "steamapps");
    install(first, "nanos world", /*withFolder=*/false);
    install(second, "nanos world");
    // The keys are spelled path, Path and PATH, and all three libraries are read.
    write_file(steam / "steamapps" / "libraryfolders.vdf",
               "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + steam.string() + "\"\n\t}\n\t\"1\"\n\t{\n"
               "\t\t\"Path\"\t\t\"" + first.string() + "\"\n\t}\n\t\"2\"\n\t{\n\t\t\"PATH\"\t\t\"" +
                   second.string() + "\"\n\t}\n}\n");
    // Steam's own folder has no manifest and the first library has no game folder, so the second
    // library wins.
    EXPECT_EQ(find_game_dir(std::nullopt, fixed(steam)), second / "steamapps" / "common" / "nanos world");
}

TEST_F(Discovery, WithoutLibraryListOnlyTheSteamFolderIsSearched) {
    const fs::path steam = root() / "Steam";
    install(steam, "NanosWorld");
    // Without libraryfolders.vdf, the Steam folder alone is searched.
    EXPECT_EQ(find_game_dir(std::nullopt, fixed(steam)), steam / "steamapps" / "common" / "NanosWorld");

    // An app manifest spelling the key differently still counts.
    write_file(steam / "steamapps" / "appmanifest_1841660.acf", "\"AppState\"\n{\n\"InstallDir\" \"NanosWorld\"\n}\n");
    EXPECT_EQ(find_game_dir(std::nullopt, fixed(steam)), steam / "steamapps" / "common" / "NanosWorld");
}

TEST_F(Discovery, UnreadableOrInvalidFilesSkipLibraries) {
    const fs::path steam = root() / "Steam";
    const fs::path other = root() / "other";
    install(steam, "NanosWorld");
    install(other, "NanosWorld");
    // A library list that is not UTF-8 is ignored: only the Steam folder remains.
    write_file(steam / "steamapps" / "libraryfolders.vdf", "\"path\" \"" + other.string() + "\" \xff\n");
    EXPECT_EQ(find_game_dir(std::nullopt, fixed(steam)), steam / "steamapps" / "common" / "NanosWorld");

    // An app manifest without installdir skips that library.
    write_file(steam / "steamapps" / "appmanifest_1841660.acf", "\"AppState\" { }\n");
    // With a valid list again, the Steam folder is skipped for its manifest without installdir,
    // and the other library is used.
    write_file(steam / "steamapps" / "libraryfolders.vdf", "\"path\" \"" + other.string() + "\"\n");
    EXPECT_EQ(find_game_dir(std::nullopt, fixed(steam)), other / "steamapps" / "common" / "NanosWorld");
}

TEST_F(Discovery, RegistryValueCasesThroughTheSource) {
    // Percent signs in the folder name show the stored text is used without any variable
    // expansion.
    const fs::path steam = root() / "%STEAM%";
    install(steam, "NanosWorld");
    const fs::path expected = steam / "steamapps" / "common" / "NanosWorld";
    using Kind = SteamPathValue::Kind;
    // Expandable strings are used as stored; trailing NULs are dropped.
    EXPECT_EQ(find_game_dir(std::nullopt, fixed(Kind::ExpandableString, steam.string())), expected);
    EXPECT_EQ(find_game_dir(std::nullopt, fixed(Kind::String, steam.string() + std::string(2, '\0'))), expected);
    // An unsupported value kind gives no folder at all.
    EXPECT_EQ(find_game_dir(std::nullopt, fixed(Kind::Other, steam.string())), std::nullopt);

    // A multi-string names one folder made of its lines joined by line feeds
    // (a name only some file systems can hold).
    const fs::path joined = root() / "a\nb";
    const std::string multi = (root() / "a").string() + std::string(1, '\0') + "b" + std::string(2, '\0');
    EXPECT_EQ(steam_path_text(*fixed(Kind::MultiString, multi)()), (root() / "a").string() + "\nb");
    // Skipped where the file system refuses a line feed in a folder name.
    if (std::error_code unsupported; fs::create_directories(joined, unsupported), !unsupported) {
        install(joined, "NanosWorld");
        EXPECT_EQ(find_game_dir(std::nullopt, fixed(Kind::MultiString, multi)),
                  joined / "steamapps" / "common" / "NanosWorld");
    }

    bool asked = false;
    // When nothing is chosen, the source must be asked; its empty answer gives no folder.
    const SteamPathSource none = [&asked] {
        asked = true;
        return std::optional<SteamPathValue>{};
    };
    EXPECT_EQ(find_game_dir(std::nullopt, none), std::nullopt);
    EXPECT_TRUE(asked);
}

TEST_F(Discovery, ChosenFolder) {
    const fs::path steam = root() / "Steam";
    install(steam, "NanosWorld");
    const fs::path withExe = root() / "chosen";
    write_file(withExe / "NanosWorld.exe", "MZ");
    const fs::path withFolder = root() / "folder only";
    fs::create_directories(withFolder / "NanosWorld");
    const fs::path neither = root() / "neither";
    fs::create_directories(neither);

    // The chosen path is trimmed of spaces, tabs and no-break spaces, and a folder holding the
    // executable counts.
    EXPECT_EQ(find_game_dir("  " + withExe.string() + " \t\u00a0", fixed(steam)), withExe);
    // A folder with a NanosWorld subfolder also counts.
    EXPECT_EQ(find_game_dir(withFolder.string(), fixed(steam)), withFolder);
    // A wrong choice does not fall back to Steam.
    EXPECT_EQ(find_game_dir(neither.string(), fixed(steam)), std::nullopt);
    // Blank means "not chosen".
    EXPECT_EQ(find_game_dir(" \u202f ", fixed(steam)), steam / "steamapps" / "common" / "NanosWorld");
    // The empty string searches Steam just as blank text does.
    EXPECT_EQ(find_game_dir("", fixed(steam)), steam / "steamapps" / "common" / "NanosWorld");
}

TEST_F(Discovery, GameDirMarkers) {
    const fs::path game = root() / "game";
    fs::create_directories(game / "NanosWorld.exe"); // a folder with the executable's name does not count
    EXPECT_FALSE(is_game_dir(game));
    write_file(root() / "real.exe", "MZ");
    // Only checked where the test can create a link that is visible as such.
    if (testing::links_are_visible()) {
        const fs::path linked = root() / "linked";
        fs::create_directories(linked);
        testing::plant_link(root() / "real.exe", linked / "NanosWorld.exe");
        EXPECT_TRUE(is_game_dir(linked)) << "an executable reached through a link counts";
    }
    // A file, or a path that does not exist, is never a game folder.
    EXPECT_FALSE(is_game_dir(root() / "real.exe"));
    EXPECT_FALSE(is_game_dir(root() / "missing"));
    // Assets of a pack live under Server/Assets/<pack> in the game folder.
    EXPECT_EQ(pack_dir("/g", "main"), fs::path("/g/Server/Assets/main"));
}

TEST(Text, TrimAndLossyUtf8) {
    // Trims ideographic, em and ordinary spaces and line feeds, but keeps the space inside the
    // text.
    EXPECT_EQ(trim_unicode_space("\u3000 a b\u2003\n"), "a b");
    EXPECT_EQ(trim_unicode_space(" \u00a0 "), "");
    // An invalid byte becomes U+FFFD, and a two-byte sequence cut after its first byte is invalid
    // UTF-8.
    EXPECT_EQ(lossy_utf8("ok\xffok"), "ok\uFFFDok");
    EXPECT_TRUE(valid_utf8("é"));
    EXPECT_FALSE(valid_utf8("\xc3"));
}

} // namespace
} // namespace kestrova::assets
