// Test double of the desktop's session services: a StatusNotifierWatcher (the
// tray host's registry) and a notification server. Prints one JSON line per
// call received, and "ready" once both names are owned. A line "invoke <id>
// <action>" on its input plays the user activating a notification's action.
#include <gio/gio.h>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>

namespace {

const char* introspection = R"(<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
  </interface>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  </interface>
</node>)";

guint next_id = 1;
int owned = 0;
GDBusConnection* bus = nullptr;

void print(const nlohmann::json& line) { std::cout << line.dump() << std::endl; }

void on_call(GDBusConnection*, const gchar* sender, const gchar*, const gchar* interface, const gchar* method,
             GVariant* parameters, GDBusMethodInvocation* invocation, gpointer) {
    std::string name = method;
    if (name == "RegisterStatusNotifierItem") {
        const gchar* item = nullptr;
        g_variant_get(parameters, "(&s)", &item);
        print({{"call", name}, {"sender", sender}, {"item", item}});
        g_dbus_method_invocation_return_value(invocation, nullptr);
    } else if (name == "RegisterStatusNotifierHost") {
        g_dbus_method_invocation_return_value(invocation, nullptr);
    } else if (name == "Notify") {
        const gchar *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
        guint32 replaces = 0;
        GVariantIter* actions = nullptr;
        GVariant* hints = nullptr;
        gint32 timeout = 0;
        g_variant_get(parameters, "(&su&s&s&sas@a{sv}i)", &app, &replaces, &icon, &summary, &body, &actions, &hints,
                      &timeout);
        nlohmann::json action_list = nlohmann::json::array();
        const gchar* action = nullptr;
        while (g_variant_iter_next(actions, "&s", &action)) {
            action_list.push_back(action);
        }
        g_variant_iter_free(actions);
        g_variant_unref(hints);
        guint id = next_id++;
        print({{"call", name}, {"id", id}, {"app", app}, {"summary", summary}, {"body", body}, {"actions", action_list}});
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
    } else if (name == "GetCapabilities") {
        const gchar* caps[] = {"actions", "body", nullptr};
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", caps));
    } else if (name == "GetServerInformation") {
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "fake", "kestrova", "1", "1.2"));
    } else {
        g_dbus_method_invocation_return_value(invocation, nullptr);
    }
    (void)interface;
}

GVariant* on_property(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property, GError**,
                      gpointer) {
    std::string name = property;
    if (name == "IsStatusNotifierHostRegistered") {
        return g_variant_new_boolean(TRUE);
    }
    if (name == "ProtocolVersion") {
        return g_variant_new_int32(0);
    }
    return g_variant_new_strv(nullptr, 0);
}

} // namespace

int main() {
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(introspection, nullptr);
    static const GDBusInterfaceVTable vtable = {on_call, on_property, nullptr, {}};
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    for (const char* bus_name : {"org.kde.StatusNotifierWatcher", "org.freedesktop.Notifications"}) {
        g_bus_own_name(
            G_BUS_TYPE_SESSION, bus_name, G_BUS_NAME_OWNER_FLAGS_NONE,
            [](GDBusConnection* connection, const gchar* name, gpointer data) {
                auto* info = static_cast<GDBusNodeInfo*>(data);
                bus = connection;
                bool watcher = std::string(name) == "org.kde.StatusNotifierWatcher";
                g_dbus_connection_register_object(connection,
                                                  watcher ? "/StatusNotifierWatcher" : "/org/freedesktop/Notifications",
                                                  info->interfaces[watcher ? 0 : 1], &vtable, nullptr, nullptr, nullptr);
            },
            [](GDBusConnection*, const gchar*, gpointer) {
                if (++owned == 2) {
                    print("ready");
                }
            },
            [](GDBusConnection*, const gchar* name, gpointer) {
                std::cerr << "cannot own " << name << std::endl;
                std::exit(1);
            },
            node, nullptr);
    }
    GIOChannel* input = g_io_channel_unix_new(0);
    g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), [](GIOChannel* channel, GIOCondition, gpointer) -> gboolean {
        gchar* line = nullptr;
        if (g_io_channel_read_line(channel, &line, nullptr, nullptr, nullptr) != G_IO_STATUS_NORMAL) {
            return G_SOURCE_REMOVE;
        }
        guint id = 0;
        char action[64] = {};
        if (bus != nullptr && std::sscanf(line, "invoke %u %63s", &id, action) == 2) {
            g_dbus_connection_emit_signal(bus, nullptr, "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                                          "ActionInvoked", g_variant_new("(us)", id, action), nullptr);
            print({{"call", "ActionInvoked"}, {"id", id}, {"action", action}});
        }
        g_free(line);
        return G_SOURCE_CONTINUE;
    }, nullptr);
    g_main_loop_run(loop);
    return 0;
}
