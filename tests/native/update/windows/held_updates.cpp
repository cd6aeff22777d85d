#include "update/held_updates.hpp"

#include "platform/known_folders.hpp"

#include <filesystem>

namespace kestrova::update {

// The sealed files live in the user's updates folder until they are released.
bool update_files_held() {
    auto local = platform::app_folder(platform::KnownFolder::LocalData);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(*local / "updates", ec)) {
        (void)entry;
        return true;
    }
    return false;
}

} // namespace kestrova::update
