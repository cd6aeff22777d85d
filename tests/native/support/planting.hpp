// What an attacker or another program leaves in a folder, made the way this
// system allows: a symbolic link, a named pipe.
#pragma once

#include <filesystem>

namespace kestrova::testing {

// A symbolic link at `at` to `target` (a folder link when `target` is a folder).
void plant_link(const std::filesystem::path& target, const std::filesystem::path& at);

// Whether a link planted here is seen as a link by a program of this system.
// Wine shows a Windows program its links as what they point to, so what a
// link must not do can only be shown where links are seen.
bool links_are_visible();

// Whether the file system holds named pipes (Windows' live elsewhere).
bool file_system_has_pipes();
// A named pipe at `at`, where the file system holds them.
void plant_pipe(const std::filesystem::path& at);

} // namespace kestrova::testing
