#include "lib/windows/window_thread_tasks.hpp"

#include "platform/windows/owned_window.hpp"
#include "platform/windows/wide_text.hpp"

namespace kestrova {
namespace {

constexpr const wchar_t* class_name = L"KestrovaWindowThreadTasks";
constexpr UINT run_tasks = WM_APP + 1;

} // namespace

Result<std::unique_ptr<WindowThreadTasks>, std::string> WindowThreadTasks::create() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = &windows::owned_window_procedure<WindowThreadTasks, &WindowThreadTasks::window_,
                                                                &WindowThreadTasks::on_message>;
    window_class.hInstance = instance;
    window_class.lpszClassName = class_name;
    if (RegisterClassExW(&window_class) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        return fail("the task window class cannot be registered: " + windows::error_message(GetLastError()));
    }
    std::unique_ptr<WindowThreadTasks> self(new WindowThreadTasks());
    // Message-only: never shown, never enumerated, still served by every
    // message loop of its thread.
    if (CreateWindowExW(0, class_name, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, self.get()) == nullptr) {
        return fail("the task window cannot be created: " + windows::error_message(GetLastError()));
    }
    return self;
}

WindowThreadTasks::~WindowThreadTasks() {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
}

void WindowThreadTasks::post(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(task));
    // One wake-up message for however many tasks arrive before it is served.
    if (!woken_) {
        woken_ = PostMessageW(window_, run_tasks, 0, 0) != FALSE;
    }
}

void WindowThreadTasks::run_pending() {
    std::deque<std::function<void()>> due;
    {
        std::lock_guard lock(mutex_);
        due.swap(pending_);
        woken_ = false;
    }
    // A task may post more: they wait for the next message, so a task that
    // keeps posting cannot starve the window.
    for (auto& task : due) {
        task();
    }
}

LRESULT WindowThreadTasks::on_message(UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == run_tasks) {
        run_pending();
        return 0;
    }
    return DefWindowProcW(window_, message, wparam, lparam);
}

} // namespace kestrova
