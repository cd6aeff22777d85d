// The system's file dialog (IFileOpenDialog) for one existing file or folder.
#pragma once

#include "lib/window_controls.hpp"

#include <windows.h>

namespace kestrova::windows {

// Modal on `owner`; returns once the player has answered. Needs the calling
// thread to be, or become, a single-threaded COM apartment.
PathChoice pick_path(HWND owner, const PathRequest& request);

} // namespace kestrova::windows
