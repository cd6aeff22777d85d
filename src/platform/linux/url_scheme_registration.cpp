/*
 * Registers the launcher as the current user's handler for a URL scheme. It writes a hidden
 * desktop entry into the user's applications folder, with the executable quoted for its Exec line,
 * then makes that entry the default application for the scheme's x-scheme-handler type through
 * GIO.
 */
#include "platform/url_scheme_registration.hpp"

#include "common/atomic_file.hpp"
#include "config/app_config.hpp"
#include "platform/linux/desktop_exec_quote.hpp"
#include "platform/linux/gobject_ptr.hpp"

#include <algorithm>
#include <filesystem>
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

namespace kestrova::platform {
namespace {

// For scheme "s" the name is "<identifier>.s-handler.desktop": one file per scheme, so a new
// registration replaces the old entry.
std::string handler_file_name(const std::string& scheme) {
    return std::string(config::identifier) + "." + scheme + "-handler.desktop";
}

} // namespace

// Wraps the path in double quotes for an Exec line: /opt/a$b becomes "/opt/a\$b", each backslash
// becomes four, and % is doubled so it is not read as a field code. A control character fails, as
// nothing in the quoting can carry it.
Result<std::string, std::string> desktop_exec_quote(const std::string& executable) {
    std::string quoted = "\"";
    for (char c : executable) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            return fail("the executable path holds a control character: " + executable);
        }
        switch (c) {
        case '"':
        case '`':
        case '$':
            quoted += '\\';
            quoted += c;
            break;
        case '\\':
            // Escaped once for the quoting, and each backslash once more
            // because Exec is a string value.
            quoted += "\\\\\\\\";
            break;
        case '%':
            quoted += "%%";
            break;
        default:
            quoted += c;
        }
    }
    quoted += '"';
    return quoted;
}

Result<void, std::string> register_url_scheme(const std::string& scheme, const std::string& executable) {
    auto exec = desktop_exec_quote(executable);
    if (!exec) {
        return fail(exec.error());
    }
    const std::filesystem::path applications = std::filesystem::path(g_get_user_data_dir()) / "applications";
    const auto path = applications / handler_file_name(scheme);
    // %u after the quoted executable is where the desktop puts the clicked URL.
    const std::string entry = "[Desktop Entry]\n"
                              "Type=Application\n"
                              "Name=" + std::string(config::product_name) + "\n"
                              "Exec=" + *exec + " %u\n"
                              "Icon=" + std::string(config::identifier) + "\n"
                              "Terminal=false\n"
                              "NoDisplay=true\n"
                              "MimeType=x-scheme-handler/" + scheme + ";\n";
    if (auto written = write_file_atomically(path, entry); !written) {
        return written;
    }

    // Reading the written file back gives the app info GIO can make the default; an entry that
    // cannot be parsed is an error.
    GObjectPtr<GDesktopAppInfo> info(g_desktop_app_info_new_from_filename(path.c_str()));
    if (!info) {
        return fail(path.string() + ": unreadable desktop entry");
    }
    GError* error = nullptr;
    const std::string content_type = "x-scheme-handler/" + scheme;
    if (!g_app_info_set_as_default_for_type(G_APP_INFO(info.get()), content_type.c_str(), &error)) {
        std::string message = error != nullptr ? error->message : "cannot set the default handler";
        g_clear_error(&error);
        return fail(message);
    }
    return {};
}

} // namespace kestrova::platform
