// The page's confirm() as the system's own question box.
#pragma once

#include <windows.h>

#include <string>

namespace kestrova::windows {

// OK / Cancel with the question icon, modal on `owner` (on the whole thread
// when there is none); true when the player chose OK. Returns once answered.
// The Linux side titles it with the product name.
bool ask_to_confirm(HWND owner, const std::string& title, const std::string& message);

} // namespace kestrova::windows
