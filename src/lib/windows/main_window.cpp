#include "lib/windows/main_window.hpp"

#include "lib/windows/path_dialog.hpp"
#include "platform/windows/owned_window.hpp"
#include "platform/windows/wide_text.hpp"

#include <cstdio>

namespace kestrova {
namespace {

constexpr const wchar_t* class_name = L"KestrovaMainWindow";

// No system title bar or frame: the interface draws its own. Minimisable from
// the taskbar; neither resizable nor maximisable.
constexpr DWORD window_style = WS_POPUP | WS_CLIPCHILDREN | WS_MINIMIZEBOX | WS_SYSMENU;
constexpr DWORD window_ex_style = WS_EX_APPWINDOW;

std::string last_error(const char* what) {
    return std::string(what) + ": " + windows::error_message(GetLastError());
}

// "#rrggbb", or nothing.
std::optional<COLORREF> parse_colour(const std::string& text) {
    unsigned red = 0;
    unsigned green = 0;
    unsigned blue = 0;
    int consumed = 0;
    if (text.size() != 7 || std::sscanf(text.c_str(), "#%2x%2x%2x%n", &red, &green, &blue, &consumed) != 3 ||
        consumed != 7) {
        return std::nullopt;
    }
    return RGB(red, green, blue);
}

std::optional<WorkArea> work_area_of(HMONITOR monitor) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (monitor == nullptr || !GetMonitorInfoW(monitor, &info)) {
        return std::nullopt;
    }
    const RECT& r = info.rcWork;
    return WorkArea{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

} // namespace

Result<std::unique_ptr<MainWindow>, std::string> MainWindow::create(const config::AppConfig& config) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc =
        &windows::owned_window_procedure<MainWindow, &MainWindow::window_, &MainWindow::handle_message>;
    window_class.hInstance = instance;
    window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW, in its wide form
    window_class.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    window_class.lpszClassName = class_name;
    if (RegisterClassExW(&window_class) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        return fail(last_error("the main window class cannot be registered"));
    }

    std::unique_ptr<MainWindow> self(new MainWindow());
    // The window's own background is the interface's, so nothing lighter shows
    // before the web view's first paint.
    if (auto colour = parse_colour(config.window.background)) {
        self->background_colour_ = *colour;
        self->background_ = CreateSolidBrush(*colour);
    }
    // The configured size is in the interface's pixels: at 150 % the window
    // takes half as many screen pixels again (the process is DPI-aware, see
    // its manifest, so the system does not stretch a blurred bitmap instead).
    const int dpi = static_cast<int>(GetDpiForSystem());
    const Size size{MulDiv(config.window.width, dpi, USER_DEFAULT_SCREEN_DPI),
                    MulDiv(config.window.height, dpi, USER_DEFAULT_SCREEN_DPI)};
    Position at{CW_USEDEFAULT, CW_USEDEFAULT};
    if (auto area = work_area_of(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY))) {
        at = centred_in(size, *area);
    }
    const std::wstring title = windows::widen(config.window.title);
    HWND window = CreateWindowExW(window_ex_style, class_name, title.c_str(), window_style, at.x, at.y, size.width,
                                  size.height, nullptr, nullptr, instance, self.get());
    if (window == nullptr) {
        return fail(last_error("the main window cannot be created"));
    }
    return self;
}

MainWindow::~MainWindow() {
    if (!destroyed_ && window_ != nullptr) {
        on_destroyed_ = nullptr; // torn down by its owner, not closed
        DestroyWindow(window_);
    }
    if (background_ != nullptr) {
        DeleteObject(background_);
    }
}

LRESULT MainWindow::handle_message(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CLOSE:
        if (intercept_close_ && intercept_close_()) {
            return 0;
        }
        DestroyWindow(window_);
        return 0;
    case WM_SYSCOMMAND:
        // Double-clicking a drag region must not maximise the window.
        if ((wparam & 0xFFF0) == SC_MAXIMIZE) {
            return 0;
        }
        break;
    case WM_ERASEBKGND:
        if (background_ != nullptr) {
            RECT client{};
            GetClientRect(window_, &client);
            FillRect(reinterpret_cast<HDC>(wparam), &client, background_);
            return 1;
        }
        break;
    case WM_DPICHANGED: {
        // Moved to a monitor of another scale: the size the system suggests
        // keeps the interface the same size to the eye.
        const auto* suggested = reinterpret_cast<const RECT*>(lparam);
        SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_MOVE:
        remember_position();
        if (content_ != nullptr) {
            content_->window_moved();
        }
        break;
    case WM_SIZE:
        // A minimised view is hidden so it stops painting.
        if (content_ != nullptr) {
            content_->set_visible(wparam != SIZE_MINIMIZED && IsWindowVisible(window_));
            if (wparam != SIZE_MINIMIZED) {
                content_->fit_to_window();
            }
        }
        break;
    case WM_SHOWWINDOW:
        if (content_ != nullptr) {
            content_->set_visible(wparam != FALSE);
        }
        break;
    case WM_SETFOCUS:
        if (content_ != nullptr) {
            content_->take_focus();
        }
        return 0;
    case WM_NCDESTROY: {
        HWND window = window_;
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        destroyed_ = true;
        window_ = nullptr;
        content_ = nullptr;
        auto destroyed = std::move(on_destroyed_);
        LRESULT result = DefWindowProcW(window, message, wparam, lparam);
        if (destroyed) {
            destroyed();
        }
        return result;
    }
    default:
        break;
    }
    return DefWindowProcW(window_, message, wparam, lparam);
}

void MainWindow::set_content(WindowContent* content) {
    content_ = content;
    if (content_ != nullptr && !destroyed_) {
        content_->fit_to_window();
        content_->set_visible(IsWindowVisible(window_) && !IsIconic(window_));
    }
}

// Only a shown, restored window has a position worth keeping (a minimised
// one sits far off screen).
void MainWindow::remember_position() {
    if (IsWindowVisible(window_) && !IsIconic(window_)) {
        RECT outer{};
        if (GetWindowRect(window_, &outer)) {
            last_position_ = Position{outer.left, outer.top};
        }
    }
}

void MainWindow::move_to(Position position) {
    if (!destroyed_) {
        SetWindowPos(window_, nullptr, position.x, position.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        last_position_ = position;
    }
}

void MainWindow::present_at_start() {
    if (!destroyed_) {
        ShowWindow(window_, SW_SHOWNORMAL);
        SetForegroundWindow(window_);
        remember_position();
    }
}

void MainWindow::show() {
    if (destroyed_) {
        return;
    }
    // Each step's failure is ignored so the next still runs.
    if (IsIconic(window_)) {
        ShowWindow(window_, SW_RESTORE);
    }
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
    SetFocus(window_);
}

void MainWindow::hide() {
    if (!destroyed_) {
        ShowWindow(window_, SW_HIDE);
    }
}

void MainWindow::minimize() {
    if (!destroyed_) {
        ShowWindow(window_, SW_MINIMIZE);
    }
}

void MainWindow::request_close() {
    if (!destroyed_) {
        SendMessageW(window_, WM_CLOSE, 0, 0);
    }
}

void MainWindow::destroy() {
    if (!destroyed_) {
        DestroyWindow(window_);
    }
}

// Hands the press to the system's own move loop, as if it were on a title bar.
void MainWindow::start_dragging() {
    if (destroyed_) {
        return;
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    ReleaseCapture();
    PostMessageW(window_, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(cursor.x, cursor.y));
}

void MainWindow::request_attention() {
    if (destroyed_ || GetForegroundWindow() == window_) {
        return;
    }
    FLASHWINFO flash{};
    flash.cbSize = sizeof(flash);
    flash.hwnd = window_;
    flash.dwFlags = FLASHW_TRAY | FLASHW_TIMERNOFG;
    FlashWindowEx(&flash);
}

Result<void, std::string> MainWindow::fit_to_work_area() {
    if (destroyed_) {
        return fail(std::string("the main window is gone"));
    }
    HMONITOR monitor = MonitorFromWindow(window_, MONITOR_DEFAULTTONULL);
    if (monitor == nullptr) {
        return {}; // no monitor known: nothing to fit
    }
    auto area = work_area_of(monitor);
    if (!area) {
        return fail(last_error("the main window's monitor cannot be read"));
    }
    return fit_within(*area);
}

Result<void, std::string> MainWindow::fit_within(WorkArea area) {
    RECT outer{};
    if (destroyed_ || !GetWindowRect(window_, &outer)) {
        return fail(last_error("the main window's size cannot be read"));
    }
    auto fitted = fitted_size({outer.right - outer.left, outer.bottom - outer.top}, {area.width, area.height});
    if (!fitted) {
        return {};
    }
    Position at = centred_in(*fitted, area);
    if (!SetWindowPos(window_, nullptr, at.x, at.y, fitted->width, fitted->height, SWP_NOZORDER | SWP_NOACTIVATE)) {
        return fail(last_error("the main window cannot be fitted to the screen"));
    }
    return {};
}

// IFileOpenDialog::Show runs its own modal loop, so the answer comes back on
// this thread once the dialog is closed.
void MainWindow::choose_path(const PathRequest& request, std::function<void(PathChoice)> chosen) {
    if (destroyed_) {
        return chosen(fail(std::string("the main window is gone")));
    }
    if (choosing_) {
        return chosen(fail(std::string("a file dialog is already open")));
    }
    choosing_ = true;
    PathChoice choice = windows::pick_path(window_, request);
    choosing_ = false;
    chosen(std::move(choice));
}

} // namespace kestrova
