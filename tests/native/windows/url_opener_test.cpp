/*
 * Checks ShellUrlOpener by handing it real URLs. The fixture registers a scheme whose open command
 * runs opener_probe from the test program's folder, which writes the URL it gets into a
 * per-process temporary file. Registration is tried under HKEY_LOCAL_MACHINE first and falls back
 * to HKEY_CURRENT_USER when that write fails, and TearDown deletes the key under whichever root
 * was used. The other tests need no handler: one uses an unregistered scheme, the other an address
 * that is not valid UTF-8.
 */
#include "platform/windows/shell_url_opener.hpp"
#include "platform/windows/wide_text.hpp"
#include "process_support.hpp"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

namespace kestrova::platform {
namespace {

namespace fs = std::filesystem;

// A scheme handled by opener_probe, which writes the link it was given to a
// file. Registered machine-wide where the test may (Wine looks handlers up
// only there), else for the current user (Windows without elevation).
class OpenedProgram : public testing::Test {
  protected:
    void SetUp() override {
        fs::remove(output_);
        // A failed first write switches the root before any further write, so every key of the
        // scheme lands under the same root.
        if (!set(key_, nullptr, L"URL:Kestrova opener probe")) {
            root_ = HKEY_CURRENT_USER;
        }
        const std::wstring command = test::quote_argument(test::own_folder() + L"\\opener_probe.exe") + L" " +
                                     test::quote_argument(output_.wstring()) + L" \"%1\"";
        ASSERT_TRUE(set(key_, nullptr, L"URL:Kestrova opener probe"));
        ASSERT_TRUE(set(key_, L"URL Protocol", L""));
        ASSERT_TRUE(set(key_ + L"\\shell\\open\\command", nullptr, command));
    }

    void TearDown() override {
        RegDeleteTreeW(root_, key_.c_str());
        fs::remove(output_);
    }

    bool set(const std::wstring& key, const wchar_t* name, const std::wstring& value) {
        return RegSetKeyValueW(root_, key.c_str(), name, REG_SZ, value.c_str(),
                               static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    }

    std::string opened_url() {
        // Waits up to 200 times 50 ms, ten seconds, for the file to appear; a file that never
        // appears reads as empty text and fails the comparison.
        for (int i = 0; i < 200 && !fs::exists(output_); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100)); // written and closed
        std::ifstream in(output_, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    HKEY root_ = HKEY_LOCAL_MACHINE;
    const std::wstring key_ = L"Software\\Classes\\kestrova-opener-probe";
    const fs::path output_ =
        fs::temp_directory_path() / ("kestrova-opened-" + std::to_string(GetCurrentProcessId()));
};

TEST_F(OpenedProgram, GetsTheUrlAsGiven) {
    ShellUrlOpener opener;
    // The percent-encoded part must arrive unchanged, so no step on the way may decode it.
    const std::string url = "kestrova-opener-probe://rungame/42?name=L%C3%A9a";
    auto opened = opener.open(url);
    ASSERT_TRUE(opened) << opened.error();
    EXPECT_EQ(opened_url(), url);
}

TEST(ShellUrlOpener, ASchemeWithoutHandlerFailsWithTheSystemText) {
    ShellUrlOpener opener;
    auto opened = opener.open("kestrova-no-handler://x");
    ASSERT_FALSE(opened);
    // Windows finds no association; Wine takes an unknown scheme for a path.
    EXPECT_TRUE(opened.error() == windows::error_message(ERROR_NO_ASSOCIATION) ||
                opened.error() == windows::error_message(ERROR_PATH_NOT_FOUND))
        << opened.error();
}

TEST(ShellUrlOpener, AnAddressThatIsNotUtf8IsRefusedBeforeTheShell) {
    ShellUrlOpener opener;
    // A lead byte with no continuation byte after it makes the address invalid before any shell
    // call.
    auto opened = opener.open("kestrova-opener-probe://\xC3(");
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error(), "the address is not valid UTF-8");
}

} // namespace
} // namespace kestrova::platform
