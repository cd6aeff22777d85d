// UTF-8 (the launcher's strings) to and from UTF-16 (the Windows API's).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrova::platform {

// Nothing when the input is not valid UTF-8 / UTF-16 (a lone surrogate):
// nothing is ever replaced silently.
std::optional<std::wstring> widen(std::string_view utf8);
std::optional<std::string> narrow(std::wstring_view utf16);

// For text known to be valid, such as constants and paths the system gave:
// invalid sequences become U+FFFD.
std::wstring widen_lossy(std::string_view utf8);
std::string narrow_lossy(std::wstring_view utf16);

// The system's message for an error code (GetLastError, LSTATUS), in UTF-8,
// without its trailing line break; "error N" when the system has none.
std::string windows_error_message(unsigned long code);

} // namespace kestrova::platform
