// Position memory of the main window: ".window-state.json", a JSON object keyed
// by window label. Only the position is recorded and applied.
#pragma once

#include "common/result.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kestrova {

inline constexpr const char* window_state_file_name = ".window-state.json";

struct Position {
    int x;
    int y;
    bool operator==(const Position&) const = default;
};

// In the roaming application-data folder (Linux: $XDG_CONFIG_HOME/com.kestrova.launcher);
// nothing when the system cannot say where that is.
std::optional<std::filesystem::path> window_state_path();

// The position stored for `label`, if the text holds a usable one.
std::optional<Position> stored_position(std::string_view text, std::string_view label);

// The file's text with `label`'s position replaced; other windows and fields
// are kept as they were, a broken file is started afresh.
std::string with_position(std::string_view text, std::string_view label, Position position);

std::optional<Position> load_window_position(const std::filesystem::path& file, std::string_view label);
Result<void, std::string> save_window_position(const std::filesystem::path& file, std::string_view label,
                                               Position position);

} // namespace kestrova
