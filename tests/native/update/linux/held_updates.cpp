#include "update/held_updates.hpp"

#include <filesystem>
#include <string>

namespace kestrova::update {

// The sealed files are this process's in-memory files, named after the update.
bool update_files_held() {
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (std::filesystem::read_symlink(fd.path(), ec).string().find("kestrova-update") !=
            std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace kestrova::update
