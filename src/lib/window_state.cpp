/*
 * Remembered window positions live in a JSON object keyed by window label, each entry holding
 * integer "x" and "y". Loading reads the whole file and parses it leniently. Saving rereads the
 * current text, replaces only that label's coordinates and writes the result atomically, so other
 * labels survive.
 */
#include "lib/window_state.hpp"

#include "common/atomic_file.hpp"
#include "platform/known_folders.hpp"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

namespace kestrova {
namespace {

// Reads as long long so out-of-int values can be range-checked before narrowing; a float, string
// or value beyond one million rejects the whole position.
std::optional<int> coordinate(const nlohmann::json& entry, const char* key) {
    auto it = entry.find(key);
    if (it == entry.end() || !it->is_number_integer()) {
        return std::nullopt;
    }
    auto value = it->get<long long>();
    if (value < -1000000 || value > 1000000) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

} // namespace

std::optional<std::filesystem::path> window_state_path() {
    auto folder = platform::app_folder(platform::KnownFolder::RoamingData);
    if (!folder) {
        return std::nullopt;
    }
    return *folder / window_state_file_name;
}

std::optional<Position> stored_position(std::string_view text, std::string_view label) {
    // Parsed without exceptions: malformed text gives a discarded value, which is not an object,
    // so nothing is returned.
    auto state = nlohmann::json::parse(text, nullptr, false);
    if (!state.is_object()) {
        return std::nullopt;
    }
    auto entry = state.find(std::string(label));
    if (entry == state.end() || !entry->is_object()) {
        return std::nullopt;
    }
    auto x = coordinate(*entry, "x");
    auto y = coordinate(*entry, "y");
    if (!x || !y) {
        return std::nullopt;
    }
    return Position{*x, *y};
}

std::string with_position(std::string_view text, std::string_view label, Position position) {
    // The ordered variant keeps existing keys in their file order when dumped again.
    auto state = nlohmann::ordered_json::parse(text, nullptr, false);
    if (!state.is_object()) {
        state = nlohmann::ordered_json::object();
    }
    // The entry is created when missing; a non-object entry is replaced, while other fields of an
    // object entry stay.
    auto& entry = state[std::string(label)];
    if (!entry.is_object()) {
        entry = nlohmann::ordered_json::object();
    }
    entry["x"] = position.x;
    entry["y"] = position.y;
    return state.dump(2);
}

std::optional<Position> load_window_position(const std::filesystem::path& file, std::string_view label) {
    std::ifstream in(file);
    if (!in) {
        return std::nullopt;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return stored_position(text, label);
}

Result<void, std::string> save_window_position(const std::filesystem::path& file, std::string_view label,
                                               Position position) {
    std::string existing;
    // A missing or unreadable file leaves the text empty, which with_position turns into a fresh
    // object.
    if (std::ifstream in(file); in) {
        existing.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return write_file_atomically(file, with_position(existing, label, position));
}

} // namespace kestrova
