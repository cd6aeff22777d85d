// The launcher's only window on Windows: an undecorated top-level window the
// interface draws itself, fitted to the screen, whose close the interface may
// turn into a hide.
#pragma once

#include "common/result.hpp"
#include "config/app_config.hpp"
#include "lib/window_controls.hpp"
#include "lib/window_fit.hpp"
#include "lib/window_state.hpp"

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace kestrova {

// What fills the window's client area and follows the window.
class WindowContent {
  public:
    virtual void fit_to_window() = 0; // the client area changed
    virtual void window_moved() = 0;
    virtual void set_visible(bool visible) = 0;
    virtual void take_focus() = 0;

  protected:
    ~WindowContent() = default;
};

class MainWindow final : public WindowControls {
  public:
    // Created hidden, centred on the primary monitor's work area.
    static Result<std::unique_ptr<MainWindow>, std::string> create(const config::AppConfig& config);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    HWND handle() const { return window_; }
    // The interface's background, painted until the page does.
    std::optional<COLORREF> background_colour() const { return background_colour_; }
    bool destroyed() const { return destroyed_; }

    // Asked before the window closes; answering true keeps it open (the
    // interface then decides: hide, or destroy).
    void set_close_interceptor(std::function<bool()> intercept) { intercept_close_ = std::move(intercept); }
    // The content is told of size, position, visibility and focus; none: nothing
    // follows. It must outlive the window or be taken off first.
    void set_content(WindowContent* content);
    // Told once the window is gone (the last window: the process ends).
    void set_destroyed_handler(std::function<void()> destroyed) { on_destroyed_ = std::move(destroyed); }

    void show() override;         // unminimise, show, focus
    void present_at_start();      // visible where it was placed
    void hide() override;
    void minimize() override;
    void request_close() override; // like the close shortcut
    void destroy() override;      // ends a close that was not cancelled
    void start_dragging() override; // while the primary button is held
    void request_attention() override;

    // Where the window last was while shown (for the position memory).
    std::optional<Position> last_position() const override { return last_position_; }
    void move_to(Position position) override;

    // The system's file dialog, modal on this window; answers once it closes.
    // A second request while one is open is refused at once.
    void choose_path(const PathRequest& request, std::function<void(PathChoice)> chosen) override;

    // Shrinks and re-centres the window when it is larger than its monitor's
    // work area; a window no monitor reports is left as it is.
    Result<void, std::string> fit_to_work_area();
    // The same against a given work area.
    Result<void, std::string> fit_within(WorkArea area);

  private:
    MainWindow() = default;
    LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam);
    void remember_position();

    HWND window_ = nullptr;
    HBRUSH background_ = nullptr;
    std::optional<COLORREF> background_colour_;
    std::function<bool()> intercept_close_;
    std::function<void()> on_destroyed_;
    WindowContent* content_ = nullptr;
    std::optional<Position> last_position_;
    bool destroyed_ = false;
    bool choosing_ = false;
};

} // namespace kestrova
