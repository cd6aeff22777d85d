/*
 * Defines platform_target, the release target name for Linux x86-64 builds.
 */
#include "update/release_manifest.hpp"

namespace kestrova::update {

const char* const platform_target = "linux-x86_64";

} // namespace kestrova::update
