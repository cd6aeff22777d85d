// The tray icon as a StatusNotifierItem on the session bus: the item itself
// over GDBus (activation, tooltip, icon), its menu exported with libdbusmenu
// for the hosts that draw it, and the same menu as a GTK popup for the hosts
// that ask the item to show it.
#include "config/app_config.hpp"
#include "platform/linux/gobject_ptr.hpp"
#include "platform/tray.hpp"

#include <cstdint>
#include <filesystem>
#include <gtk/gtk.h>
#include <libdbusmenu-glib/menuitem.h>
#include <libdbusmenu-glib/server.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace kestrova::platform {
namespace {

// Paths and names the item is published under; menu_path is both where the dbusmenu server exports
// the menu and what the Menu property returns.
constexpr const char* item_path = "/StatusNotifierItem";
constexpr const char* menu_path = "/MenuBar";
constexpr const char* watcher_name = "org.kde.StatusNotifierWatcher";
constexpr const char* item_id = "main";

// Introspection data for the single interface registered at item_path; publish takes
// interfaces[0], and on_call and on_property answer the methods and properties named here.
constexpr const char* item_interface = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
</node>)xml";

// An icon as the protocol carries it: ARGB32 pixels in network byte order.
struct Pixmap {
    int width = 0;
    int height = 0;
    // Four bytes per pixel, row after row, alpha first; empty when the file could not be used, in
    // which case pixmaps_variant sends no image.
    std::vector<std::uint8_t> argb;
};

// Loads the PNG and repacks GdkPixbuf's RGB or RGBA bytes as ARGB. A load failure, or a pixbuf
// that is not 8-bit RGB, gives an empty pixmap rather than an error, so the item then relies on
// IconName and IconThemePath alone.
Pixmap load_pixmap(const std::string& file) {
    Pixmap pixmap;
    GObjectPtr<GdkPixbuf> pixbuf(gdk_pixbuf_new_from_file(file.c_str(), nullptr));
    if (!pixbuf || gdk_pixbuf_get_bits_per_sample(pixbuf.get()) != 8 ||
        gdk_pixbuf_get_colorspace(pixbuf.get()) != GDK_COLORSPACE_RGB) {
        return pixmap;
    }
    const int channels = gdk_pixbuf_get_n_channels(pixbuf.get());
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf.get()) != FALSE;
    const int stride = gdk_pixbuf_get_rowstride(pixbuf.get());
    const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf.get());
    pixmap.width = gdk_pixbuf_get_width(pixbuf.get());
    pixmap.height = gdk_pixbuf_get_height(pixbuf.get());
    pixmap.argb.reserve(static_cast<std::size_t>(pixmap.width) * static_cast<std::size_t>(pixmap.height) * 4);
    for (int y = 0; y < pixmap.height; ++y) {
        // Rows are stride bytes apart, which can exceed width times channels because of padding,
        // so each row start is computed from stride rather than from the previous row's end.
        const guint8* row = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < pixmap.width; ++x) {
            const guint8* p = row + static_cast<std::ptrdiff_t>(x) * channels;
            // An RGBA pixel (10, 20, 30, 128) becomes 128, 10, 20, 30; without an alpha channel
            // the pixel is made opaque, 255 first.
            pixmap.argb.insert(pixmap.argb.end(), {alpha ? p[3] : guint8{255}, p[0], p[1], p[2]});
        }
    }
    return pixmap;
}

// Builds the a(iiay) value the icon properties carry: one (width, height, bytes) entry for a
// non-empty pixmap, an empty array for null or an empty pixmap.
GVariant* pixmaps_variant(const Pixmap* pixmap) {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a(iiay)"));
    if (pixmap != nullptr && !pixmap->argb.empty()) {
        g_variant_builder_add(&builder, "(ii@ay)", pixmap->width, pixmap->height,
                              g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, pixmap->argb.data(), pixmap->argb.size(),
                                                        1));
    }
    return g_variant_builder_end(&builder);
}

// Actions left empty in TrayActions are skipped, so a menu entry without one does nothing when
// chosen.
void run_action(const std::function<void()>& action) {
    if (action) {
        action();
    }
}

class StatusNotifierTray final : public Tray {
  public:
    // The icon file is read once here, from "<icon_folder>/<icon_name>.png"; for folder "icons"
    // and name "tray" that is "icons/tray.png". The popup is built before publish, so a
    // ContextMenu call always finds it.
    StatusNotifierTray(std::string icon_folder, std::string icon_name, TrayActions actions)
        : icon_folder_(std::move(icon_folder)), icon_name_(std::move(icon_name)), actions_(std::move(actions)),
          pixmap_(load_pixmap((std::filesystem::path(icon_folder_) / (icon_name_ + ".png")).string())) {
        build_popup();
    }

    // Each id is zero when its step never happened, so a tray whose publish stopped early, or
    // found no bus, only undoes what was done; the interface data is freed after the object that
    // was registered with it.
    ~StatusNotifierTray() override {
        if (watch_id_ != 0) {
            g_bus_unwatch_name(watch_id_);
        }
        if (own_id_ != 0) {
            g_bus_unown_name(own_id_);
        }
        if (object_id_ != 0) {
            g_dbus_connection_unregister_object(bus_.get(), object_id_);
        }
        if (interface_info_ != nullptr) {
            g_dbus_node_info_unref(interface_info_);
        }
        // Destroying ends the menu, and the unref drops the reference taken by g_object_ref_sink
        // in build_popup.
        gtk_widget_destroy(popup_);
        g_object_unref(popup_);
    }

    // Without a session bus there is no tray host to show the icon: the
    // launcher goes on without one, as on a desktop without a tray.
    Result<void, std::string> publish() {
        // A null connection means no session bus: success is returned with the tray left
        // unpublished.
        bus_.reset(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
        if (!bus_) {
            return {};
        }
        GError* error = nullptr;
        interface_info_ = g_dbus_node_info_new_for_xml(item_interface, &error);
        if (interface_info_ != nullptr) {
            // The vtable is static because the registration keeps pointing at it after publish
            // returns; `this` is the user data every callback casts back.
            static const GDBusInterfaceVTable vtable = {&StatusNotifierTray::on_call, &StatusNotifierTray::on_property,
                                                        nullptr, {}};
            object_id_ = g_dbus_connection_register_object(bus_.get(), item_path, interface_info_->interfaces[0],
                                                           &vtable, this, nullptr, &error);
        }
        // Reached both when the XML does not parse and when registration fails; error holds the
        // reason from whichever step set it.
        if (object_id_ == 0) {
            std::string message = std::string("cannot create the tray icon: ") +
                                  (error != nullptr ? error->message : "no interface");
            g_clear_error(&error);
            return fail(std::move(message));
        }
        build_exported_menu();
        // The name hosts look the item up by; the watcher is asked to show the
        // item once the name is ours.
        bus_name_ = "org.kde.StatusNotifierItem-" + std::to_string(::getpid()) + "-1";
        // For process id 4321 the name is "org.kde.StatusNotifierItem-4321-1". DO_NOT_QUEUE makes
        // a taken name be refused at once through on_name_refused, rather than waiting in line for
        // it.
        own_id_ = g_bus_own_name_on_connection(bus_.get(), bus_name_.c_str(), G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE,
                                               &StatusNotifierTray::on_name_settled,
                                               &StatusNotifierTray::on_name_refused, this, nullptr);
        return {};
    }

  private:
    // Shown by pop_up_menu when a host sends ContextMenu; show_all makes the items visible before
    // any popup, and ref_sink gives this object the reference released in the destructor.
    void build_popup() {
        popup_ = gtk_menu_new();
        g_object_ref_sink(popup_);
        for (auto [label, action] : menu_items()) {
            GtkWidget* item = gtk_menu_item_new_with_label(label);
            // The user data points into actions_, so it stays valid for as long as this tray
            // lives.
            g_signal_connect(item, "activate", G_CALLBACK(+[](GtkMenuItem*, gpointer a) {
                                 run_action(*static_cast<std::function<void()>*>(a));
                             }),
                             action);
            gtk_menu_shell_append(GTK_MENU_SHELL(popup_), item);
        }
        gtk_widget_show_all(popup_);
    }

    // Exports the same entries through dbusmenu at menu_path, for hosts that draw the menu
    // themselves after reading the Menu property.
    void build_exported_menu() {
        menu_server_.reset(dbusmenu_server_new(menu_path));
        GObjectPtr<DbusmenuMenuitem> root(dbusmenu_menuitem_new());
        for (auto [label, action] : menu_items()) {
            GObjectPtr<DbusmenuMenuitem> item(dbusmenu_menuitem_new());
            dbusmenu_menuitem_property_set(item.get(), DBUSMENU_MENUITEM_PROP_LABEL, label);
            g_signal_connect(item.get(), DBUSMENU_MENUITEM_SIGNAL_ITEM_ACTIVATED,
                             G_CALLBACK(+[](DbusmenuMenuitem*, guint, gpointer a) {
                                 run_action(*static_cast<std::function<void()>*>(a));
                             }),
                             action);
            dbusmenu_menuitem_child_append(root.get(), item.get());
        }
        dbusmenu_server_set_root(menu_server_.get(), root.get());
    }

    // One list drives both menus, so they show the same entries in the same order; the pointers
    // refer to actions_ itself.
    std::vector<std::pair<const char*, std::function<void()>*>> menu_items() {
        return {{"Ouvrir Kestrova", &actions_.open}, {"Quitter", &actions_.quit}};
    }

    // Every watcher that appears, a restarted one included, learns of the item.
    void watch_for_hosts(std::string registered_as) {
        // Only the first call counts: a later name event neither replaces registered_as_ nor adds
        // a second watch.
        if (watch_id_ != 0) {
            return;
        }
        // Kept because the appeared callback runs later, each time the watcher's name gets an
        // owner, and sends the same value every time.
        registered_as_ = std::move(registered_as);
        watch_id_ = g_bus_watch_name_on_connection(
            bus_.get(), watcher_name, G_BUS_NAME_WATCHER_FLAGS_NONE,
            [](GDBusConnection* bus, const gchar*, const gchar* owner, gpointer self) {
                // No reply callback is given, so a watcher that rejects the item goes unnoticed.
                g_dbus_connection_call(bus, owner, "/StatusNotifierWatcher", watcher_name, "RegisterStatusNotifierItem",
                                       g_variant_new("(s)", static_cast<StatusNotifierTray*>(self)->registered_as_.c_str()),
                                       nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
            },
            nullptr, this, nullptr);
    }

    // Called once the bus name is ours; the watcher is given that name.
    static void on_name_settled(GDBusConnection*, const gchar* name, gpointer self) {
        static_cast<StatusNotifierTray*>(self)->watch_for_hosts(name);
    }

    // Hosts also find an item by the sender of its registration and its path.
    static void on_name_refused(GDBusConnection* bus, const gchar*, gpointer self) {
        // A null connection means the connection itself is gone and there is nothing to register
        // on; otherwise the item registers by its object path.
        if (bus != nullptr) {
            static_cast<StatusNotifierTray*>(self)->watch_for_hosts(item_path);
        }
    }

    // Handles the four methods of item_interface; only Activate and ContextMenu have an effect.
    static void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                        GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
        auto* self = static_cast<StatusNotifierTray*>(data);
        const std::string name = method;
        // Every method gets its empty reply first, so the host is not kept waiting while an action
        // or the popup runs.
        g_dbus_method_invocation_return_value(invocation, nullptr);
        if (name == "Activate") {
            // A left click on the icon.
            run_action(self->actions_.open);
        } else if (name == "ContextMenu") {
            gint32 x = 0;
            gint32 y = 0;
            // ContextMenu carries the click's screen coordinates as two int32 values.
            g_variant_get(parameters, "(ii)", &x, &y);
            self->pop_up_menu(x, y);
        }
        // A middle click (SecondaryActivate) and the wheel do nothing.
    }

    // At the point of the screen the host gives, where its icon was clicked.
    void pop_up_menu(int x, int y) {
        // The menu is placed against the root window, because the click happened in the host's
        // window and not in one of this process.
        GdkWindow* root = gdk_screen_get_root_window(gdk_screen_get_default());
        // The host's right click, as the event the menu grabs the pointer for.
        GdkEvent* click = gdk_event_new(GDK_BUTTON_RELEASE);
        // gdk_event_free releases the event's window reference, hence the extra reference taken
        // here.
        click->button.window = GDK_WINDOW(g_object_ref(root));
        click->button.time = GDK_CURRENT_TIME;
        click->button.button = GDK_BUTTON_SECONDARY;
        click->button.x_root = x;
        click->button.y_root = y;
        // The pointer device lets GTK grab the pointer for the menu as though this process had
        // received the click.
        gdk_event_set_device(click, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(root))));
        // A 1×1 rectangle at the click with north-west gravity on both sides puts the menu's
        // top-left corner at the click point.
        const GdkRectangle at{x, y, 1, 1};
        gtk_menu_popup_at_rect(GTK_MENU(popup_), root, &at, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST, click);
        gdk_event_free(click);
    }

    // Builds a new value for each read from the current fields; nothing is cached.
    static GVariant* on_property(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property,
                                 GError**, gpointer data) {
        const auto* self = static_cast<StatusNotifierTray*>(data);
        const std::string name = property;
        if (name == "Category") {
            return g_variant_new_string("ApplicationStatus");
        }
        if (name == "Id") {
            return g_variant_new_string(item_id);
        }
        if (name == "Title") {
            return g_variant_new_string(config::product_name);
        }
        if (name == "Status") {
            return g_variant_new_string("Active");
        }
        if (name == "WindowId") {
            return g_variant_new_int32(0);
        }
        if (name == "IconThemePath") {
            return g_variant_new_string(self->icon_folder_.c_str());
        }
        if (name == "IconName") {
            return g_variant_new_string(self->icon_name_.c_str());
        }
        if (name == "IconPixmap") {
            return pixmaps_variant(&self->pixmap_);
        }
        // No overlay or attention images: empty arrays of the same type.
        if (name == "OverlayIconPixmap" || name == "AttentionIconPixmap") {
            return pixmaps_variant(nullptr);
        }
        if (name == "ToolTip") {
            // The tooltip tuple is icon name, icon pixmaps, title and description; only the title,
            // the product name, is filled in.
            return g_variant_new("(s@a(iiay)ss)", "", pixmaps_variant(nullptr), config::product_name, "");
        }
        // False tells hosts that a left click is an activation, sent as Activate, rather than a
        // request for the menu.
        if (name == "ItemIsMenu") {
            return g_variant_new_boolean(FALSE);
        }
        if (name == "Menu") {
            return g_variant_new_object_path(menu_path);
        }
        // Reached for OverlayIconName, AttentionIconName and AttentionMovieName; any other name
        // also gets an empty string.
        return g_variant_new_string(""); // the overlay and attention names: none
    }

    std::string icon_folder_;
    std::string icon_name_;
    TrayActions actions_;
    Pixmap pixmap_;
    // Owned through the reference taken in build_popup.
    GtkWidget* popup_ = nullptr;
    // Empty when no session bus was found, in which case every id below stays zero.
    GObjectPtr<GDBusConnection> bus_;
    GDBusNodeInfo* interface_info_ = nullptr;
    // Zero until register_object succeeds.
    guint object_id_ = 0;
    GObjectPtr<DbusmenuServer> menu_server_;
    // Kept in a member for as long as the name is owned.
    std::string bus_name_;
    std::string registered_as_;
    // Zero until requested; the destructor releases only nonzero ids.
    guint own_id_ = 0;
    guint watch_id_ = 0;
};

} // namespace

// A failed publish returns its message, and the tray is destroyed with it, undoing what publish
// had done; on success the tray is handed out as the base type.
Result<std::unique_ptr<Tray>, std::string> Tray::create(const std::string& icon_folder, const std::string& icon_name,
                                                        TrayActions actions) {
    auto tray = std::make_unique<StatusNotifierTray>(icon_folder, icon_name, std::move(actions));
    if (auto published = tray->publish(); !published) {
        return fail(std::move(published.error()));
    }
    return std::unique_ptr<Tray>(std::move(tray));
}

} // namespace kestrova::platform
