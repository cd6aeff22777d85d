#include "platform/windows/notify_icon_tray.hpp"

#include "config/app_config.hpp"
#include "platform/files.hpp"
#include "platform/windows/owned_window.hpp"
#include "platform/windows/wide_text.hpp"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>
#include <windowsx.h>
// Need the types of windows.h.
#include <objbase.h>
#include <shellapi.h>
#include <wincodec.h>

namespace kestrova::platform {
namespace {

constexpr const wchar_t* window_class = L"KestrovaTrayWindow";

struct Releaser {
    void operator()(IUnknown* object) const {
        if (object != nullptr) {
            object->Release();
        }
    }
};
template <typename T> using ComPtr = std::unique_ptr<T, Releaser>;

// The PNG decoded by the system's imaging component (Wine's user32 does not
// read PNG icon data) into a 32-bit icon with its alpha.
HICON icon_from_png(const std::filesystem::path& file) {
    IWICImagingFactory* factory_raw = nullptr;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&factory_raw)))) {
        return nullptr;
    }
    ComPtr<IWICImagingFactory> factory(factory_raw);
    IWICBitmapDecoder* decoder_raw = nullptr;
    if (FAILED(factory->CreateDecoderFromFilename(file.c_str(), nullptr, GENERIC_READ,
                                                  WICDecodeMetadataCacheOnDemand, &decoder_raw))) {
        return nullptr;
    }
    ComPtr<IWICBitmapDecoder> decoder(decoder_raw);
    IWICBitmapFrameDecode* frame_raw = nullptr;
    IWICFormatConverter* converter_raw = nullptr;
    if (FAILED(decoder->GetFrame(0, &frame_raw))) {
        return nullptr;
    }
    ComPtr<IWICBitmapFrameDecode> frame(frame_raw);
    if (FAILED(factory->CreateFormatConverter(&converter_raw))) {
        return nullptr;
    }
    ComPtr<IWICFormatConverter> converter(converter_raw);
    UINT width = 0;
    UINT height = 0;
    if (FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone,
                                     nullptr, 0.0, WICBitmapPaletteTypeCustom)) ||
        FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0 || width > 1024 ||
        height > 1024) {
        return nullptr;
    }
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(format.bmiHeader);
    format.bmiHeader.biWidth = static_cast<LONG>(width);
    format.bmiHeader.biHeight = -static_cast<LONG>(height); // top row first, as decoded
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HBITMAP colour = CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (colour == nullptr) {
        return nullptr;
    }
    HICON icon = nullptr;
    if (SUCCEEDED(
            converter->CopyPixels(nullptr, width * 4, width * height * 4, static_cast<BYTE*>(pixels)))) {
        // The alpha channel decides; the mask only has to exist.
        const std::vector<BYTE> clear(((width + 15) / 16) * 2 * height, 0);
        HBITMAP mask = CreateBitmap(static_cast<int>(width), static_cast<int>(height), 1, 1, clear.data());
        ICONINFO parts{TRUE, 0, 0, mask, colour};
        icon = CreateIconIndirect(&parts);
        DeleteObject(mask);
    }
    DeleteObject(colour);
    return icon;
}

// None when the file is missing or unreadable. At its own size: the shell
// scales it for the notification area.
HICON load_png_icon(const std::filesystem::path& file) {
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    HICON icon = icon_from_png(file);
    if (SUCCEEDED(com)) {
        CoUninitialize();
    }
    return icon;
}

bool is_high_surrogate(wchar_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

void run(const std::function<void()>& action) {
    if (action) {
        action();
    }
}

template <std::size_t N> void copy_into(wchar_t (&buffer)[N], const std::wstring& text) {
    text.copy(buffer, N - 1);
    buffer[std::min(text.size(), N - 1)] = L'\0';
}

} // namespace

std::wstring fit_to_buffer(std::string_view text, std::size_t capacity) {
    std::wstring wide = windows::widen(text);
    if (capacity == 0) {
        return {};
    }
    if (wide.size() < capacity) {
        return wide;
    }
    std::size_t keep = capacity - 2; // room for "…" and the terminating zero
    if (keep > 0 && is_high_surrogate(wide[keep - 1])) {
        --keep;
    }
    wide.resize(keep);
    wide += L'\u2026';
    return wide;
}

NotifyIconTray::NotifyIconTray(TrayActions actions) : actions_(std::move(actions)) {}

Result<std::unique_ptr<NotifyIconTray>, std::string>
NotifyIconTray::create(const std::string& icon_folder, const std::string& icon_name, TrayActions actions) {
    std::unique_ptr<NotifyIconTray> tray(new NotifyIconTray(std::move(actions)));
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW registration{};
    registration.cbSize = sizeof(registration);
    registration.lpfnWndProc = &windows::owned_window_procedure<NotifyIconTray, &NotifyIconTray::window_,
                                                                &NotifyIconTray::on_message>;
    registration.hInstance = instance;
    registration.lpszClassName = window_class;
    if (RegisterClassExW(&registration) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        return fail("cannot create the tray icon: " + windows::error_message(GetLastError()));
    }
    // A top-level window that is never shown, not a message-only one: those
    // miss the broadcast announcing a restarted taskbar, and cannot take the
    // foreground that dismisses the menu when the user clicks elsewhere.
    tray->window_ =
        CreateWindowExW(WS_EX_TOOLWINDOW, window_class, windows::widen(config::product_name).c_str(),
                        WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, tray.get());
    if (tray->window_ == nullptr) {
        return fail("cannot create the tray icon: " + windows::error_message(GetLastError()));
    }
    tray->taskbar_created_ = RegisterWindowMessageW(L"TaskbarCreated");
    // The announcement also reaches a launcher running with more rights than Explorer.
    ChangeWindowMessageFilterEx(tray->window_, tray->taskbar_created_, MSGFLT_ALLOW, nullptr);

    tray->menu_ = CreatePopupMenu();
    if (tray->menu_ == nullptr || !AppendMenuW(tray->menu_, MF_STRING, open_command, L"Ouvrir Kestrova") ||
        !AppendMenuW(tray->menu_, MF_STRING, quit_command, L"Quitter")) {
        return fail("cannot create the tray menu: " + windows::error_message(GetLastError()));
    }
    SetMenuDefaultItem(tray->menu_, open_command, FALSE);

    tray->icon_ = load_png_icon(files::utf8_path(icon_folder) / files::utf8_path(icon_name + ".png"));
    // Started at logon, the launcher may come before the taskbar: the icon is
    // then added when the taskbar announces itself ("TaskbarCreated").
    tray->add_icon();
    return tray;
}

NotifyIconTray::~NotifyIconTray() {
    if (window_ != nullptr) {
        NOTIFYICONDATAW data = icon_data(0);
        Shell_NotifyIconW(NIM_DELETE, &data);
        DestroyWindow(window_);
    }
    if (menu_ != nullptr) {
        DestroyMenu(menu_);
    }
    if (icon_ != nullptr) {
        DestroyIcon(icon_);
    }
}

NOTIFYICONDATAW NotifyIconTray::icon_data(UINT flags) const {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = window_;
    data.uID = icon_id;
    data.uFlags = flags;
    return data;
}

bool NotifyIconTray::add_icon() {
    NOTIFYICONDATAW data = icon_data(NIF_MESSAGE | NIF_TIP | NIF_SHOWTIP | (icon_ != nullptr ? NIF_ICON : 0));
    data.uCallbackMessage = callback_message;
    data.hIcon = icon_;
    copy_into(data.szTip, windows::widen(config::product_name));
    if (!Shell_NotifyIconW(NIM_ADD, &data)) {
        return false;
    }
    // Clicks arrive as selection and context-menu events, with the point.
    data.uVersion = NOTIFYICON_VERSION_4;
    Shell_NotifyIconW(NIM_SETVERSION, &data);
    return true;
}

Result<void, std::string> NotifyIconTray::show_balloon(const std::string& title, const std::string& body,
                                                       std::function<void()> clicked) {
    NOTIFYICONDATAW data = icon_data(NIF_INFO);
    // The shell shows no balloon without a text: a title alone becomes the text.
    const bool title_only = body.empty();
    copy_into(data.szInfoTitle,
              fit_to_buffer(title_only ? std::string() : title, std::size(data.szInfoTitle)));
    copy_into(data.szInfo, fit_to_buffer(title_only ? title : body, std::size(data.szInfo)));
    if (data.szInfo[0] == L'\0') {
        return fail(std::string("a notification needs a title or a text"));
    }
    // The launcher's own icon in the balloon; and nothing while the user is
    // in a presentation or a full-screen game (the quiet time).
    data.dwInfoFlags = (icon_ != nullptr ? NIIF_USER | NIIF_LARGE_ICON : NIIF_INFO) | NIIF_RESPECT_QUIET_TIME;
    data.hBalloonIcon = icon_;
    if (!Shell_NotifyIconW(NIM_MODIFY, &data)) {
        return fail(std::string("the notification area refused the notification"));
    }
    balloon_clicked_ = std::move(clicked);
    return {};
}

void NotifyIconTray::show_menu(POINT at) {
    // The menu closes when the user clicks elsewhere only if its owner is in
    // front; the empty message afterwards lets a second right click open it again.
    SetForegroundWindow(window_);
    const UINT alignment = GetSystemMetrics(SM_MENUDROPALIGNMENT) != 0 ? TPM_RIGHTALIGN : TPM_LEFTALIGN;
    TrackPopupMenuEx(menu_, alignment | TPM_BOTTOMALIGN | TPM_RIGHTBUTTON, at.x, at.y, window_, nullptr);
    PostMessageW(window_, WM_NULL, 0, 0);
}

LRESULT NotifyIconTray::on_message(UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == callback_message) {
        switch (LOWORD(lparam)) {
        case NIN_SELECT: // the left button released on the icon
        case NIN_KEYSELECT:
            run(actions_.open);
            break;
        case WM_CONTEXTMENU: // the right button, or the menu key
            show_menu(POINT{GET_X_LPARAM(wparam), GET_Y_LPARAM(wparam)});
            break;
        case NIN_BALLOONUSERCLICK: {
            auto clicked = std::move(balloon_clicked_);
            balloon_clicked_ = nullptr;
            run(clicked);
            break;
        }
        default: // pressing, double clicks, moving over, balloons closing
            break;
        }
        return 0;
    }
    if (message == WM_COMMAND && HIWORD(wparam) == 0) {
        if (LOWORD(wparam) == open_command) {
            run(actions_.open);
        } else if (LOWORD(wparam) == quit_command) {
            run(actions_.quit);
        }
        return 0;
    }
    // Explorer restarted: its new taskbar knows no icon yet.
    if (message == taskbar_created_ && taskbar_created_ != 0) {
        add_icon();
        return 0;
    }
    return DefWindowProcW(window_, message, wparam, lparam);
}

Result<std::unique_ptr<Tray>, std::string> Tray::create(const std::string& icon_folder,
                                                        const std::string& icon_name, TrayActions actions) {
    auto tray = NotifyIconTray::create(icon_folder, icon_name, std::move(actions));
    if (!tray) {
        return fail(std::move(tray.error()));
    }
    return std::unique_ptr<Tray>(std::move(tray).value());
}

} // namespace kestrova::platform
