/*
 * Plants a symbolic link through std::filesystem and a named pipe through mkfifo, throwing on
 * failure, since this file system holds both.
 */
#include "support/planting.hpp"

#include <stdexcept>
#include <sys/stat.h>

namespace kestrova::testing {

void plant_link(const std::filesystem::path& target, const std::filesystem::path& at) {
    std::filesystem::create_symlink(target, at);
}

bool file_system_has_pipes() { return true; }

void plant_pipe(const std::filesystem::path& at) {
    if (::mkfifo(at.c_str(), 0644) != 0) {
        throw std::runtime_error("mkfifo failed: " + at.string());
    }
}

} // namespace kestrova::testing
