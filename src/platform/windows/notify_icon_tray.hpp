// The tray icon in the notification area (Shell_NotifyIconW), its menu, and
// the balloons the notifier shows from it.
#pragma once

#include "platform/tray.hpp"

#include <cstddef>
#include <functional>
#include <string_view>
#include <windows.h>

namespace kestrova::platform {

class NotifyIconTray final : public Tray {
  public:
    // What the icon's events arrive as at window(), and the menu's commands.
    static constexpr UINT callback_message = WM_APP + 1;
    static constexpr UINT icon_id = 1;
    static constexpr UINT open_command = 1;
    static constexpr UINT quit_command = 2;

    // On the thread that runs the window's message loop: every action runs there.
    static Result<std::unique_ptr<NotifyIconTray>, std::string>
    create(const std::string& icon_folder, const std::string& icon_name, TrayActions actions);
    ~NotifyIconTray() override;
    NotifyIconTray(const NotifyIconTray&) = delete;
    NotifyIconTray& operator=(const NotifyIconTray&) = delete;

    // A balloon from the icon, in plain text; `clicked` runs when the user
    // clicks it. A newer balloon takes the place of one still shown.
    Result<void, std::string> show_balloon(const std::string& title, const std::string& body,
                                           std::function<void()> clicked);

    // The hidden window that owns the icon and the menu.
    HWND window() const { return window_; }
    HMENU menu() const { return menu_; }
    HICON icon() const { return icon_; }

  private:
    explicit NotifyIconTray(TrayActions actions);
    NOTIFYICONDATAW icon_data(UINT flags) const;
    bool add_icon();
    void show_menu(POINT at);
    LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam);

    TrayActions actions_;
    std::function<void()> balloon_clicked_;
    HWND window_ = nullptr;
    HMENU menu_ = nullptr;
    HICON icon_ = nullptr;
    UINT taskbar_created_ = 0;
};

// `text` in UTF-16 cut to fit a fixed buffer of `capacity` units with its
// terminating zero, ending in "…" when cut, never between the halves of a
// surrogate pair.
std::wstring fit_to_buffer(std::string_view text, std::size_t capacity);

} // namespace kestrova::platform
