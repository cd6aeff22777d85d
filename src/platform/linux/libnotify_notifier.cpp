#include "platform/linux/libnotify_notifier.hpp"

#include "config/app_config.hpp"

#include <libnotify/notify.h>

namespace kestrova::platform {
namespace {

// Notification servers read the body as markup (and some the title too): the
// page's texts reach them escaped, shown as written.
std::string escaped(const std::string& text) {
    gchar* markup = g_markup_escape_text(text.c_str(), static_cast<gssize>(text.size()));
    std::string out(markup);
    g_free(markup);
    return out;
}

} // namespace

LibnotifyNotifier::LibnotifyNotifier() { notify_init(config::product_name); }

LibnotifyNotifier::~LibnotifyNotifier() { notify_uninit(); }

Result<void, std::string> LibnotifyNotifier::show(const std::string& title, const std::string& body,
                                                  std::function<void()> clicked) {
    NotifyNotification* notification = notify_notification_new(escaped(title).c_str(), escaped(body).c_str(), config::identifier);
    notify_notification_set_app_name(notification, config::product_name);
    if (clicked) {
        auto* action = new std::function<void()>(std::move(clicked));
        notify_notification_add_action(
            notification, "default", "Ouvrir",
            [](NotifyNotification*, char*, gpointer data) { (*static_cast<std::function<void()>*>(data))(); }, action,
            [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    }
    // The notification object stays alive until the server closes it, so that
    // its action can still arrive.
    g_signal_connect(notification, "closed", G_CALLBACK(+[](NotifyNotification* n, gpointer) { g_object_unref(n); }),
                     nullptr);
    GError* error = nullptr;
    if (!notify_notification_show(notification, &error)) {
        std::string message = error != nullptr ? error->message : "notification server unavailable";
        g_clear_error(&error);
        g_object_unref(notification);
        return fail(message);
    }
    return {};
}

} // namespace kestrova::platform
