/*
 * Wraps an undecorated GTK top-level window around the web view's widget, fixed at the configured
 * size, centred and painted in the interface's background colour. The window is held by a
 * reference of its own. The destroy signal sets destroyed_, and most operations do nothing once it
 * is set. delete-event goes to the close interceptor, and configure-event records the last
 * on-screen position. choose_path runs a native file chooser whose reply arrives later.
 */
#include "lib/main_window.hpp"

#include <memory>

namespace kestrova {

MainWindow::MainWindow(GtkApplication* app, const config::AppConfig& config, GtkWidget* content)
    : window_(GTK_WINDOW(app != nullptr ? gtk_application_window_new(app) : gtk_window_new(GTK_WINDOW_TOPLEVEL))),
      content_(content) {
    // Takes a reference of our own, dropped in the destructor, so window_ stays a valid object
    // even after GTK destroys the window.
    g_object_ref_sink(window_);
    gtk_window_set_title(window_, config.window.title.c_str());
    gtk_window_set_decorated(window_, FALSE);
    // Not resizable: the size is the content's requested size.
    gtk_widget_set_size_request(content_, config.window.width, config.window.height);
    gtk_window_set_resizable(window_, FALSE);
    gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
    gtk_window_set_type_hint(window_, GDK_WINDOW_TYPE_HINT_NORMAL);
    gtk_container_add(GTK_CONTAINER(window_), content_);
    paint_background(config.window.background);

    g_signal_connect(window_, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
                         auto* w = static_cast<MainWindow*>(self);
                         // Returning TRUE stops the default close, so the window stays open while
                         // the interceptor says the interface is deciding. With no interceptor, or
                         // when it returns false, the close goes ahead.
                         return w->intercept_close_ && w->intercept_close_() ? TRUE : FALSE;
                     }),
                     this);
    g_signal_connect(window_, "configure-event", G_CALLBACK(&MainWindow::on_configure), this);
    g_signal_connect(window_, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                         static_cast<MainWindow*>(self)->destroyed_ = true;
                     }),
                     this);
}

// The window's own background is the interface's, so the frames drawn before
// the web view's first paint are not GTK's light theme.
void MainWindow::paint_background(const std::string& colour) {
    GdkRGBA rgba{};
    // An unparseable colour leaves the theme's background as it is, and no CSS is built from it.
    if (!gdk_rgba_parse(&rgba, colour.c_str())) {
        return;
    }
    GtkCssProvider* provider = gtk_css_provider_new();
    const std::string css = "window { background-color: " + colour + "; }";
    if (gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr)) {
        gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(window_)),
                                       GTK_STYLE_PROVIDER(provider), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    }
    // The style context holds its own reference to the provider, so ours can be dropped.
    g_object_unref(provider);
}

MainWindow::~MainWindow() {
    if (!destroyed_) {
        // Handlers are disconnected first, so destroying the window does not call back into this
        // object while it is being torn down. When GTK already destroyed the window, only our
        // reference is left to drop.
        g_signal_handlers_disconnect_by_data(window_, this);
        gtk_widget_destroy(GTK_WIDGET(window_));
    }
    g_object_unref(window_);
}

gboolean MainWindow::on_configure(GtkWidget* widget, GdkEvent*, gpointer self) {
    auto* window = static_cast<MainWindow*>(self);
    GdkWindow* native = gtk_widget_get_window(widget);
    // A position is recorded only while the window is visible and not minimised, so coordinates
    // from a hidden or iconified window never replace the last real spot.
    bool iconified = native != nullptr && (gdk_window_get_state(native) & GDK_WINDOW_STATE_ICONIFIED) != 0;
    if (gtk_widget_get_visible(widget) && !iconified) {
        int x = 0;
        int y = 0;
        gtk_window_get_position(window->window_, &x, &y);
        window->last_position_ = Position{x, y};
    }
    return FALSE;
}

void MainWindow::move_to(Position position) {
    if (!destroyed_) {
        gtk_window_move(window_, position.x, position.y);
        last_position_ = position;
    }
}

void MainWindow::present_at_start() {
    gtk_widget_show_all(GTK_WIDGET(window_));
    gtk_window_present(window_);
}

void MainWindow::show() {
    if (destroyed_) {
        return;
    }
    gtk_window_deiconify(window_);
    gtk_widget_show_all(GTK_WIDGET(window_));
    gtk_window_present(window_);
}

void MainWindow::hide() {
    if (!destroyed_) {
        gtk_widget_hide(GTK_WIDGET(window_));
    }
}

void MainWindow::minimize() {
    if (!destroyed_) {
        gtk_window_iconify(window_);
    }
}

void MainWindow::request_close() {
    if (!destroyed_) {
        gtk_window_close(window_); // goes through delete-event
    }
}

void MainWindow::destroy() {
    if (!destroyed_) {
        gtk_widget_destroy(GTK_WIDGET(window_));
    }
}

void MainWindow::start_dragging() {
    if (destroyed_) {
        return;
    }
    GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window_));
    if (gdk_window == nullptr) {
        return;
    }
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(gdk_window));
    GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
    if (pointer == nullptr) {
        return;
    }
    int x = 0;
    int y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    // Button 1 matches the primary-button press the page's drag handler reacts to. The move starts
    // from the pointer's current screen position.
    gtk_window_begin_move_drag(window_, 1, x, y, GDK_CURRENT_TIME);
}

void MainWindow::request_attention() {
    if (!destroyed_) {
        gtk_window_set_urgency_hint(window_, TRUE);
    }
}

Result<void, std::string> MainWindow::fit_to_work_area() {
    GtkWidget* widget = GTK_WIDGET(window_);
    // Realizing the widget gives it a native window, which is needed to find its monitor before it
    // has been shown.
    gtk_widget_realize(widget);
    GdkWindow* gdk_window = gtk_widget_get_window(widget);
    GdkDisplay* display = gtk_widget_get_display(widget);
    if (gdk_window == nullptr || display == nullptr) {
        return fail(std::string("the main window has no native window"));
    }
    GdkMonitor* monitor = gdk_display_get_monitor_at_window(display, gdk_window);
    if (monitor == nullptr) {
        return {}; // no monitor known: nothing to fit
    }
    GdkRectangle area{};
    gdk_monitor_get_workarea(monitor, &area);
    int width = 0;
    int height = 0;
    gtk_widget_get_size_request(content_, &width, &height);
    auto fitted = fitted_size({width, height}, {area.width, area.height});
    // An empty result from fitted_size leaves the size and position unchanged.
    if (!fitted) {
        return {};
    }
    gtk_widget_set_size_request(content_, fitted->width, fitted->height);
    gtk_window_resize(window_, fitted->width, fitted->height);
    Position centre = centred_in(*fitted, {area.x, area.y, area.width, area.height});
    gtk_window_move(window_, centre.x, centre.y);
    return {};
}

void MainWindow::choose_path(const PathRequest& request, std::function<void(PathChoice)> chosen) {
    GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
        request.title.c_str(), window_,
        request.folder ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
    // The callback goes on the heap as the signal's data. The response handler takes it back into
    // a unique_ptr, so it is freed after the reply has run.
    auto* pending = new std::function<void(PathChoice)>(std::move(chosen));
    g_signal_connect(chooser, "response", G_CALLBACK(+[](GtkNativeDialog* dialog, gint response, gpointer data) {
                         std::unique_ptr<std::function<void(PathChoice)>> reply(
                             static_cast<std::function<void(PathChoice)>*>(data));
                         std::optional<std::string> path;
                         // Any response other than accept, such as cancel or closing the dialog,
                         // replies with no path.
                         if (response == GTK_RESPONSE_ACCEPT) {
                             char* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
                             if (name != nullptr) {
                                 path = std::string(name);
                                 g_free(name);
                             }
                         }
                         (*reply)(PathChoice(std::move(path)));
                         // Drops the reference from gtk_file_chooser_native_new, which kept the
                         // dialog alive until its response.
                         g_object_unref(dialog);
                     }),
                     pending);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

} // namespace kestrova
