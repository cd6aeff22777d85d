// Temporary files ("*.kestrova-part") left in a pack by earlier runs that
// were killed before they could remove them.
#pragma once

#include <filesystem>

namespace kestrova::assets {

// Removes them from the pack folder and its subfolders, never stepping
// through a link. Best effort: a temporary that stays only wastes space, and
// the run's own temporaries are created exclusively anyway.
void remove_stale_parts(const std::filesystem::path& packDir);

} // namespace kestrova::assets
