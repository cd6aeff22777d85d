/*
 * Clamps a window's size to a work area and centres a size within an area.
 */
#include "lib/window_fit.hpp"

#include <algorithm>

namespace kestrova {

std::optional<Size> fitted_size(Size window, Size work_area) {
    if (window.width <= work_area.width && window.height <= work_area.height) {
        return std::nullopt;
    }
    // Each side is clamped on its own: 2000x800 in 1920x1040 becomes 1920x800.
    return Size{std::min(window.width, work_area.width), std::min(window.height, work_area.height)};
}

Position centred_in(Size size, WorkArea area) {
    return {area.x + (area.width - size.width) / 2, area.y + (area.height - size.height) / 2};
}

} // namespace kestrova
