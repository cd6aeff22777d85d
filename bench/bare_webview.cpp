// The peer of the launcher's start and memory figures: a bare WebKitGTK
// window of the launcher's size, centred and undecorated like it, whose page
// is one box of a given colour at a given place of the window.
//
//   kestrova-bare-webview X Y WIDTH HEIGHT RRGGBB DATA_DIR
//
// It renders with the same hardware-acceleration policy as the launcher (the
// pixels are the same here, without a GPU) and keeps its web data in DATA_DIR.
#include <cstdio>
#include <cstdlib>
#include <gtk/gtk.h>
#include <string>
#include <webkit2/webkit2.h>

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: kestrova-bare-webview X Y WIDTH HEIGHT RRGGBB DATA_DIR\n");
        return 2;
    }
    gtk_init(&argc, &argv);
    const std::string data = argv[6];
    WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
        "base-data-directory", (data + "/data").c_str(), "base-cache-directory", (data + "/cache").c_str(), nullptr);
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
    g_object_unref(manager);
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, nullptr));
    webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    gtk_widget_set_size_request(GTK_WIDGET(view), 1500, 900);
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

    const std::string page = std::string("<!doctype html><html><body style=\"margin:0\"><div style=\"position:absolute;") +
                             "left:" + argv[1] + "px;top:" + argv[2] + "px;width:" + argv[3] + "px;height:" + argv[4] +
                             "px;background:#" + argv[5] + "\"></div></body></html>";
    webkit_web_view_load_html(view, page.c_str(), "about:blank");
    gtk_widget_show_all(window);
    gtk_main();
    g_object_unref(context);
    return 0;
}
