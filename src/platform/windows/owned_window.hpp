// The window procedure of a window that belongs to one object: the object
// given as CreateWindowExW's last argument learns its handle while the window
// is being made, and gets every later message.
#pragma once

#include <windows.h>

namespace kestrova::windows {

template <class Owner, HWND Owner::*handle, LRESULT (Owner::*on_message)(UINT, WPARAM, LPARAM)>
LRESULT CALLBACK owned_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        auto* owner = static_cast<Owner*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
        owner->*handle = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
        return DefWindowProcW(window, message, wparam, lparam);
    }
    auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (owner == nullptr) {
        return DefWindowProcW(window, message, wparam, lparam);
    }
    return (owner->*on_message)(message, wparam, lparam);
}

} // namespace kestrova::windows
