/*
 * Checks that the exact UTF-8 and UTF-16 conversions round-trip, that they refuse malformed input
 * in either direction, that the lenient narrow substitutes instead of dropping, and that
 * error_message returns one-line system text with a numeric fallback.
 */
#include "platform/windows/wide_text.hpp"

#include <gtest/gtest.h>
#include <windows.h>

namespace kestrova::platform {
namespace {

// The empty pair and the pair with an embedded null show that lengths come from the string objects
// rather than a terminator, so nothing after the null is cut off.
TEST(Wide, ConvertsBothWaysAndRefusesWhatIsNotUnicode) {
    const std::pair<std::string, std::wstring> pairs[] = {
        {"", L""},
        {"kestrova", L"kestrova"},
        {"Léa € \xF0\x9F\x98\x80", L"Léa € \U0001F600"},
        {std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
    };
    for (const auto& [utf8, utf16] : pairs) {
        EXPECT_EQ(windows::widen_exact(utf8), utf16);
        EXPECT_EQ(windows::narrow_exact(utf16), utf8);
    }
    for (const std::string bad : {"\xC3", "a\xC3(", "\xED\xA0\x80", "\xFF"}) {
        EXPECT_FALSE(windows::widen_exact(bad)) << bad;
    }
    // A lone high surrogate and a trailing lone low surrogate both fail narrow_exact, while narrow
    // puts its replacement bytes at the bad unit's own index.
    for (const std::wstring& bad : {std::wstring(1, wchar_t(0xD800)), std::wstring(L"a") + wchar_t(0xDC00)}) {
        EXPECT_FALSE(windows::narrow_exact(bad));
        EXPECT_EQ(windows::narrow(bad).find("\xEF\xBF\xBD"), bad.size() - 1) << "replaced, not dropped";
    }
}

TEST(Wide, ErrorMessagesComeFromTheSystem) {
    const std::string denied = windows::error_message(ERROR_ACCESS_DENIED);
    // Access denied must yield system wording rather than the numeric fallback, and trailing CR or
    // LF must be stripped so the text stays on one line.
    EXPECT_NE(denied, "error 5");
    EXPECT_EQ(denied.find_first_of("\r\n"), std::string::npos) << denied;
    // A code the system has no text for falls back to "error " followed by the code in decimal,
    // here 0x7FFFFFF0 as 2147483632.
    EXPECT_EQ(windows::error_message(0x7FFFFFF0).find("error 2147483632"), 0u);
}

} // namespace
} // namespace kestrova::platform
