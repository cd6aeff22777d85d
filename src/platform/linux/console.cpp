/*
 * Linux console helpers: arguments are taken as given, output needs no change, and interrupts are
 * awaited by a thread of their own.
 */
#include "platform/console.hpp"

#include <csignal>
#include <pthread.h>
#include <thread>

namespace kestrova::platform {

std::vector<std::string> utf8_arguments(int argc, char** argv) { return {argv + std::min(argc, 1), argv + argc}; }

void use_plain_output() {}

void cancel_on_interrupt(std::shared_ptr<std::atomic<bool>> cancel) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Threads started after this inherit the block, so SIGINT and SIGTERM reach only sigwait; the
    // thread ends after the first one.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread([signals, cancel = std::move(cancel)] {
        int received = 0;
        sigwait(&signals, &received);
        cancel->store(true);
    }).detach();
}

} // namespace kestrova::platform
