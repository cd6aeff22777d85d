// The launcher's only window: creation, fitting to the screen, showing, and
// the close that the interface may turn into a hide.
#pragma once

#include "common/result.hpp"
#include "config/app_config.hpp"
#include "lib/window_controls.hpp"
#include "lib/window_fit.hpp"
#include "lib/window_state.hpp"

#include <functional>
#include <gtk/gtk.h>
#include <optional>
#include <utility>

namespace kestrova {

class MainWindow final : public WindowControls {
  public:
    // `app` may be null (tests host the window without an application).
    MainWindow(GtkApplication* app, const config::AppConfig& config, GtkWidget* content);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    GtkWindow* window() const { return window_; }

    // Asked before the window closes; answering true keeps it open (the
    // interface then decides: hide, or destroy).
    void set_close_interceptor(std::function<bool()> intercept) { intercept_close_ = std::move(intercept); }

    void show() override;         // unminimise, show, focus
    void present_at_start();      // visible and centred
    void hide() override;
    void minimize() override;
    void request_close() override; // like the close button
    void destroy() override;      // ends a close that was not cancelled
    void start_dragging() override;
    void request_attention() override;

    // Where the window last was while shown (for the position memory).
    std::optional<Position> last_position() const override { return last_position_; }
    void move_to(Position position) override;

    // The desktop's own chooser (a portal's when there is one).
    void choose_path(const PathRequest& request, std::function<void(PathChoice)> chosen) override;

    // Shrinks and re-centres the window when it is larger than its monitor's
    // work area.
    Result<void, std::string> fit_to_work_area();

  private:
    void paint_background(const std::string& colour);
    static gboolean on_configure(GtkWidget* widget, GdkEvent* event, gpointer self);

    GtkWindow* window_;
    GtkWidget* content_;
    std::function<bool()> intercept_close_;
    std::optional<Position> last_position_;
    bool destroyed_ = false;
};

} // namespace kestrova
