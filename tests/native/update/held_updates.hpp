// Whether a downloaded update is still held somewhere by this process.
#pragma once

namespace kestrova::update {

bool update_files_held();

} // namespace kestrova::update
