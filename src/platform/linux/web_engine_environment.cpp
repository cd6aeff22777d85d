/*
 * Sets the variable, keeping any value already in the environment.
 */
#include "platform/linux/web_engine_environment.hpp"

#include <cstdlib>

namespace kestrova::platform {

void set_web_engine_environment() { setenv(web_engine_setting.name, web_engine_setting.value, 0); }

} // namespace kestrova::platform
