// Sizing the main window to its monitor: pure arithmetic shared by every
// system's window.
#pragma once

#include "lib/window_state.hpp"

#include <optional>

namespace kestrova {

struct Size {
    int width;
    int height;
    bool operator==(const Size&) const = default;
};

// A monitor's work area: the screen less the taskbar or panels.
struct WorkArea {
    int x;
    int y;
    int width;
    int height;
};

// The size a window must take to fit the work area, or nothing when it fits.
std::optional<Size> fitted_size(Size window, Size work_area);

// Where a window of `size` sits centred on `area`.
Position centred_in(Size size, WorkArea area);

} // namespace kestrova
