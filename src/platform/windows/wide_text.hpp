// UTF-8 text to and from the system's UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace kestrova::windows {

std::wstring widen(std::string_view text);
// Unpaired surrogates become U+FFFD.
std::string narrow(std::wstring_view text);

} // namespace kestrova::windows
