// UTF-8 text to and from the system's UTF-16.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrova::windows {

// Invalid UTF-8 and unpaired surrogates become U+FFFD: for constants and for
// text the system gave.
std::wstring widen(std::string_view text);
std::string narrow(std::wstring_view text);

// Nothing when the text is not valid UTF-8 / holds an unpaired surrogate:
// where a replaced character would change what is stored or handed on.
std::optional<std::wstring> widen_exact(std::string_view text);
std::optional<std::string> narrow_exact(std::wstring_view text);

// The system's message for an error code (GetLastError, LSTATUS) in UTF-8,
// without its final line break; "error N" when the system has none.
std::string error_message(unsigned long code);

} // namespace kestrova::windows
