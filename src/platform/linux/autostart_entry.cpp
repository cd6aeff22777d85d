/*
 * Keeps the Linux autostart entry as a desktop file: enable writes it, disable deletes it, and
 * is_enabled reads it back with GLib's key-file parser, honouring the switches a desktop's
 * start-up settings may write into it.
 */
#include "config/app_config.hpp"
#include "platform/autostart.hpp"
#include "platform/linux/desktop_exec_quote.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <glib.h>

namespace kestrova::platform {

// g_get_user_config_dir gives $XDG_CONFIG_HOME, or ~/.config when that is unset.
std::string Autostart::default_location() {
    return (std::filesystem::path(g_get_user_config_dir()) / "autostart" /
            (std::string(config::identifier) + ".desktop"))
        .string();
}

Result<void, std::string> Autostart::enable() const {
    auto exec = desktop_exec_quote(executable_);
    // A path that cannot be quoted for Exec stops here, before any file or folder is touched.
    if (!exec) {
        return fail(exec.error());
    }
    std::string command = *exec + " --autostart";
    const std::filesystem::path entry(location_);
    std::error_code ec;
    // The autostart folder may not exist yet on a fresh profile.
    std::filesystem::create_directories(entry.parent_path(), ec);
    if (ec) {
        return fail(entry.parent_path().string() + ": " + ec.message());
    }
    // Any earlier entry is replaced whole; the flush below makes a write failure show in the
    // stream state before it is checked.
    std::ofstream out(entry, std::ios::trunc);
    out << "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" << config::product_name << "\n"
           "Exec=" << command << "\n"
           "Icon=" << config::identifier << "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
    out.flush();
    if (!out) {
        return fail(entry.string() + ": " + std::strerror(errno));
    }
    return {};
}

Result<void, std::string> Autostart::disable() const {
    const std::filesystem::path entry(location_);
    std::error_code ec;
    // Removing an entry that is already absent is not an error, so disabling twice succeeds.
    std::filesystem::remove(entry, ec);
    if (ec) {
        return fail(entry.string() + ": " + ec.message());
    }
    return {};
}

Result<bool, std::string> Autostart::is_enabled() const {
    GKeyFile* file = g_key_file_new();
    GError* error = nullptr;
    bool loaded = g_key_file_load_from_file(file, location_.c_str(), G_KEY_FILE_NONE, &error);
    if (!loaded) {
        bool missing = g_error_matches(error, G_FILE_ERROR, G_FILE_ERROR_NOENT);
        std::string message = error->message;
        g_error_free(error);
        g_key_file_free(file);
        // A missing file means not enabled; any other read or parse error is reported with its
        // path.
        if (missing) {
            return false;
        }
        return fail(location_ + ": " + message);
    }
    // A key that is absent or not a boolean takes its fallback, so an entry without these keys
    // counts as on.
    auto flag = [&](const char* key, bool fallback) {
        GError* e = nullptr;
        gboolean value = g_key_file_get_boolean(file, G_KEY_FILE_DESKTOP_GROUP, key, &e);
        if (e != nullptr) {
            g_error_free(e);
            return fallback;
        }
        return value != FALSE;
    };
    bool switched_off = flag("Hidden", false) || !flag("X-GNOME-Autostart-enabled", true);
    g_key_file_free(file);
    return !switched_off;
}

} // namespace kestrova::platform
