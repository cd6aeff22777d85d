#include "platform/linux/gio_url_opener.hpp"

#include <gio/gio.h>

namespace kestrova::platform {

Result<void, std::string> GioUrlOpener::open(const std::string& url) {
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
        std::string message = error != nullptr ? error->message : "no handler";
        g_clear_error(&error);
        return fail(message);
    }
    return {};
}

} // namespace kestrova::platform
