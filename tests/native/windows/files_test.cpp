// The Windows side of the file seam: what the synchroniser's own suites cannot
// show through the shared code (reparse points, long paths, files held open).
#include "assets/asset_error.hpp"
#include "platform/files.hpp"
#include "support/planting.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <windows.h>

namespace kestrova::files {
namespace {

namespace fs = std::filesystem;

// The Win32 code for a path walk stopped at a symbolic link or junction; the tests expect both
// folder functions to return it unchanged as their Error, and io_error to turn it into the French
// text below.
constexpr DWORD kStoppedOnLink = 681; // ERROR_STOPPED_ON_SYMLINK

// Through the long path prefix: the standard library's removal stops at 260 characters.
void remove_tree(const std::wstring& path) {
    WIN32_FIND_DATAW item{};
    // Lists every entry of path, including "." and ".."; if the folder is missing or unreadable
    // the search fails and only the final RemoveDirectoryW is tried.
    HANDLE search = ::FindFirstFileW((path + L"\\*").c_str(), &item);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = item.cFileName;
            // Skipping the self and parent entries keeps the recursion from looping back into the
            // same folder or climbing above path.
            if (name == L"." || name == L"..") {
                continue;
            }
            const std::wstring child = path + L"\\" + name;
            // Folders are emptied depth first so that RemoveDirectoryW, which removes only empty
            // folders, succeeds on the way back up.
            if ((item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                remove_tree(child);
            } else {
                ::DeleteFileW(child.c_str());
            }
        } while (::FindNextFileW(search, &item));
        ::FindClose(search);
    }
    ::RemoveDirectoryW(path.c_str());
}

class WindowsFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps concurrent runs from sharing a root; remove_all clears what an
        // earlier run with the same id left behind.
        root_ = fs::temp_directory_path() / (L"kestrova-files-" + std::to_wstring(::GetCurrentProcessId()));
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { remove_tree(L"\\\\?\\" + root_.native()); }
    const fs::path& root() const { return root_; }

  private:
    fs::path root_;
};

TEST_F(WindowsFiles, AFolderLinkIsNeverEnteredNorMadeThrough) {
    // Where a link is seen as its target, the functions cannot tell it from a real folder, so the
    // test would prove nothing.
    if (!testing::links_are_visible()) {
        GTEST_SKIP() << "Wine shows a link as what it points to";
    }
    // The link's target is a real folder outside the pack: if either function followed the link,
    // or created through it, outside would no longer be empty.
    const fs::path outside = root() / "outside";
    fs::create_directories(outside);
    // ALLOW_UNPRIVILEGED_CREATE lets the link be made without administrator rights when developer
    // mode is on.
    ASSERT_TRUE(::CreateSymbolicLinkW((root() / "maps").c_str(), outside.c_str(),
                                      SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE));
    auto pack = open_folder(root());
    ASSERT_TRUE(pack);
    // Both the plain open and the make-if-missing variant must refuse, and the second must not
    // create "maps" through the link.
    for (const auto& open : {open_or_make_folder_in, open_folder_in}) {
        const auto through = open(*pack, "maps");
        ASSERT_FALSE(through);
        EXPECT_EQ(through.error(), static_cast<Error>(kStoppedOnLink));
    }
    EXPECT_EQ(assets::io_error(kStoppedOnLink, "maps").text(), "io: lien symbolique ou jonction refusé (maps)");
    EXPECT_TRUE(fs::is_empty(outside));
}

TEST_F(WindowsFiles, PathsBeyondTheOldLengthLimitWork) {
    auto current = open_folder(root());
    ASSERT_TRUE(current);
    Folder folder = std::move(current).value();
    // Twelve levels of 40-character names plus separators add 12 × 41 = 492 characters to root, so
    // every call below works only with long paths.
    for (int level = 0; level < 12; ++level) {
        auto next = open_or_make_folder_in(folder, std::string(40, static_cast<char>('a' + level)));
        ASSERT_TRUE(next) << level << ": " << describe(next.error());
        folder = std::move(next).value();
    }
    ASSERT_GT(folder.path.native().size(), 300U);
    // Creates, writes, flushes, closes and renames a part file in the order an install uses; the
    // accented name also checks that non-ASCII names survive.
    auto part = create_new_file_in(folder, "fichier é.bin.kestrova-part");
    ASSERT_TRUE(part);
    ASSERT_EQ(write_all(*part, "data", 4), 0);
    ASSERT_EQ(flush_before_install(*part), 0);
    ASSERT_EQ(part->close_checked(), 0);
    ASSERT_EQ(rename_in(folder, "fichier é.bin.kestrova-part", "fichier é.bin"), 0);
    const auto info = status_in(folder, "fichier é.bin", false);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->kind, Status::Kind::Regular);
    EXPECT_EQ(info->size, 4U);
}

TEST_F(WindowsFiles, AFileTheGameHoldsOpenIsLeftWholeWithAClearText) {
    auto folder = open_folder(root());
    ASSERT_TRUE(folder);
    std::ofstream(root() / "map.pak") << "old";
    std::ofstream(root() / "map.pak.kestrova-part") << "new";
    // How a running game holds its files: no one may delete or replace them.
    HANDLE game = ::CreateFileW((root() / "map.pak").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(game, INVALID_HANDLE_VALUE);
    // The game's handle lacks FILE_SHARE_DELETE, so replacing map.pak must fail; the handle is
    // closed at once so the retry below is unhindered.
    const Error refused = rename_in(*folder, "map.pak.kestrova-part", "map.pak");
    ::CloseHandle(game);
    ASSERT_NE(refused, 0);
    const std::string text = assets::io_error(refused, "map.pak").text();
    EXPECT_TRUE(text.find("utilisé par un autre programme") != std::string::npos) << text;
    {
        // A refused rename leaves the old content whole, with no partial replacement.
        std::ifstream kept(root() / "map.pak");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "old");
    }
    // The part file is still there after the refusal, so a retry succeeds once the holder lets go.
    EXPECT_EQ(rename_in(*folder, "map.pak.kestrova-part", "map.pak"), 0) << "the next run replaces it";
}

TEST_F(WindowsFiles, APartFileIsNeverOpenedOverAnExistingName) {
    auto folder = open_folder(root());
    ASSERT_TRUE(folder);
    std::ofstream(root() / "theirs.kestrova-part") << "another run's";
    // It must fail with ERROR_FILE_EXISTS rather than truncate a part file another run may still
    // be writing.
    const auto created = create_new_file_in(*folder, "theirs.kestrova-part");
    ASSERT_FALSE(created);
    EXPECT_EQ(created.error(), static_cast<Error>(ERROR_FILE_EXISTS));
}

TEST_F(WindowsFiles, ALockExcludesEveryOtherHolder) {
    // Two handles on one file within one process: the second's refusal shows the lock belongs to a
    // handle, not to the process.
    auto first = open_for_writing(root() / "run.lock");
    auto second = open_for_writing(root() / "run.lock");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(try_lock(*first).value(), true);
    EXPECT_EQ(try_lock(*second).value(), false);
    // Resetting the first holder releases its lock, after which the second can take it.
    first->reset();
    EXPECT_EQ(try_lock(*second).value(), true);
}

} // namespace
} // namespace kestrova::files
