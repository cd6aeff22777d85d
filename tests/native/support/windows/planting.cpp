/*
 * Plants links with CreateSymbolicLinkW, throwing with the system error code on failure; named
 * pipes are never made here, and asking for one throws.
 */
#include "support/planting.hpp"

#include <stdexcept>
#include <windows.h>

namespace kestrova::testing {

void plant_link(const std::filesystem::path& target, const std::filesystem::path& at) {
    DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    // The directory flag depends on the target, so a folder target must already exist for a folder
    // link to be made.
    if (std::filesystem::is_directory(target)) {
        flags |= SYMBOLIC_LINK_FLAG_DIRECTORY;
    }
    if (!::CreateSymbolicLinkW(at.c_str(), target.c_str(), flags)) {
        throw std::runtime_error("CreateSymbolicLinkW failed: " + std::to_string(::GetLastError()));
    }
}

bool file_system_has_pipes() { return false; }

void plant_pipe(const std::filesystem::path& at) {
    throw std::logic_error("no named pipes in this file system: " + at.string());
}

} // namespace kestrova::testing
