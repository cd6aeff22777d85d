/*
 * Checks register_url_scheme under HKEY_CURRENT_USER with a scheme made unique by the process id,
 * reading the stored values back through read_value and deleting the whole key after each test.
 * The test registers two executables in turn and expects only the second in the icon and command
 * values.
 */
#include "platform/url_scheme_registration.hpp"
#include "registry_test_support.hpp"

#include <gtest/gtest.h>

namespace kestrova::platform {
namespace {

using test::read_value;

// A scheme of its own, so the launcher's registration is left alone.
class SchemeRegistration : public ::testing::Test {
  protected:
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, key_.c_str()); }

    // Reports a missing value as a test failure and returns empty text, so the comparisons after
    // it fail without dereferencing an empty optional.
    std::wstring text(const std::wstring& key, const wchar_t* name) {
        auto value = read_value(key, name);
        if (!value) {
            ADD_FAILURE() << "missing value under " << std::string(key.begin(), key.end());
            return L"";
        }
        EXPECT_EQ(value->type, static_cast<DWORD>(REG_SZ));
        return value->text();
    }

    std::string scheme_ = "kestrova-test" + std::to_string(GetCurrentProcessId());
    // Widened byte by byte, which works because the scheme text is plain ASCII.
    std::wstring key_ = L"Software\\Classes\\" + std::wstring(scheme_.begin(), scheme_.end());
};

TEST_F(SchemeRegistration, WritesTheHandlerUnderTheUsersClassesAndFollowsTheLastExecutable) {
    ASSERT_TRUE(register_url_scheme(scheme_, "C:\\Program Files\\Kestrova\\ancien.exe"));
    // The UTF-8 path with a non-ASCII letter must be stored as the same text in UTF-16.
    const std::string executable = "C:\\Users\\Léa\\Jeux\\Kestrova Launcher\\kestrova-launcher.exe";
    const std::wstring wide = L"C:\\Users\\Léa\\Jeux\\Kestrova Launcher\\kestrova-launcher.exe";
    auto registered = register_url_scheme(scheme_, executable);
    ASSERT_TRUE(registered) << registered.error();

    EXPECT_EQ(text(key_, nullptr), L"URL:" + std::wstring(scheme_.begin(), scheme_.end()) + L" protocol");
    EXPECT_EQ(text(key_, L"URL Protocol"), L"");
    EXPECT_EQ(text(key_ + L"\\DefaultIcon", nullptr), wide + L",0");
    EXPECT_EQ(text(key_ + L"\\shell\\open\\command", nullptr), L"\"" + wide + L"\" \"%1\"");
}

} // namespace
} // namespace kestrova::platform
