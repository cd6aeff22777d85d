// A stand-in launcher for the single-instance tests, started as a real process:
//   instance_probe IDENTIFIER serve     the running instance: prints "ready",
//                                       then the first launch handed to it
//                                       (working directory, then each argument,
//                                       one hex-encoded line each) and ends
//   instance_probe IDENTIFIER ...       a later launch: hands itself over
// Exit status: 0 done, 2 an error, 3 the other role than expected, 4 no launch came.
#include "platform/instance_channel.hpp"
#include "platform/windows/wide_text.hpp"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <mutex>
#include <optional>
#include <windows.h>
// Needs the types of windows.h.
#include <shellapi.h>

using kestrova::platform::ForwardedLaunch;
using kestrova::platform::InstanceChannel;

namespace {

std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

ForwardedLaunch own_launch() {
    ForwardedLaunch launch;
    wchar_t folder[32768];
    const DWORD length = GetCurrentDirectoryW(32768, folder);
    launch.working_directory = kestrova::windows::narrow(std::wstring_view(folder, length));
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 0; i < count; ++i) {
        launch.arguments.push_back(kestrova::windows::narrow(argv[i]));
    }
    LocalFree(argv);
    return launch;
}

} // namespace

int main() {
    _setmode(_fileno(stdout), _O_BINARY);
    const ForwardedLaunch launch = own_launch();
    if (launch.arguments.size() < 3) {
        std::fputs("usage: instance_probe IDENTIFIER serve|ARGUMENTS...\n", stderr);
        return 2;
    }
    const bool serve = launch.arguments.size() == 3 && launch.arguments[2] == "serve";

    std::mutex mutex;
    std::condition_variable arrived;
    std::optional<ForwardedLaunch> received;
    auto claimed =
        InstanceChannel::claim_or_forward(launch.arguments[1], launch, [&](const ForwardedLaunch& l) {
            std::lock_guard lock(mutex);
            if (!received) {
                received = l;
            }
            arrived.notify_all();
            return 0;
        });
    if (!claimed) {
        std::fprintf(stderr, "instance_probe: %s\n", claimed.error().c_str());
        return 2;
    }
    if (!serve) {
        return *claimed ? 3 : 0;
    }
    if (!*claimed) {
        return 3;
    }
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    std::unique_lock lock(mutex);
    if (!arrived.wait_for(lock, std::chrono::seconds(30), [&] { return received.has_value(); })) {
        return 4;
    }
    std::printf("%s\n", hex(received->working_directory).c_str());
    for (const auto& argument : received->arguments) {
        std::printf("%s\n", hex(argument).c_str());
    }
    std::fflush(stdout);
    lock.unlock();
    claimed->reset();
    return 0;
}
