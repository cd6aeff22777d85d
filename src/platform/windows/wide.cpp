/*
 * Converts text between UTF-8 and UTF-16 with the Windows code-page functions, in a strict form
 * that answers nothing for invalid input and a lossy form that replaces bad sequences, and turns
 * system error codes into trimmed UTF-8 messages. Each direction makes a sizing call and then
 * fills a buffer of exactly that size.
 */
#include "platform/windows/wide.hpp"

#include <climits>
#include <windows.h>

namespace kestrova::platform {
namespace {

std::optional<std::wstring> to_utf16(std::string_view utf8, DWORD flags) {
    if (utf8.empty()) {
        return std::wstring();
    }
    // The conversion functions take an int length, so longer input is refused rather than cut
    // short.
    if (utf8.size() > INT_MAX) {
        return std::nullopt;
    }
    const int length = static_cast<int>(utf8.size());
    // With an explicit length no terminating NUL is counted, so the result has none while embedded
    // NULs are kept; under MB_ERR_INVALID_CHARS a bad sequence makes this return 0.
    const int units = MultiByteToWideChar(CP_UTF8, flags, utf8.data(), length, nullptr, 0);
    if (units <= 0) {
        return std::nullopt;
    }
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, flags, utf8.data(), length, wide.data(), units);
    return wide;
}

std::optional<std::string> to_utf8(std::wstring_view utf16, DWORD flags) {
    if (utf16.empty()) {
        return std::string();
    }
    if (utf16.size() > INT_MAX) {
        return std::nullopt;
    }
    const int length = static_cast<int>(utf16.size());
    const int bytes = WideCharToMultiByte(CP_UTF8, flags, utf16.data(), length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) {
        return std::nullopt;
    }
    std::string narrow(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, flags, utf16.data(), length, narrow.data(), bytes, nullptr, nullptr);
    return narrow;
}

} // namespace

std::optional<std::wstring> widen(std::string_view utf8) {
    return to_utf16(utf8, MB_ERR_INVALID_CHARS);
}

std::optional<std::string> narrow(std::wstring_view utf16) {
    return to_utf8(utf16, WC_ERR_INVALID_CHARS);
}

std::wstring widen_lossy(std::string_view utf8) {
    // Falls back to an empty string when the conversion fails, such as for input longer than
    // INT_MAX.
    return to_utf16(utf8, 0).value_or(std::wstring());
}

std::string narrow_lossy(std::wstring_view utf16) {
    return to_utf8(utf16, 0).value_or(std::string());
}

std::string windows_error_message(unsigned long code) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length > 0 ? std::wstring(buffer, length) : std::wstring();
    LocalFree(buffer);
    // Strips the trailing line break and final period of the system text, e.g. "Access is
    // denied.\r\n" becomes "Access is denied".
    while (!text.empty() &&
           (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' || text.back() == L'.')) {
        text.pop_back();
    }
    if (text.empty()) {
        return "error " + std::to_string(code);
    }
    return narrow_lossy(text);
}

} // namespace kestrova::platform
