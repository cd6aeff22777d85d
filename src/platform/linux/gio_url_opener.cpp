#include "platform/linux/gio_url_opener.hpp"

#include "platform/linux/gobject_ptr.hpp"
#include "platform/linux/web_engine_environment.hpp"

#include <gio/gio.h>

namespace kestrova::platform {

Result<void, std::string> GioUrlOpener::open(const std::string& url) {
    // The opened program gets the launcher's environment without the setting
    // meant for the launcher's own web processes.
    GObjectPtr<GAppLaunchContext> context(g_app_launch_context_new());
    g_app_launch_context_unsetenv(context.get(), web_engine_setting.name);
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(url.c_str(), context.get(), &error)) {
        std::string message = error != nullptr ? error->message : "no handler";
        g_clear_error(&error);
        return fail(message);
    }
    return {};
}

} // namespace kestrova::platform
