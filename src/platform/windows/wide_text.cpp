/*
 * Converts text between UTF-8 and UTF-16 in the windows namespace, where the plain names replace
 * invalid sequences and the _exact names refuse them; both go through a sizing call and a filling
 * call. Error codes become the system's message in UTF-8.
 */
#include "platform/windows/wide_text.hpp"

#include <climits>
#include <windows.h>

namespace kestrova::windows {
namespace {

std::optional<std::wstring> to_utf16(std::string_view text, DWORD flags) {
    if (text.empty()) {
        return std::wstring();
    }
    // The lengths go to the conversion functions as int; anything larger gives nothing.
    if (text.size() > INT_MAX) {
        return std::nullopt;
    }
    const int length = static_cast<int>(text.size());
    const int size = ::MultiByteToWideChar(CP_UTF8, flags, text.data(), length, nullptr, 0);
    // Empty input was answered above, so a zero here always means failure, including invalid text
    // under the strict flags.
    if (size <= 0) {
        return std::nullopt;
    }
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, flags, text.data(), length, wide.data(), size);
    return wide;
}

std::optional<std::string> to_utf8(std::wstring_view text, DWORD flags) {
    if (text.empty()) {
        return std::string();
    }
    if (text.size() > INT_MAX) {
        return std::nullopt;
    }
    const int length = static_cast<int>(text.size());
    const int size = ::WideCharToMultiByte(CP_UTF8, flags, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) {
        return std::nullopt;
    }
    std::string utf8(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, flags, text.data(), length, utf8.data(), size, nullptr, nullptr);
    return utf8;
}

} // namespace

std::wstring widen(std::string_view text) {
    // No flags, so invalid bytes become U+FFFD; an oversize input falls back to an empty string.
    return to_utf16(text, 0).value_or(std::wstring());
}

std::string narrow(std::wstring_view text) {
    return to_utf8(text, 0).value_or(std::string());
}

std::optional<std::wstring> widen_exact(std::string_view text) {
    return to_utf16(text, MB_ERR_INVALID_CHARS);
}

std::optional<std::string> narrow_exact(std::wstring_view text) {
    return to_utf8(text, WC_ERR_INVALID_CHARS);
}

std::string error_message(unsigned long code) {
    wchar_t* buffer = nullptr;
    // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate the text and store its address
    // through the pointer passed, hence the cast of &buffer and the LocalFree once the text is
    // copied.
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                              FORMAT_MESSAGE_IGNORE_INSERTS,
                                          nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length > 0 ? std::wstring(buffer, length) : std::wstring();
    ::LocalFree(buffer);
    // Drops the line break, spaces and final period the system appends, e.g. "The operation
    // completed successfully.\r\n" loses its last three characters.
    while (!text.empty() &&
           (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' || text.back() == L'.')) {
        text.pop_back();
    }
    if (text.empty()) {
        return "error " + std::to_string(code);
    }
    return narrow(text);
}

} // namespace kestrova::windows
