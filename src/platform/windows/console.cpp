#include "platform/console.hpp"

#include "platform/windows/wide_text.hpp"

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>

namespace kestrova::platform {

namespace {

std::shared_ptr<std::atomic<bool>>& interrupt_flag() {
    static std::shared_ptr<std::atomic<bool>> flag;
    return flag;
}

// Runs on a thread the system starts for the event.
BOOL WINAPI on_console_event(DWORD event) {
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT) {
        if (const auto& flag = interrupt_flag()) {
            flag->store(true);
            return TRUE;
        }
    }
    return FALSE;
}

} // namespace

// The narrow arguments are in the system's code page: read the wide ones.
std::vector<std::string> utf8_arguments(int /*argc*/, char** /*argv*/) {
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; wide != nullptr && i < count; ++i) {
        arguments.push_back(windows::narrow(wide[i]));
    }
    ::LocalFree(wide);
    return arguments;
}

void use_plain_output() {
    std::fflush(stdout);
    std::fflush(stderr);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
}

void cancel_on_interrupt(std::shared_ptr<std::atomic<bool>> cancel) {
    interrupt_flag() = std::move(cancel);
    ::SetConsoleCtrlHandler(on_console_event, TRUE);
}

} // namespace kestrova::platform
