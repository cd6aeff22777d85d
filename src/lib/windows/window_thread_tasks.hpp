// Work handed to the window thread from any thread: the bridge's replies and
// channel messages, launches forwarded by a second process, the end requested
// by the update worker. Runs in the thread's message loop, modal loops
// (message boxes, dialogs, a window being moved) included.
#pragma once

#include "common/result.hpp"

#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace kestrova {

class WindowThreadTasks {
  public:
    // On the window thread.
    static Result<std::unique_ptr<WindowThreadTasks>, std::string> create();
    ~WindowThreadTasks();
    WindowThreadTasks(const WindowThreadTasks&) = delete;
    WindowThreadTasks& operator=(const WindowThreadTasks&) = delete;

    // Any thread; never waits for the task. Tasks run in the order given;
    // those still waiting when this object goes are dropped.
    void post(std::function<void()> task);

  private:
    WindowThreadTasks() = default;
    LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam);
    void run_pending();

    HWND window_ = nullptr;
    std::mutex mutex_;
    std::deque<std::function<void()>> pending_;
    bool woken_ = false;
};

} // namespace kestrova
