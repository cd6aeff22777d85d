// The tray icon as a tray host sees it: a StatusNotifierWatcher owned on a
// second connection to the suite's own session bus, which also makes the
// host's calls. Needs a display for the popup menu.
#include "config/app_icon.hpp"
#include "platform/tray.hpp"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kestrova::platform {
namespace {

namespace fs = std::filesystem;

template <typename Predicate> bool pump_until(Predicate predicate, int timeout_ms = 5000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!predicate() && std::chrono::steady_clock::now() < deadline) {
        if (!g_main_context_iteration(nullptr, FALSE)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    return predicate();
}

void pump_for(int milliseconds) {
    pump_until([] { return false; }, milliseconds);
}

const char* watcher_xml = R"(<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
  </interface>
</node>)";

struct VariantUnref {
    void operator()(GVariant* v) const { g_variant_unref(v); }
};
using VariantPtr = std::unique_ptr<GVariant, VariantUnref>;

std::string print(const VariantPtr& value) {
    if (!value) {
        return "error";
    }
    gchar* printed = g_variant_print(value.get(), FALSE);
    std::string text = printed;
    g_free(printed);
    return text;
}

// Child `i` of a container, a boxed variant opened.
VariantPtr child(const VariantPtr& container, gsize i) {
    VariantPtr value(g_variant_get_child_value(container.get(), i));
    if (g_variant_is_of_type(value.get(), G_VARIANT_TYPE_VARIANT)) {
        value.reset(g_variant_get_variant(value.get()));
    }
    return value;
}

struct Registration {
    std::string sender;
    std::string service;
};

// The tray host's side: its watcher, owned and given up at will.
class Host {
  public:
    Host() {
        GError* error = nullptr;
        gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        bus_ = g_dbus_connection_new_for_address_sync(
            address,
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        g_free(address);
        EXPECT_NE(bus_, nullptr) << (error != nullptr ? error->message : "");
        g_clear_error(&error);
        node_ = g_dbus_node_info_new_for_xml(watcher_xml, nullptr);
    }
    ~Host() {
        stop_watcher();
        g_dbus_node_info_unref(node_);
        g_object_unref(bus_);
    }

    void start_watcher() {
        static const GDBusInterfaceVTable vtable = {
            [](GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar*, GVariant* parameters,
               GDBusMethodInvocation* invocation, gpointer self) {
                const gchar* service = nullptr;
                g_variant_get(parameters, "(&s)", &service);
                static_cast<Host*>(self)->registrations.push_back({sender, service});
                g_dbus_method_invocation_return_value(invocation, nullptr);
            },
            [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GError**,
               gpointer) -> GVariant* { return g_variant_new_boolean(TRUE); },
            nullptr,
            {}};
        object_ = g_dbus_connection_register_object(bus_, "/StatusNotifierWatcher", node_->interfaces[0], &vtable,
                                                    this, nullptr, nullptr);
        owned_ = false;
        own_ = g_bus_own_name_on_connection(
            bus_, "org.kde.StatusNotifierWatcher", G_BUS_NAME_OWNER_FLAGS_NONE,
            [](GDBusConnection*, const gchar*, gpointer self) { static_cast<Host*>(self)->owned_ = true; }, nullptr,
            this, nullptr);
        ASSERT_TRUE(pump_until([this] { return owned_; }));
    }

    void stop_watcher() {
        if (own_ != 0) {
            g_bus_unown_name(own_);
            g_dbus_connection_unregister_object(bus_, object_);
            own_ = 0;
            // Gone from the bus once the owner of its name is no one.
            pump_until([this] {
                return call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                            g_variant_new("(s)", "org.kde.StatusNotifierWatcher")) == "(false,)";
            });
        }
    }

    // Calls without blocking the main loop the tray answers on; the reply, or
    // nothing on an error.
    VariantPtr call_value(const std::string& destination, const std::string& path, const std::string& interface,
                          const std::string& method, GVariant* parameters) {
        struct Reply {
            bool done = false;
            VariantPtr value;
        } reply;
        g_dbus_connection_call(
            bus_, destination.c_str(), path.c_str(), interface.c_str(), method.c_str(), parameters, nullptr,
            G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
            [](GObject* bus, GAsyncResult* result, gpointer data) {
                auto* r = static_cast<Reply*>(data);
                r->value.reset(g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, nullptr));
                r->done = true;
            },
            &reply);
        EXPECT_TRUE(pump_until([&reply] { return reply.done; }));
        return std::move(reply.value);
    }

    // The same, printed ("error" on an error).
    std::string call(const std::string& destination, const std::string& path, const std::string& interface,
                     const std::string& method, GVariant* parameters) {
        return print(call_value(destination, path, interface, method, parameters));
    }

    std::vector<Registration> registrations;

  private:
    GDBusConnection* bus_ = nullptr;
    GDBusNodeInfo* node_ = nullptr;
    guint object_ = 0;
    guint own_ = 0;
    bool owned_ = false;
};

class TrayOnTheBus : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "needs a display";
    }

    void SetUp() override {
        fs::create_directories(icons_);
        const auto png = config::app_icon_png();
        std::ofstream(icons_ / "com.kestrova.launcher.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    void TearDown() override {
        tray_.reset();
        pump_for(50);
        fs::remove_all(icons_);
    }

    void create_tray() {
        auto tray = Tray::create(icons_.string(), "com.kestrova.launcher",
                                 {[this] { ++opened_; }, [this] { ++quit_; }});
        ASSERT_TRUE(tray) << tray.error();
        tray_ = std::move(tray).value();
    }

    // The registration of this process's tray, once the watcher has it.
    Registration registered() {
        const std::string self = g_dbus_connection_get_unique_name(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
        EXPECT_TRUE(pump_until([&] { return !host_.registrations.empty(); })) << "no registration";
        Registration r = host_.registrations.empty() ? Registration{} : host_.registrations.back();
        EXPECT_EQ(r.sender, self);
        return r;
    }

    std::string item(const std::string& method, GVariant* parameters) {
        return host_.call(item_service_, "/StatusNotifierItem", "org.kde.StatusNotifierItem", method, parameters);
    }
    VariantPtr property_value(const std::string& name) {
        return host_.call_value(item_service_, "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
                                g_variant_new("(ss)", "org.kde.StatusNotifierItem", name.c_str()));
    }
    std::string property(const std::string& name) { return print(property_value(name)); }

    fs::path icons_ = fs::temp_directory_path() / ("kestrova-tray-" + std::to_string(::getpid()));
    Host host_;
    std::unique_ptr<Tray> tray_;
    std::string item_service_;
    int opened_ = 0;
    int quit_ = 0;
};

TEST_F(TrayOnTheBus, RegistersUnderItsOwnNameAndDescribesItself) {
    host_.start_watcher();
    create_tray();
    const Registration r = registered();
    // The service registered is a name this process owns, as hosts resolve it.
    ASSERT_TRUE(r.service.starts_with("org.kde.StatusNotifierItem-" + std::to_string(::getpid()) + "-")) << r.service;
    EXPECT_EQ(host_.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetNameOwner",
                         g_variant_new("(s)", r.service.c_str())),
              "('" + r.sender + "',)");
    item_service_ = r.service;

    EXPECT_EQ(property("ToolTip"), "(<('', @a(iiay) [], 'Kestrova Launcher', '')>,)");
    EXPECT_EQ(property("Title"), "(<'Kestrova Launcher'>,)");
    EXPECT_EQ(property("Status"), "(<'Active'>,)");
    EXPECT_EQ(property("ItemIsMenu"), "(<false>,)");
    EXPECT_EQ(property("Menu"), "(<objectpath '/MenuBar'>,)");
    EXPECT_EQ(property("IconName"), "(<'com.kestrova.launcher'>,)");
    EXPECT_EQ(property("IconThemePath"), "(<'" + icons_.string() + "'>,)");

    // The application icon itself, 32 × 32, alpha first.
    GdkPixbuf* icon = gdk_pixbuf_new_from_file((icons_ / "com.kestrova.launcher.png").c_str(), nullptr);
    ASSERT_NE(icon, nullptr);
    ASSERT_TRUE(gdk_pixbuf_get_has_alpha(icon));
    const guint8* rgba = gdk_pixbuf_read_pixels(icon) + 16 * gdk_pixbuf_get_rowstride(icon) + 16 * 4;
    const std::vector<guint8> centre{rgba[3], rgba[0], rgba[1], rgba[2]};
    g_object_unref(icon);
    const VariantPtr reply = property_value("IconPixmap");
    ASSERT_TRUE(reply);
    const VariantPtr pixmaps = child(reply, 0);
    ASSERT_EQ(g_variant_n_children(pixmaps.get()), 1U);
    gint32 width = 0;
    gint32 height = 0;
    GVariant* bytes = nullptr;
    g_variant_get_child(pixmaps.get(), 0, "(ii@ay)", &width, &height, &bytes);
    gsize size = 0;
    const auto* argb = static_cast<const guint8*>(g_variant_get_fixed_array(bytes, &size, 1));
    EXPECT_EQ(width, 32);
    EXPECT_EQ(height, 32);
    ASSERT_EQ(size, 32U * 32U * 4U);
    EXPECT_EQ(std::vector<guint8>(argb + (16 * 32 + 16) * 4, argb + (16 * 32 + 16) * 4 + 4), centre);
    g_variant_unref(bytes);
}

TEST_F(TrayOnTheBus, RegistersWithEveryWatcherThatAppears) {
    create_tray();
    pump_for(300);
    EXPECT_TRUE(host_.registrations.empty());

    host_.start_watcher();
    const Registration first = registered();
    // The tray host restarts: its new watcher learns of the item too.
    host_.stop_watcher();
    host_.registrations.clear();
    host_.start_watcher();
    EXPECT_EQ(registered().service, first.service);
}

TEST_F(TrayOnTheBus, ALeftClickOpensTheWindowAndNothingElseDoes) {
    host_.start_watcher();
    create_tray();
    item_service_ = registered().service;

    EXPECT_EQ(item("SecondaryActivate", g_variant_new("(ii)", 10, 10)), "()");
    EXPECT_EQ(item("Scroll", g_variant_new("(is)", 120, "vertical")), "()");
    pump_for(50);
    EXPECT_EQ(opened_, 0);
    EXPECT_EQ(item("Activate", g_variant_new("(ii)", 10, 10)), "()");
    EXPECT_TRUE(pump_until([this] { return opened_ == 1; }));
    EXPECT_EQ(quit_, 0);
}

TEST_F(TrayOnTheBus, TheExportedMenuHasTheTwoItemsInOrder) {
    host_.start_watcher();
    create_tray();
    item_service_ = registered().service;
    const VariantPtr layout = host_.call_value(item_service_, "/MenuBar", "com.canonical.dbusmenu", "GetLayout",
                                               g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)));
    ASSERT_TRUE(layout);
    // (revision, (id, properties, children))
    const VariantPtr children = child(child(layout, 1), 2);
    std::vector<std::pair<gint32, std::string>> items;
    for (gsize i = 0; i < g_variant_n_children(children.get()); ++i) {
        const VariantPtr entry = child(children, i);
        gint32 id = 0;
        g_variant_get_child(entry.get(), 0, "i", &id);
        const VariantPtr properties = child(entry, 1);
        const gchar* label = nullptr;
        g_variant_lookup(properties.get(), "label", "&s", &label);
        items.emplace_back(id, label != nullptr ? label : "");
    }
    ASSERT_EQ(items.size(), 2U);
    EXPECT_EQ(items[0].second, "Ouvrir Kestrova");
    EXPECT_EQ(items[1].second, "Quitter");

    const auto click = [this](gint32 id) {
        host_.call(item_service_, "/MenuBar", "com.canonical.dbusmenu", "Event",
                   g_variant_new("(isvu)", id, "clicked", g_variant_new_int32(0), 0U));
    };
    click(items[0].first);
    EXPECT_TRUE(pump_until([this] { return opened_ == 1; }));
    EXPECT_EQ(quit_, 0);
    click(items[1].first);
    EXPECT_TRUE(pump_until([this] { return quit_ == 1; }));
    EXPECT_EQ(opened_, 1);
}

// The visible popup menu, if any, with its items.
GtkMenu* shown_menu() {
    GtkMenu* found = nullptr;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* l = toplevels; l != nullptr && found == nullptr; l = l->next) {
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(l->data));
        if (child != nullptr && GTK_IS_MENU(child) && gtk_widget_get_mapped(child)) {
            found = GTK_MENU(child);
        }
    }
    g_list_free(toplevels);
    return found;
}

TEST_F(TrayOnTheBus, AHostThatAsksForTheMenuGetsItAtThePointer) {
    host_.start_watcher();
    create_tray();
    item_service_ = registered().service;
    ASSERT_EQ(shown_menu(), nullptr);
    EXPECT_EQ(item("ContextMenu", g_variant_new("(ii)", 40, 30)), "()");
    ASSERT_TRUE(pump_until([] { return shown_menu() != nullptr; })) << "no menu shown";
    // It holds the pointer: a click elsewhere closes it, choosing nothing.
    ASSERT_TRUE(g_spawn_command_line_async("xdotool mousemove 700 600 click 1", nullptr));
    ASSERT_TRUE(pump_until([] { return shown_menu() == nullptr; })) << "a click outside left the menu open";
    EXPECT_EQ(opened_ + quit_, 0);

    EXPECT_EQ(item("ContextMenu", g_variant_new("(ii)", 40, 30)), "()");
    ASSERT_TRUE(pump_until([] { return shown_menu() != nullptr; }));

    GList* entries = gtk_container_get_children(GTK_CONTAINER(shown_menu()));
    std::vector<std::string> labels;
    for (GList* l = entries; l != nullptr; l = l->next) {
        labels.emplace_back(gtk_menu_item_get_label(GTK_MENU_ITEM(l->data)));
    }
    ASSERT_EQ(labels, (std::vector<std::string>{"Ouvrir Kestrova", "Quitter"}));
    gtk_menu_shell_activate_item(GTK_MENU_SHELL(shown_menu()), GTK_WIDGET(entries->data), TRUE);
    g_list_free(entries);
    EXPECT_TRUE(pump_until([this] { return opened_ == 1; }));
    EXPECT_TRUE(pump_until([] { return shown_menu() == nullptr; })) << "the menu closes once an item is chosen";
    EXPECT_EQ(quit_, 0);
}

} // namespace
} // namespace kestrova::platform
