/*
 * Puts the tray icon on screen through libayatana-appindicator, which publishes the icon and its
 * menu itself. create builds the indicator and an empty GTK menu and hands both to IndicatorTray,
 * which owns them; attach then fills the menu with its two entries before giving it to the
 * indicator.
 */
#include "config/app_config.hpp"
#include "platform/tray.hpp"

#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

namespace kestrova::platform {
namespace {

// A StatusNotifierItem (the tray of most Linux desktops) with a dbusmenu.
class IndicatorTray final : public Tray {
  public:
    // Takes over one reference to each object, which the destructor drops.
    IndicatorTray(AppIndicator* indicator, GtkWidget* menu, TrayActions actions)
        : indicator_(indicator), menu_(menu), actions_(std::move(actions)) {}
    ~IndicatorTray() override {
        g_object_unref(indicator_);
        g_object_unref(menu_);
    }

    // Items are appended and shown before app_indicator_set_menu, so the indicator receives the
    // complete menu.
    void attach() {
        add_item("Ouvrir Kestrova", &actions_.open, true);
        add_item("Quitter", &actions_.quit, false);
        gtk_widget_show_all(menu_);
        app_indicator_set_menu(indicator_, GTK_MENU(menu_));
        app_indicator_set_title(indicator_, config::product_name);
        app_indicator_set_status(indicator_, APP_INDICATOR_STATUS_ACTIVE);
    }

  private:
    // `action` points into actions_, so it stays valid for as long as the tray.
    void add_item(const char* label, std::function<void()>* action, bool secondary_target) {
        GtkWidget* item = gtk_menu_item_new_with_label(label);
        g_signal_connect(item, "activate", G_CALLBACK(+[](GtkMenuItem*, gpointer a) {
                             auto* f = static_cast<std::function<void()>*>(a);
                             if (*f) {
                                 (*f)();
                             }
                         }),
                         action);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu_), item);
        if (secondary_target) {
            // Hosts that send a secondary activation (middle click) open the window.
            app_indicator_set_secondary_activate_target(indicator_, item);
        }
    }

    AppIndicator* indicator_;
    GtkWidget* menu_;
    TrayActions actions_;
};

} // namespace

Result<std::unique_ptr<Tray>, std::string> Tray::create(const std::string& icon_folder, const std::string& icon_name,
                                                        TrayActions actions) {
    // The icon is looked up by name in icon_folder; a null indicator is the only failure reported.
    AppIndicator* indicator = app_indicator_new_with_path("main", icon_name.c_str(),
                                                          APP_INDICATOR_CATEGORY_APPLICATION_STATUS,
                                                          icon_folder.c_str());
    if (indicator == nullptr) {
        return fail(std::string("cannot create the tray icon"));
    }
    GtkWidget* menu = gtk_menu_new();
    // Sinking the floating reference gives the tray an ordinary one, which its destructor
    // releases.
    g_object_ref_sink(menu);
    auto tray = std::make_unique<IndicatorTray>(indicator, menu, std::move(actions));
    tray->attach();
    return std::unique_ptr<Tray>(std::move(tray));
}

} // namespace kestrova::platform
